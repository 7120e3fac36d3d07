#include "resources/compressed_text.h"

#include <cstring>

#include "platform/cp866.h"
#include "platform/data_file.h"
#include "platform/machine.h"
#include "resources/implode.h"
#include "resources/start_up_failure.h"

namespace resources {

CompressedReadState CompressedRead;

namespace {

constexpr size_t kHeaderSize = 4;

// Reserved once and reused by every read.
ExplodeWork work_area;

[[noreturn]] void StopWith(const char* utf8_message, const std::string& file_name) {
  if (CompressedRead.File != nullptr) std::fclose(CompressedRead.File);
  CompressedRead.File = nullptr;
  StopStartUp(platform::Cp866(utf8_message) + file_name);
}

}  // namespace

void ResetCompressedRead() {
  if (CompressedRead.File != nullptr) std::fclose(CompressedRead.File);
  CompressedRead = CompressedReadState{};
}

uint16_t ReadChunk(uint8_t* dest, uint16_t* count) {
  if (CompressedRead.File == nullptr) return 0;
  const size_t got = std::fread(dest, 1, *count, CompressedRead.File);
  if (std::ferror(CompressedRead.File)) CompressedRead.ReadFailed = true;
  return static_cast<uint16_t>(got);
}

void WriteChunk(const uint8_t* src, uint16_t* count) {
  const uint16_t room = static_cast<uint16_t>(CompressedRead.BlockSize - CompressedRead.Position);
  const uint16_t n = *count < room ? *count : room;
  if (n == 0) return;
  std::memcpy(CompressedRead.Block + CompressedRead.Position, src, n);
  CompressedRead.Position = static_cast<uint16_t>(CompressedRead.Position + n);
}

void ReadCompressedFile(const std::string& file_name, uint8_t*& buffer, uint16_t& length) {
  ResetCompressedRead();
  platform::OpenStatus status = platform::OpenStatus::Missing;
  CompressedRead.File = platform::OpenRegularFile(file_name, status);
  // Whatever keeps the text from opening as a file (missing, a directory, a FIFO) is "not found".
  if (CompressedRead.File == nullptr) StopWith("Не найден файл ", file_name);
  uint8_t header[kHeaderSize] = {};
  if (std::fread(header, 1, kHeaderSize, CompressedRead.File) != kHeaderSize) {
    StopWith("Ошибка чтения файла ", file_name);
  }
  const uint16_t n = static_cast<uint16_t>(header[0] | (header[1] << 8));
  uint8_t* block = nullptr;
  if (n > 0) {
    block = static_cast<uint8_t*>(platform::HeapTake(n));
    if (block == nullptr) StopWith("Не хватает памяти для файла ", file_name);
    // Corrupt data may decode to fewer than n bytes; the rest of the block is then blank.
    std::memset(block, 0, n);
  }
  CompressedRead.Block = block;
  CompressedRead.BlockSize = n;
  CompressedRead.Position = 0;
  buffer = block;
  length = n;
  // The decoder's own verdict is not needed: a damaged stream leaves what it decoded.
  Explode(ReadChunk, WriteChunk, work_area);
  const bool failed = CompressedRead.ReadFailed;
  const int closed = std::fclose(CompressedRead.File);
  CompressedRead.File = nullptr;
  if (failed || closed != 0) {
    if (block != nullptr) platform::HeapGive(block, n);
    buffer = nullptr;
    length = 0;
    StopWith("Ошибка чтения файла ", file_name);
  }
  CompressedRead.Block = nullptr;
  CompressedRead.BlockSize = 0;
  CompressedRead.Position = 0;
}

void LoadCompressedText(const std::string& file_name, uint8_t*& text_start, int32_t& sel_pos,
                        uint16_t& text_length) {
  ReadCompressedFile(file_name, text_start, text_length);
  sel_pos = 0;  // positions are offsets into the block: its first byte
}

}  // namespace resources
