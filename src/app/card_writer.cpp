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

// The debrief beside the card just published under `base`: no other writer takes that name
// but another copy of the same card, which then keeps its own.
std::string WriteDebrief(const std::string& base, const app::FinalCard& final_card) {
  const std::string path = base + "-sea.html";
  platform::PendingFile html;
  errno = 0;
  if (!html.Create(path) || !html.Write(final_card.debrief_html) || !html.Finish()) {
    return "разбор моря записать не удалось: " + path + ": " +
           std::strerror(errno != 0 ? errno : EIO);
  }
  const platform::PublishOutcome put = html.PublishAs(path);
  if (put != platform::PublishOutcome::Published) {
    return "разбор моря записать не удалось: " + path + ": " +
           std::strerror(put == platform::PublishOutcome::Taken ? EEXIST
                                                                : (errno != 0 ? errno : EIO));
  }
  return "разбор моря: " + path;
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
      std::string line =
          "Карточка игры " + std::to_string(game) + " записана: " + csv_path + ", " + png_path;
      if (!final_card.debrief_html.empty()) line += "; " + WriteDebrief(base, final_card);
      return line;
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

std::function<void()> CardFilesInto(const std::string& dir,
                                    std::function<std::string(const std::string& player)> debrief) {
  return [dir, debrief] {
    FinalCard final_card = CardOfFinalPage();
    if (debrief) final_card.debrief_html = debrief(final_card.card.player_name);
    const std::string line = card::WriteCard(dir, final_card);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
}

}  // namespace app
