// Compressed files: a 4-byte header (decoded length n, little-endian 16-bit; two unused bytes)
// followed by one implode stream, decoded into a heap block of exactly n bytes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace resources {

// The file being read and the block being filled, shared with the decompressor's callbacks.
struct CompressedReadState {
  std::FILE* File = nullptr;
  bool ReadFailed = false;
  uint8_t* Block = nullptr;
  uint16_t BlockSize = 0;
  uint16_t Position = 0;  // bytes written into Block
};
extern CompressedReadState CompressedRead;
void ResetCompressedRead();

// Reads fileName into a heap block of n bytes (nullptr when n is 0). A missing file prints
// "Не найден файл " and the name and ends the program; so does, with its own message, a file
// shorter than its header, a read error or a lack of memory for the block.
void ReadCompressedFile(const std::string& file_name, uint8_t*& buffer, uint16_t& length);

// ReadCompressedFile, and the selected position at the start of the text.
void LoadCompressedText(const std::string& file_name, uint8_t*& text_start, int32_t& sel_pos,
                        uint16_t& text_length);

// The decompressor's input: up to *count bytes of the open file; 0 at its end.
uint16_t ReadChunk(uint8_t* dest, uint16_t* count);
// The decompressor's output: appends *count bytes at Position, never past the block's end.
void WriteChunk(const uint8_t* src, uint16_t* count);

}  // namespace resources
