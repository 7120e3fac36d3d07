#include "resources/font.h"

#include <cstdio>

#include "platform/cp866.h"
#include "platform/data_file.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "resources/start_up_failure.h"

namespace resources {

uint8_t* FontData = nullptr;
uint16_t FontSize = 0;
int16_t GlyphHeight = 14;
int16_t LineHeight = 14;

namespace {

constexpr int kTextPage = 0;
constexpr long kMaxFontBytes = 0xFFFF;  // the size is a 16-bit count

[[noreturn]] void StopWith(std::FILE* f, const std::string& cp866_message) {
  if (f != nullptr) std::fclose(f);
  StopStartUp(cp866_message);
}

}  // namespace

void ResetFont() {
  FontData = nullptr;
  FontSize = 0;
  GlyphHeight = 14;
  LineHeight = 14;
}

void LoadFont(const std::string& file_name) {
  platform::OpenStatus status = platform::OpenStatus::Missing;
  std::FILE* f = platform::OpenRegularFile(file_name, status);
  // Whatever keeps the font from opening as a file (missing, a directory, a FIFO) is "not found".
  if (f == nullptr) StopWith(nullptr, platform::Cp866("Файл не найден"));
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    StopWith(f, platform::Cp866("Ошибка чтения файла ") + file_name);
  }
  // A larger file keeps its first 65535 bytes rather than a wrapped-around count.
  const uint16_t n = static_cast<uint16_t>(size > kMaxFontBytes ? kMaxFontBytes : size);
  uint8_t* block = nullptr;
  if (n > 0) {
    block = static_cast<uint8_t*>(platform::HeapTake(n));
    if (block == nullptr) StopWith(f, platform::Cp866("НЕТ МЕСТА В ПАМЯТИ"));
    if (std::fread(block, 1, n, f) != n) {
      platform::HeapGive(block, n);
      StopWith(f, platform::Cp866("Ошибка чтения файла ") + file_name);
    }
  }
  std::fclose(f);
  FontData = block;
  FontSize = n;
}

void DrawFontText(int16_t column, int16_t y, std::string_view text) {
  const int rows = GlyphHeight > 0 ? GlyphHeight : 0;
  for (size_t k = 0; k < text.size(); ++k) {
    const int cell = column - 1 + static_cast<int>(k);
    // Dropped rather than wrapped onto the next pixel rows.
    if (cell < 0 || cell >= platform::kBytesPerRow) continue;
    const long first = static_cast<long>(static_cast<unsigned char>(text[k])) * rows;
    const bool loaded = FontData != nullptr && first + rows <= FontSize;
    for (int r = 0; r < rows; ++r) {
      const int row = y + r;
      if (row < 0 || row >= platform::kScreenHeight) continue;
      const uint8_t bits = loaded ? FontData[first + r] : 0;
      platform::WriteByte(kTextPage, row * platform::kBytesPerRow + cell, bits);
    }
  }
}

}  // namespace resources
