/*
 * Checks how a compressed text is loaded into a heap block whose size comes from a four-byte
 * header, with short, long, damaged, empty and unreadable input. Header and Stream make the bytes,
 * WriteTemp puts them into a fresh directory, and LoadCompressedText hands back the block, its
 * length and a position. Loads meant to fail run inside RunProgram, because they end the program
 * instead of returning. The loader, heap and graphics keep global state, which the fixture resets
 * around each test. The last test compares the built rules text with its source.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "resources/compressed_text.h"
#include "support.h"
// The encoder is part of makedata; its single source is compiled into this test as well.
#include "implode_encoder.cpp"

namespace {

using resources::implode::LiteralMode;

const std::string kTenBytes = "ab\r\ncd\r\nef";

// The length goes low byte first: 300 (0x012C) becomes 2C 01. The two bytes after it can be varied
// by a test to show that the loader ignores them.
std::string Header(uint16_t n, uint8_t b2 = 0, uint8_t b3 = 0) {
  return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), static_cast<char>(b2),
                     static_cast<char>(b3)};
}

std::string Stream(const std::string& data) {
  std::string out;
  EXPECT_TRUE(makedata::Implode(data, LiteralMode::Ascii, 4096, out));
  return out;
}

std::string WriteTemp(const std::string& bytes) {
  const std::string path = testsupport::MakeScratchDir("cmp") + "/Thelp.cmp";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before a
  // caller opens the path.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

class CompressedText : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMachine();
    graph::InitGraph();
    resources::ResetCompressedRead();
  }
  void TearDown() override {
    resources::ResetCompressedRead();
    platform::ResetMachine();
  }
};

TEST_F(CompressedText, FillsABlockOfExactlyTheHeaderLength) {
  struct Case {
    const char* name;
    std::string file;
    std::string block;
  };
  // The header decides the length, not the data: 4 cuts the ten bytes after the first line end,
  // and 12 leaves two zero bytes at the end.
  const Case cases[] = {
      {"ten bytes", Header(10) + Stream(kTenBytes), kTenBytes},
      {"header bytes 2 and 3 change nothing", Header(10, 0xFF, 0x12) + Stream(kTenBytes),
       kTenBytes},
      {"longer data is cut at n", Header(4) + Stream(kTenBytes), "ab\r\n"},
      {"shorter data leaves the tail blank", Header(12) + Stream(kTenBytes),
       kTenBytes + std::string(2, '\0')},
      // A binary literal 'A' and then the stream breaks off.
      {"a damaged stream keeps what it decoded", Header(3) + std::string("\x00\x04\x82\x02", 4),
       std::string("A\0\0", 3)},
  };
  for (const Case& c : cases) {
    const uint32_t heap_before = platform::HeapInUse();
    uint8_t* text = nullptr;
    int32_t sel_pos = -1;
    uint16_t length = 0;
    resources::LoadCompressedText(WriteTemp(c.file), text, sel_pos, length);
    ASSERT_NE(text, nullptr) << c.name;
    EXPECT_EQ(length, c.block.size()) << c.name;
    EXPECT_EQ(sel_pos, 0) << c.name;
    EXPECT_EQ(platform::HeapInUse() - heap_before, c.block.size()) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), length), c.block) << c.name;
    // The caller owns the block and gives it back with the length the loader reported.
    platform::HeapGive(text, length);
  }
}

TEST_F(CompressedText, EmptyTextNeedsNoBlock) {
  // A start value that is not null, here the pointer's own address, shows that the loader itself
  // sets null for an empty text.
  uint8_t* text = reinterpret_cast<uint8_t*>(&text);
  int32_t sel_pos = -1;
  uint16_t length = 99;
  resources::LoadCompressedText(WriteTemp(Header(0) + Stream("")), text, sel_pos, length);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(platform::HeapInUse(), 0u);
}

// LoadFromPath takes no arguments, so the path reaches it through this variable, which has to be
// set before each RunProgram. Its "loaded" line is printed only if the load returns.
std::string load_path;
void LoadFromPath() {
  uint8_t* text = nullptr;
  int32_t sel_pos = 0;
  uint16_t length = 0;
  resources::LoadCompressedText(load_path, text, sel_pos, length);
  platform::WriteLine("loaded");
}

TEST_F(CompressedText, UnreadableFilesEndTheProgramWithAMessage) {
  const std::string dir = testsupport::MakeScratchDir("cmp-missing");
  struct Case {
    const char* name;
    std::string path;
    std::string out;
  };
  const Case cases[] = {
      {"missing", dir + "/Thelp.cmp", "Не найден файл " + dir + "/Thelp.cmp\n"},
      {"three bytes", WriteTemp("\x0A\x00\x00"), "Ошибка чтения файла "},
      {"empty", WriteTemp(""), "Ошибка чтения файла "},
      {"a directory", dir, "Не найден файл " + dir + "\n"},
  };
  for (const Case& c : cases) {
    load_path = c.path;
    testing::internal::CaptureStdout();
    const int code = platform::RunProgram(LoadFromPath);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1) << c.name;
    // Only the beginning is compared, because the expected text of the read errors stops before
    // the path of the scratch file.
    EXPECT_EQ(out.rfind(c.out, 0), 0u) << c.name << ": " << out;
    EXPECT_EQ(out.find("loaded"), std::string::npos) << c.name;
    EXPECT_EQ(platform::HeapInUse(), 0u) << c.name;
    graph::InitGraph();
  }
}

TEST_F(CompressedText, NoMemoryForTheBlockEndsTheProgram) {
  load_path = WriteTemp(Header(10) + Stream(kTenBytes));
  // One byte less than the ten that the header asks for.
  platform::HeapSetCapacity(9);
  testing::internal::CaptureStdout();
  const int code = platform::RunProgram(LoadFromPath);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out, "Не хватает памяти для файла " + load_path + "\n");
}

TEST_F(CompressedText, WriteChunkPutsPiecesBackToBackWithinTheBlock) {
  std::string block(5000, '.');
  resources::CompressedRead.Block = reinterpret_cast<uint8_t*>(block.data());
  resources::CompressedRead.BlockSize = 4999;  // the last byte stands for memory past the block
  const std::string a(4096, 'a');
  const std::string b(904, 'b');
  uint16_t count = 4096;
  // The first 4096 bytes fit whole, a count of 0 leaves the position alone, and of the next 904
  // bytes only 4999 - 4096 = 903 are taken. The fourth call finds the block full and writes
  // nothing.
  resources::WriteChunk(reinterpret_cast<const uint8_t*>(a.data()), &count);
  count = 0;
  resources::WriteChunk(reinterpret_cast<const uint8_t*>(b.data()), &count);
  EXPECT_EQ(resources::CompressedRead.Position, 4096);
  count = 904;
  resources::WriteChunk(reinterpret_cast<const uint8_t*>(b.data()), &count);
  EXPECT_EQ(block, a + std::string(903, 'b') + ".");
  EXPECT_EQ(resources::CompressedRead.Position, 4999);
  resources::WriteChunk(reinterpret_cast<const uint8_t*>(b.data()), &count);
  EXPECT_EQ(block.back(), '.');
  // Block points into a local string, so the state is cleared before that string is destroyed.
  resources::CompressedRead = resources::CompressedReadState{};
}

// The rules text as built for the game: the source in code page 866 with CR LF line ends, every
// line within the widest the help window is laid out for.
TEST_F(CompressedText, TheBuiltRulesTextIsTheSource) {
  std::string source;
  ASSERT_TRUE(testsupport::ReadFileBytes(testsupport::SourceDir() + "/data/rules.txt", source));
  std::string expected;
  size_t start = 0;
  // A source that ends in a line feed yields no extra empty line, and a last line without one
  // still gets CR LF in the expected text.
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    const std::string line = platform::Cp866(source.substr(start, end - start));
    EXPECT_LE(line.size(), 73u) << line;
    // Converting back shows that no character was lost in code page 866.
    EXPECT_EQ(platform::Utf8FromCp866(line), source.substr(start, end - start));
    expected += line + "\r\n";
    start = end + 1;
  }
  uint8_t* text = nullptr;
  int32_t sel_pos = -1;
  uint16_t length = 0;
  resources::LoadCompressedText(testsupport::DataDir() + "/Thelp.cmp", text, sel_pos, length);
  ASSERT_NE(text, nullptr);
  const std::string s(reinterpret_cast<char*>(text), length);
  platform::HeapGive(text, length);
  // Without this, a source and a built text that were both cut short would still match.
  EXPECT_GT(s.size(), 8000u);
  EXPECT_TRUE(s == expected);
}

}  // namespace
