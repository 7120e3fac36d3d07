#include "app/card_writer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/final_card.h"
#include "platform/machine.h"
#include "platform/page_image.h"
#include "platform/png/png_file.h"

namespace card {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool WriteText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

std::string Failure(uint32_t game, const std::string& path, int error) {
  return "Карточку игры " + std::to_string(game) + " записать не удалось: " + path + ": " +
         std::strerror(error);
}

}  // namespace

std::string WriteCard(const std::string& dir, uint32_t game, const model::CardDate& date) {
  const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  const model::ResultCard card = model::MakeResultCard(game, date);
  std::string base;
  for (int copy = 1; copy < 1000; ++copy) {
    base = prefix + model::CardBaseName(game, date, copy);
    if (!Exists(base + ".csv") && !Exists(base + ".png")) break;
  }
  const std::string csv_path = base + ".csv", png_path = base + ".png";
  errno = 0;
  if (!WriteText(csv_path, card.csv)) return Failure(game, csv_path, errno);
  errno = 0;
  if (!platform::WriteRgbPng(png_path, platform::kCardWidth, platform::kCardHeight,
                             platform::VisiblePageRgb43())) {
    const int error = errno;
    std::remove(csv_path.c_str());  // a card is both files or none
    return Failure(game, png_path, error);
  }
  return "Карточка игры " + std::to_string(game) + " записана: " + csv_path + ", " + png_path;
}

}  // namespace card

namespace app {

std::function<void()> CardFilesInto(const std::string& dir) {
  return [dir] {
    const std::string line = card::WriteCard(dir, platform::GameNumber(), CardDateToday());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
}

}  // namespace app
