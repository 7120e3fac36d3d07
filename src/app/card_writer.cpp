#include "app/card_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/final_card.h"
#include "platform/file_system.h"
#include "platform/page_image.h"
#include "platform/png/png_file.h"
#include "platform/publish_file.h"

namespace card {
namespace {

std::string Failure(uint32_t game, const std::string& path, int error) {
  return "Карточку игры " + std::to_string(game) + " записать не удалось: " + path + ": " +
         std::strerror(error != 0 ? error : EIO);
}

}  // namespace

std::string WriteCard(const std::string& dir, const app::FinalCard& final_card) {
  const uint32_t game = final_card.game;
  const model::ResultCard& card = final_card.card;
  const std::string first = platform::PathUnder(dir, card.base_name);
  // Both files are whole on the disk under temporary names before either takes its own.
  platform::PendingFile csv, png;
  errno = 0;
  if (!csv.Create(first + ".csv") || !csv.Write(card.csv) || !csv.Finish()) {
    return Failure(game, first + ".csv", errno);
  }
  errno = 0;
  if (!png.Create(first + ".png") ||
      !platform::WriteRgbPng(png.stream(), platform::kCardWidth, final_card.picture_height,
                             final_card.picture_rgb) ||
      !png.Finish()) {
    return Failure(game, first + ".png", errno);
  }
  // The first free copy number: a name is free when neither file of that copy exists, and
  // taking it never replaces nor follows anything, so that games ending together each keep
  // their own card.
  for (int copy = 1;; ++copy) {
    const std::string base = platform::PathUnder(
        dir, model::CardBaseName(game, final_card.date, copy, card.player_name));
    const std::string csv_path = base + ".csv", png_path = base + ".png";
    const platform::PublishOutcome text = csv.PublishAs(csv_path);
    if (text == platform::PublishOutcome::Taken) continue;
    if (text == platform::PublishOutcome::Failed) return Failure(game, csv_path, errno);
    const platform::PublishOutcome picture = png.PublishAs(png_path);
    if (picture == platform::PublishOutcome::Published) {
      return "Карточка игры " + std::to_string(game) + " записана: " + csv_path + ", " + png_path;
    }
    const int error = errno;
    // Ours alone: no writer ever replaces a published name, so it is still the file just put.
    platform::RemoveFile(csv_path);
    if (picture == platform::PublishOutcome::Failed) return Failure(game, png_path, error);
    // The picture's name was taken: both files go on to the next copy.
    errno = 0;
    if (!csv.Create(first + ".csv") || !csv.Write(card.csv) || !csv.Finish()) {
      return Failure(game, csv_path, errno);
    }
  }
}

}  // namespace card

namespace app {

std::function<void()> CardFilesInto(const std::string& dir) {
  return [dir] {
    const std::string line = card::WriteCard(dir, CardOfFinalPage());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
}

}  // namespace app
