/*
 * Exercises the implode encoder and the Explode decoder together and apart: round trips,
 * hand-written streams, cut and damaged streams, library-made fixtures, and the makedata commands
 * run as a separate process. Decode loads a stream into the shared pipe record, and Explode then
 * pulls input and pushes output through the two callbacks. The tests read the result from
 * pipe.output, which lasts only until the next Decode, so it must be checked before another stream
 * is decoded.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "platform/cp866.h"
#include "resources/implode.h"
#include "support.h"
// The encoder is part of makedata; its single source is compiled into this test as well.
#include "implode_encoder.h"

namespace {

using resources::ExplodeResult;
using resources::implode::LiteralMode;

// The decoder's callbacks carry no context: they read from and write to this record.
struct Pipe {
  std::string input;
  size_t read_pos = 0;
  uint16_t read_piece = 0;  // largest piece handed to a read, 0: as much as asked
  std::string output;
};
Pipe pipe;

// The count is the size of the request and stays unchanged; the return value says how much was
// really copied. With 7 bytes left, a read_piece of 5 and a large request, successive calls return
// 5, 2 and then 0, and the 0 is how the decoder learns that the input has ended.
uint16_t ReadPiece(uint8_t* dest, uint16_t* count) {
  size_t n = std::min<size_t>(*count, pipe.input.size() - pipe.read_pos);
  if (pipe.read_piece != 0) n = std::min<size_t>(n, pipe.read_piece);
  std::memcpy(dest, pipe.input.data() + pipe.read_pos, n);
  pipe.read_pos += n;
  return static_cast<uint16_t>(n);
}

void WritePiece(const uint8_t* src, uint16_t* count) {
  pipe.output.append(reinterpret_cast<const char*>(src), *count);
}

// Shared by all decodes and not cleared between them here, so Explode has to set up whatever it
// needs itself, even after a call that ended in an error.
resources::ExplodeWork work;

ExplodeResult Decode(const std::string& stream, uint16_t read_piece = 0) {
  // A fresh record puts read_pos back to 0 and empties output; without it WritePiece would append
  // to the result of the previous stream.
  pipe = Pipe{};
  pipe.input = stream;
  pipe.read_piece = read_piece;
  return resources::Explode(ReadPiece, WritePiece, work);
}

// A failed encode is recorded but does not stop the caller, because the ASSERT macros cannot be
// used in a function that returns a value.
std::string Encode(const std::string& data, LiteralMode mode, int dict_size) {
  std::string out;
  EXPECT_TRUE(makedata::Implode(data, mode, dict_size, out));
  return out;
}

// The standard fixes the mt19937 sequence, so a seed gives the same bytes on every run. Each draw
// is cut down to its low 8 bits.
std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// Russian prose in cp866 with CR LF line ends, varied enough not to be one long repeat.
std::string RussianText(size_t n, uint32_t seed) {
  const char* words[] = {"рыба",   "судно", "промысел", "зона",  "капитал", "год",
                         "улов",   "флот",  "порт",     "цена",  "продажа", "покупка",
                         "Помощь", "А",     "Б",        "15000", "тысяч",   "рублей,"};
  std::mt19937 rng(seed);
  std::string utf8;
  size_t column = 0;
  // A Cyrillic letter takes two bytes in UTF-8 and one in cp866, so 2n bytes of UTF-8 convert to
  // at least n. The resize below then only cuts and never pads with zeros.
  while (utf8.size() < n * 2) {
    const std::string w = words[rng() % std::size(words)];
    // The column counts UTF-8 bytes, so a line of Cyrillic words wraps at about 40 letters, not
    // 80.
    if (column + w.size() > 80) {
      utf8 += "\r\n";
      column = 0;
    }
    utf8 += w + " ";
    column += w.size() + 1;
  }
  std::string text = platform::Cp866(utf8);
  text.resize(n);
  return text;
}

struct DataCase {
  const char* name;
  std::string data;
};

std::vector<DataCase> RoundTripData() {
  const std::string block = RandomBytes(4096, 7);
  return {
      {"empty", ""},
      {"one byte", "x"},
      {"two equal bytes", "zz"},
      {"random bytes, several output pieces", RandomBytes(100000, 1)},
      {"Russian text", RussianText(60000, 2)},
      {"zeros", std::string(70000, '\0')},
      {"short period", std::string(5000, 'a').append("ab").append(3000, 'b')},
      // The second copy lies exactly one 4096-byte dictionary back.
      {"repeat at the largest distance", block + block + block},
      {"every byte value",
       [] {
         // In the first pass no byte has occurred before, so each of the 256 values must be coded
         // as a literal. The later passes can be matched at distance 256.
         std::string s;
         for (int r = 0; r < 3; ++r)
           for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
         return s;
       }()},
  };
}

TEST(Explode, RoundTripsEveryModeAndDictionary) {
  for (const DataCase& c : RoundTripData()) {
    for (LiteralMode mode : {LiteralMode::Binary, LiteralMode::Ascii}) {
      for (int dict : {1024, 2048, 4096}) {
        const std::string stream = Encode(c.data, mode, dict);
        // Guards the two header bytes that the next checks index.
        ASSERT_GE(stream.size(), 2u);
        EXPECT_EQ(static_cast<uint8_t>(stream[0]), static_cast<uint8_t>(mode));
        // The second header byte is the dictionary size as a shift of 64: 4 gives 1024, 5 gives
        // 2048 and 6 gives 4096.
        EXPECT_EQ(64 << stream[1], dict);
        SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(static_cast<int>(mode)) +
                     " dict " + std::to_string(dict));
        EXPECT_EQ(Decode(stream), ExplodeResult::Ok);
        EXPECT_EQ(pipe.output.size(), c.data.size());
        // Comparing inside EXPECT_TRUE keeps a failure from printing up to 100000 raw bytes; the
        // size check before it gives the useful number.
        EXPECT_TRUE(pipe.output == c.data);
      }
    }
  }
}

TEST(Explode, InputArrivingByteByByte) {
  const std::string data = RussianText(20000, 3);
  // One byte per read forces a new read in the middle of any code that crosses a byte boundary.
  EXPECT_EQ(Decode(Encode(data, LiteralMode::Ascii, 2048), 1), ExplodeResult::Ok);
  EXPECT_TRUE(pipe.output == data);
}

TEST(Implode, CompressesRussianTextInAsciiMode) {
  const std::string data = RussianText(40000, 4);
  const std::string stream = Encode(data, LiteralMode::Ascii, 4096);
  EXPECT_LT(stream.size(), data.size() / 2);
}

TEST(Implode, RejectsOtherDictionarySizes) {
  // Starts non-empty so that the first rejected size shows that Implode clears the output even
  // when it fails.
  std::string out = "x";
  for (int dict : {0, 512, 3000, 8192}) {
    EXPECT_FALSE(makedata::Implode("abc", LiteralMode::Binary, dict, out)) << dict;
    EXPECT_TRUE(out.empty());
  }
}

// Streams written by hand, bit by bit, least significant bit first.
TEST(Explode, HandWrittenStreams) {
  struct Case {
    const char* name;
    std::string stream;
    ExplodeResult result;
    std::string output;
  };
  // The explicit lengths are needed because the streams contain zero bytes, at which a plain
  // literal would end. The end code is length 264 + 255 = 519, so 518 is the longest real match.
  // In the literal case, 82 02 reads as flag 0, then 1,0,0,0,0,0,1,0, which is 0x41, then flag 1
  // and the start of the end code.
  const Case cases[] = {
      // End code: flag 1, the 7-bit length code of 264..519, 8 extra bits 255.
      {"empty stream", std::string("\x00\x04\x01\xFF", 4), ExplodeResult::Ok, ""},
      {"empty stream, ASCII, 4096", std::string("\x01\x06\x01\xFF", 4), ExplodeResult::Ok, ""},
      // Binary literal 'A' (0, then 0x41 in 8 bits), then the end code.
      {"one binary literal", std::string("\x00\x04\x82\x02\xFE\x01", 6), ExplodeResult::Ok, "A"},
      // Flag 1, length 3 ("11"), distance code 0 ("11"), 4 low bits 0: back before the start.
      {"match before the first byte", std::string("\x00\x04\x1F\x00", 4), ExplodeResult::BadData,
       ""},
      {"no input", "", ExplodeResult::Truncated, ""},
      {"header only", std::string("\x00\x04", 2), ExplodeResult::Truncated, ""},
      {"literal mode 2", std::string("\x02\x04\x01\xFF", 4), ExplodeResult::InvalidMode, ""},
      {"dictionary code 3", std::string("\x00\x03\x01\xFF", 4), ExplodeResult::InvalidDictSize, ""},
      {"dictionary code 7", std::string("\x00\x07\x01\xFF", 4), ExplodeResult::InvalidDictSize, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.stream), c.result) << c.name;
    // Checked for the failing streams too: a rejected header or match must not have written
    // anything.
    EXPECT_EQ(pipe.output, c.output) << c.name;
  }
}

TEST(Implode, EmptyInputIsTheBareEndCode) {
  EXPECT_EQ(Encode("", LiteralMode::Binary, 1024), std::string("\x00\x04\x01\xFF", 4));
}

// Cutting a stream anywhere loses at least one bit of the end code: every cut must be reported,
// and what was written must be a true prefix of the data.
TEST(Explode, TruncatedStreamsEndWithAnError) {
  // The text gives mostly matches and the random tail mostly literals, so cuts fall inside both
  // kinds of code.
  const std::string data = RussianText(3000, 5) + RandomBytes(500, 5);
  for (LiteralMode mode : {LiteralMode::Binary, LiteralMode::Ascii}) {
    const std::string stream = Encode(data, mode, 4096);
    // Runs from the empty stream up to one byte short of the whole, which is the only length
    // allowed to decode as Ok.
    for (size_t cut = 0; cut < stream.size(); ++cut) {
      const ExplodeResult r = Decode(stream.substr(0, cut));
      ASSERT_NE(r, ExplodeResult::Ok) << cut;
      ASSERT_LE(pipe.output.size(), data.size()) << cut;
      ASSERT_TRUE(data.compare(0, pipe.output.size(), pipe.output) == 0) << cut;
    }
  }
}

TEST(Explode, CorruptedStreamsStayInBounds) {
  const std::string data = RussianText(20000, 6);
  std::mt19937 rng(6);
  for (LiteralMode mode : {LiteralMode::Binary, LiteralMode::Ascii}) {
    const std::string stream = Encode(data, mode, 4096);
    for (int trial = 0; trial < 300; ++trial) {
      std::string bad = stream;
      const int flips = 1 + static_cast<int>(rng() % 8);
      for (int f = 0; f < flips; ++f) {
        // Starts at 2 to leave the header valid; otherwise many trials would end at the mode or
        // dictionary check and never reach the decoding loop.
        const size_t at = 2 + rng() % (bad.size() - 2);
        bad[at] = static_cast<char>(bad[at] ^ (1 << (rng() % 8)));
      }
      // Any result will do; what matters is that the decoder stops and stays in its buffers.
      Decode(bad);
      // A match takes at least 6 bits and yields at most 518 bytes.
      EXPECT_LE(pipe.output.size(), bad.size() * 8 / 6 * 518) << trial;
    }
  }
}

TEST(Explode, StreamsOfTheCompressionLibrary) {
  const std::string dir = testsupport::FixturesDir();
  if (dir.empty()) GTEST_SKIP() << "shared fixtures not found";
  const char* names[] = {"blast-test", "sb-small",       "sb-medium",
                         "sb-large",   "sb-large-ascii", "sb-binary"};
  for (const char* name : names) {
    std::string stream;
    std::string expected;
    ASSERT_TRUE(testsupport::ReadFileBytes(dir + "/implode/" + name + ".pk", stream)) << name;
    ASSERT_TRUE(testsupport::ReadFileBytes(dir + "/implode/" + name + ".out", expected)) << name;
    // 0 hands over as much as is asked; 1 and 5 make the decoder resume at many different points
    // of the same stream, and the output must not depend on that.
    for (uint16_t piece : {uint16_t{0}, uint16_t{1}, uint16_t{5}}) {
      EXPECT_EQ(Decode(stream, piece), ExplodeResult::Ok) << name << " " << piece;
      EXPECT_TRUE(pipe.output == expected) << name << " " << piece;
    }
  }
}

// Our encoder must do at least as well as the library that made the fixture streams, on the
// same data with the same literal mode and dictionary size.
TEST(Implode, NoLargerThanTheCompressionLibrary) {
  const std::string dir = testsupport::FixturesDir();
  if (dir.empty()) GTEST_SKIP() << "shared fixtures not found";
  const std::vector<std::string> names = {"blast-test", "sb-small",       "sb-medium",
                                          "sb-large",   "sb-large-ascii", "sb-binary"};
  for (const std::string& name : names) {
    std::string theirs, data, ours;
    const std::string base = dir + "/implode/" + name;
    ASSERT_TRUE(testsupport::ReadFileBytes(base + ".pk", theirs)) << name;
    ASSERT_TRUE(testsupport::ReadFileBytes(base + ".out", data)) << name;
    ASSERT_GE(theirs.size(), 2u);
    const auto mode = theirs[0] == 1 ? resources::implode::LiteralMode::Ascii
                                     : resources::implode::LiteralMode::Binary;
    // Mode and dictionary size come from the header of the library's stream, so both sizes are
    // measured under the same settings.
    ASSERT_TRUE(makedata::Implode(data, mode, 64 << theirs[1], ours)) << name;
    EXPECT_LE(ours.size(), theirs.size()) << name;
    // A smaller stream counts only if it still decodes to the same data.
    EXPECT_EQ(Decode(ours, 0), ExplodeResult::Ok) << name;
    EXPECT_TRUE(pipe.output == data) << name;
  }
}

// Returns the exit code of makedata, or -1 if the shell did not exit normally, for example when
// killed by a signal. The arguments reach the shell as they are, so callers quote their own paths
// and can add redirections.
int Makedata(const std::string& args) {
  std::string command = "'";
  command += testsupport::BinaryDir();
  command += "/makedata' ";
  command += args;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MakedataCommands, ImplodeAndExplodeFiles) {
  const std::string dir = testsupport::MakeScratchDir("makedata-implode");
  const std::string data = RussianText(10000, 8);
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // makedata opens it.
  std::ofstream(dir + "/in", std::ios::binary) << data;
  ASSERT_EQ(Makedata("implode --ascii --dict 2048 '" + dir + "/in' '" + dir + "/pk'"), 0);
  std::string stream;
  ASSERT_TRUE(testsupport::ReadFileBytes(dir + "/pk", stream));
  // Header for ASCII mode and 64 << 5 = 2048, which shows that both options reached the encoder.
  EXPECT_EQ(stream.substr(0, 2), std::string("\x01\x05", 2));
  ASSERT_EQ(Makedata("explode '" + dir + "/pk' '" + dir + "/out'"), 0);
  std::string back;
  ASSERT_TRUE(testsupport::ReadFileBytes(dir + "/out", back));
  EXPECT_TRUE(back == data);

  std::ofstream(dir + "/cut", std::ios::binary) << stream.substr(0, stream.size() / 2);
  // The two failures have different exit codes: 1 for a stream that does not decode, 2 for a
  // dictionary size that is not accepted.
  EXPECT_EQ(Makedata("explode '" + dir + "/cut' '" + dir + "/out' 2>/dev/null"), 1);
  EXPECT_EQ(Makedata("implode --dict 512 '" + dir + "/in' '" + dir + "/pk' 2>/dev/null"), 2);
}

}  // namespace
