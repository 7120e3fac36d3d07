/*
 * Checks the picture packet decoder, the encoder that makes such packets and the loader that reads
 * them from disk, by looking at the bytes they leave in display memory. Each fixture test starts
 * from a reset machine, fills both pages with a known value, runs the code and counts the bytes
 * that changed. The round trip paints page 0, turns it into a stream in file order, encodes it,
 * decodes the packets into page 1 and compares the two pages. The last tests apply the same
 * helpers to the game's own picture files and check that fields and buttons lie at fixed
 * coordinates.
 */
#include "resources/picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "support.h"
// The writer is part of makedata; its single source is compiled into this test as well.
#include "picture_writer.cpp"

namespace {

using platform::Display;

// Marks bytes that nothing has written: a page is filled with it before decoding, and whatever
// still holds it afterwards counts as left alone.
constexpr uint8_t kUntouched = 0xEE;

class Picture : public ::testing::Test {
 protected:
  // Display memory is global, so without this reset a test would start with the pages the previous
  // one painted.
  void SetUp() override {
    platform::ResetMachine();
    graph::InitGraph();
  }
};

void FillPages(uint8_t value) {
  std::memset(Display.planes, value, sizeof Display.planes);
}

// Takes ints so that packet bytes such as 0x85 can be listed without casts; each value is cut to
// its low 8 bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> v;
  for (int x : values) v.push_back(static_cast<uint8_t>(x));
  return v;
}

// The encoder returns a string, whose chars may be signed; as uint8_t a header such as 0x83
// compares equal to the number written in a test.
std::vector<uint8_t> AsBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Byte `index` of a page in file order (plane, then column, then row).
uint8_t StreamByte(int page, uint32_t index) {
  // A plane is 80 columns of 350 rows, 28000 bytes. Index 32000 is thus plane 1 with 4000 left
  // over: column 11 (3850 bytes before it), row 150, memory offset 150 * 80 + 11.
  const uint32_t plane = index / resources::kPicturePlaneBytes;
  const uint32_t in_plane = index % resources::kPicturePlaneBytes;
  const uint32_t column = in_plane / 350;
  const uint32_t row = in_plane % 350;
  return Display.planes[page][plane][row * 80 + column];
}

// Counts the bytes of a page that differ from `value` (a page "untouched" has none).
int BytesOtherThan(int page, uint8_t value) {
  int n = 0;
  for (int p = 0; p < platform::kPlanes; ++p) {
    for (int i = 0; i < platform::kPlaneBytes; ++i) n += Display.planes[page][p][i] != value;
  }
  return n;
}

std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = testsupport::MakeScratchDir("picture") + "/" + name;
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before a caller opens the path. Binary mode keeps packet bytes that equal a newline
  // from being translated.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// ---------------------------------------------------------------- decoder

TEST_F(Picture, DecodesPacketsIntoPlanesColumnByColumn) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    int16_t page;
    // Expected stream: the first `written` bytes of the page in file order are value(i); the
    // rest keep kUntouched.
    uint32_t written;
    uint8_t (*value)(uint32_t index);
  };
  // 255 is the repeat bit 0x80 plus a count of 127, giving 127 zeros; the header 1 then announces
  // one literal byte, 15. That makes 128 bytes written.
  auto zero_then_15 = [](uint32_t i) -> uint8_t { return i < 127 ? 0 : 15; };
  auto runs_of_100 = [](uint32_t i) -> uint8_t { return static_cast<uint8_t>(i / 100); };
  auto counting = [](uint32_t i) -> uint8_t { return static_cast<uint8_t>(i); };
  auto all_0x42 = [](uint32_t) -> uint8_t { return 0x42; };
  auto all_0x07 = [](uint32_t) -> uint8_t { return 0x07; };

  // 228 is 0x80 + 100, so the packets write 320 * 100 = 32000 bytes. Values of v above 255 wrap in
  // the cast, just as they do in runs_of_100.
  std::vector<uint8_t> runs;  // 320 packets (228, v): plane 0 and 4000 bytes of plane 1
  for (int v = 0; v < 320; ++v) {
    runs.push_back(228);
    runs.push_back(static_cast<uint8_t>(v));
  }
  // The header promises 100 literal bytes but only 10 follow; the decoder has to keep those 10 and
  // stop at the end of the data.
  std::vector<uint8_t> truncated_literal = Bytes({100});
  for (int i = 0; i < 10; ++i) truncated_literal.push_back(static_cast<uint8_t>(i));
  // Two repeats of 65536 (count 0) cover the picture; the packets after them must not matter.
  std::vector<uint8_t> overlong = Bytes({0x80, 0x07, 0x80, 0x07, 0x85, 0x99, 0x03, 1, 2, 3});

  // A header without its value writes nothing, so {1, 0, 0x85} yields one byte. In the case with
  // no data, data() may be null and the size is 0, so the decoder must not read through the
  // pointer.
  const Case cases[] = {
      {"(255, 0)(1, 15)", Bytes({255, 0, 1, 15}), 0, 128, zero_then_15},
      {"320 runs of 100 bytes", runs, 0, 32000, runs_of_100},
      {"literal cut short by the end of the data", truncated_literal, 0, 10, counting},
      {"repeat without its byte", Bytes({1, 0, 0x85}), 0, 1, counting},
      {"literal count 0 takes what the data holds", Bytes({0, 0, 1, 2}), 0, 3, counting},
      {"count 0 repeats 65536 times", Bytes({0x80, 0x42}), 0, 65536, all_0x42},
      {"stream past 112000 bytes stops there", overlong, 0, 112000, all_0x07},
      {"page 1", Bytes({255, 0, 1, 15}), 1, 128, zero_then_15},
      {"any page but 0 is page 1", Bytes({255, 0, 1, 15}), -3, 128, zero_then_15},
      {"no data", {}, 0, 0, counting},
  };
  for (const Case& c : cases) {
    // Refilled for each case, since bytes decoded by the previous case would otherwise pass for
    // untouched or correct ones.
    FillPages(kUntouched);
    resources::DecodePicture(c.page, c.data.data(), static_cast<uint32_t>(c.data.size()));
    const int page = c.page == 0 ? 0 : 1;
    int wrong = 0;
    for (uint32_t i = 0; i < resources::kPictureBytes; ++i) {
      const uint8_t expected = i < c.written ? c.value(i) : kUntouched;
      // Every mismatch is counted, but only the first three are printed: a decoder off by one byte
      // could otherwise report up to 112000 failures.
      if (StreamByte(page, i) != expected && ++wrong <= 3) {
        ADD_FAILURE() << c.name << ": stream byte " << i << " is " << int(StreamByte(page, i))
                      << ", expected " << int(expected);
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
    EXPECT_EQ(BytesOtherThan(1 - page, kUntouched), 0) << c.name << ": the other page changed";
  }
}

TEST_F(Picture, PlaneLayoutOfTheEdgeCases) {
  // The same two edge cases in display coordinates.
  FillPages(kUntouched);
  const std::vector<uint8_t> two = Bytes({255, 0, 1, 15});
  resources::DecodePicture(0, two.data(), 4);
  // The 127 zeros fill rows 0 to 126 of column 0 and the literal 15 lands in row 127. Column 1
  // stays untouched, which shows that the stream runs down a column and not along a row.
  EXPECT_EQ(Display.planes[0][0][126 * 80], 0);
  EXPECT_EQ(Display.planes[0][0][127 * 80], 15);
  EXPECT_EQ(Display.planes[0][0][128 * 80], kUntouched);
  EXPECT_EQ(Display.planes[0][0][1], kUntouched);

  std::vector<uint8_t> runs;
  for (int v = 0; v < 320; ++v) runs.insert(runs.end(), {228, 1});
  FillPages(kUntouched);
  resources::DecodePicture(0, runs.data(), static_cast<uint32_t>(runs.size()));
  EXPECT_EQ(BytesOtherThan(0, kUntouched), 32000);
  // Bytes 0 to 27999 fill plane 0 to its last corner. The other 4000 fill columns 0 to 10 of plane
  // 1 and rows 0 to 149 of column 11, so row 150 is the first byte not written.
  EXPECT_EQ(Display.planes[0][0][349 * 80 + 79], 1);
  EXPECT_EQ(Display.planes[0][1][349 * 80 + 10], 1);
  EXPECT_EQ(Display.planes[0][1][149 * 80 + 11], 1);
  EXPECT_EQ(Display.planes[0][1][150 * 80 + 11], kUntouched);
  EXPECT_EQ(Display.planes[0][2][0], kUntouched);
}

// ---------------------------------------------------------------- encoder and round trip

using Painter = void (*)(std::mt19937& rng);

void PaintNoise(std::mt19937& rng) {
  for (auto& page_plane : Display.planes[0]) {
    for (uint8_t& b : page_plane) b = static_cast<uint8_t>(rng());
  }
}
void PaintBlocks(std::mt19937& rng) {
  // Random rectangles of random colours: long vertical runs broken at random rows.
  std::memset(Display.planes[0], 0, sizeof Display.planes[0]);
  for (int n = 0; n < 60; ++n) {
    // A rectangle may reach past the right or bottom edge or have no width or height; the loops
    // below clip the first kind and draw nothing for the second.
    const int x = static_cast<int>(rng() % 640), y = static_cast<int>(rng() % 350);
    const int w = static_cast<int>(rng() % 200), h = static_cast<int>(rng() % 120);
    const int color = static_cast<int>(rng() % 16);
    for (int yy = y; yy < y + h && yy < 350; ++yy) {
      for (int xx = x; xx < x + w && xx < 640; ++xx) graph::PutPixel(xx, yy, color);
    }
  }
}
void PaintShortRuns(std::mt19937& rng) {
  // Runs of 1 to 5 equal bytes: every boundary between literal and repeat packets.
  uint8_t* stream = &Display.planes[0][0][0];
  size_t i = 0;
  while (i < sizeof Display.planes[0]) {
    const size_t n = 1 + rng() % 5;
    const uint8_t v = static_cast<uint8_t>(rng() % 3);
    // The page end is checked for each byte, because the last run can be longer than the room
    // left.
    for (size_t k = 0; k < n && i < sizeof Display.planes[0]; ++k) stream[i++] = v;
  }
}
void PaintOneColour(std::mt19937&) { std::memset(Display.planes[0], 0xFF, sizeof Display.planes[0]); }

TEST_F(Picture, EncoderRoundTripsThroughTheDecoder) {
  struct Case {
    const char* name;
    Painter paint;
    size_t max_packet_bytes;  // what a compact encoding needs at most
  };
  // Noise may cost its 112000 bytes plus one header per 127 literals, 882 in all. One colour fits
  // in 6 bytes only with repeats of count 0: in runs of 127 it would take 882 packets, or 1764
  // bytes.
  const Case cases[] = {
      {"noise", PaintNoise, 112000 + 112000 / 127 + 1},
      {"blocks", PaintBlocks, 20000},
      {"short runs", PaintShortRuns, 112000},
      {"one colour", PaintOneColour, 6},
  };
  for (const Case& c : cases) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      // The standard fixes the output of mt19937 for a given seed, so a failure named by its seed
      // can be reproduced on any platform.
      std::mt19937 rng(seed);
      FillPages(0);
      c.paint(rng);
      const std::vector<uint8_t> stream = makedata::PagePictureStream(0);
      ASSERT_EQ(stream.size(), resources::kPictureBytes);
      const std::vector<uint8_t> packets =
          AsBytes(makedata::EncodePicturePackets(stream.data(), stream.size()));
      EXPECT_LE(packets.size(), c.max_packet_bytes) << c.name;
      // Page 1 must not hold zeros or the previous seed's picture here, or a byte the decoder
      // skipped could match page 0 by chance.
      std::memset(Display.planes[1], kUntouched, sizeof Display.planes[1]);
      resources::DecodePicture(1, packets.data(), static_cast<uint32_t>(packets.size()));
      EXPECT_EQ(std::memcmp(Display.planes[0], Display.planes[1], sizeof Display.planes[0]), 0)
          << c.name << " seed " << seed;
    }
  }
}

TEST_F(Picture, EncoderUsesRepeatsOnlyWhereTheyPay) {
  struct Case {
    const char* name;
    std::vector<uint8_t> stream;
    std::vector<uint8_t> packets;
  };
  // Three equal bytes are the least that become a repeat, and the rule applies again to what a
  // full run of 127 leaves: 129 leaves a pair, written as literals, while 130 leaves three,
  // written as a second repeat.
  const Case cases[] = {
      {"pair stays literal", Bytes({5, 5, 6}), Bytes({3, 5, 5, 6})},
      {"three repeat", Bytes({1, 5, 5, 5, 2}), Bytes({1, 1, 0x83, 5, 1, 2})},
      {"run of 129 is 127 + a literal pair", std::vector<uint8_t>(129, 9),
       Bytes({0xFF, 9, 2, 9, 9})},
      {"run of 130 is two repeats", std::vector<uint8_t>(130, 9), Bytes({0xFF, 9, 0x83, 9})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsBytes(makedata::EncodePicturePackets(c.stream.data(), c.stream.size())), c.packets)
        << c.name;
  }
  // Neighbouring values always differ, even where the cast wraps from 255 to 0, so no repeat is
  // possible. Three headers and 300 bytes make 303, with headers at 0, 128 and 256.
  std::vector<uint8_t> literal(300);
  for (size_t i = 0; i < literal.size(); ++i) literal[i] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> packets =
      AsBytes(makedata::EncodePicturePackets(literal.data(), literal.size()));
  ASSERT_EQ(packets.size(), 303u);  // literal runs of 127, 127 and 46
  EXPECT_EQ(packets[0], 127);
  EXPECT_EQ(packets[128], 127);
  EXPECT_EQ(packets[256], 46);
}

TEST(PictureHeader, IsTheSignatureAndDescriptionIn2048Bytes) {
  const std::string header = makedata::PictureHeader("test picture");
  ASSERT_EQ(header.size(), 2048u);
  EXPECT_EQ(header.substr(0, 33), "FISHERY PICTURE 1\r\ntest picture\r\n");
  // A description longer than the header must not make it grow, since the packets are expected at
  // offset 2048.
  EXPECT_EQ(makedata::PictureHeader(std::string(5000, 'x')).size(), 2048u);
}

// ---------------------------------------------------------------- loader

TEST_F(Picture, LoadPictureErrorsLeaveThePagesAsTheyWere) {
  // This header carries no signature, yet the file consisting of it alone loads with error 0: the
  // loader goes by the length and not by the text.
  const std::string header(2048, 'h');
  struct Case {
    const char* name;
    std::string path;
    uint32_t heap_capacity;
    uint8_t error;
  };
  // The 64 KiB case has a heap of 350000, so it fails on the size limit and not for want of
  // memory. The last case has 4 bytes of data and a heap of 4: the data must be strictly smaller
  // than the largest block.
  const Case cases[] = {
      {"missing file", testsupport::MakeScratchDir("picture") + "/none.pic", 350000, 1},
      {"shorter than its header", WriteTemp("short.pic", std::string(100, 'h')), 350000, 2},
      {"exactly the header", WriteTemp("empty.pic", header), 350000, 0},
      {"data of 64 KiB", WriteTemp("big.pic", header + std::string(65536, '\x81')), 350000, 7},
      {"data as large as the largest block", WriteTemp("fit.pic", header + "\x81\x01\x81\x01"), 4,
       7},
  };
  for (const Case& c : cases) {
    platform::HeapReset(c.heap_capacity);
    FillPages(kUntouched);
    // Starts at a value that no case expects, so a loader that forgets to set the error, even to
    // 0, is noticed.
    uint8_t error = 99;
    resources::LoadPicture(c.path, 0, error);
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(BytesOtherThan(0, kUntouched), 0) << c.name;
    EXPECT_EQ(BytesOtherThan(1, kUntouched), 0) << c.name;
    EXPECT_EQ(platform::HeapInUse(), 0u) << c.name;
  }
}

TEST_F(Picture, LoadPictureDecodesGivesTheBlockBackAndResyncs) {
  // After the blank header, 0x81 0x33 repeats 0x33 once and 0x02 announces the literals 0x44 and
  // 0x55. They go down column 0, at offsets 0, 80 and 160.
  const std::string path = WriteTemp("p.pic", std::string(2048, '\0').append("\x81\x33\x02\x44\x55"));
  platform::HeapReset(6);  // the data (5 bytes) must be smaller than the largest block
  FillPages(kUntouched);
  uint8_t error = 99;
  resources::LoadPicture(path, 1, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(Display.planes[1][0][0], 0x33);
  EXPECT_EQ(Display.planes[1][0][80], 0x44);
  EXPECT_EQ(Display.planes[1][0][160], 0x55);
  EXPECT_EQ(Display.planes[1][0][240], kUntouched);
  EXPECT_EQ(BytesOtherThan(1, kUntouched), 3);
  EXPECT_EQ(BytesOtherThan(0, kUntouched), 0);  // (0, 0) was rewritten with its own colour
  EXPECT_EQ(platform::HeapInUse(), 0u);
  // All four planes must be enabled for writing again after a load, although the picture was
  // written plane by plane.
  EXPECT_EQ(Display.map_mask, 0x0F);
}

// ---------------------------------------------------------------- the game's pictures

struct Rect {
  // Both corners belong to the rectangle; the loops over it run up to and including x2 and y2.
  int x1, y1, x2, y2;
};
// The window buttons 1 to 8 and the exit button of the control panel.
constexpr Rect kButtons[] = {
    {165, 268, 245, 286}, {165, 295, 245, 315}, {165, 322, 245, 341},
    {259, 268, 338, 286}, {259, 295, 338, 315}, {259, 322, 338, 341},
    {350, 268, 430, 286}, {350, 295, 430, 315}, {350, 322, 430, 341},
};
// The clearing bars of the status panel: money, fleet, year, other ships in A and in B.
constexpr Rect kStatusBars[] = {
    {77, 323, 148, 332}, {100, 299, 148, 308}, {93, 269, 111, 277},
    {486, 323, 495, 331}, {583, 323, 592, 331},
};

// Hands back the raw file as well as decoding it, so a test can compare the page with the packets
// it came from. False means that either the reading or the loading failed.
bool LoadDataPicture(const std::string& name, int16_t page, std::string& file) {
  if (!testsupport::ReadFileBytes(testsupport::DataDir() + "/" + name, file)) return false;
  uint8_t error = 99;
  resources::LoadPicture(testsupport::DataDir() + "/" + name, page, error);
  return error == 0;
}

TEST_F(Picture, GamePicturesAreCompleteCompactAndReencodeToThemselves) {
  for (const char* name : {"karta.pic", "fish_pic.pic"}) {
    FillPages(kUntouched);
    std::string file;
    ASSERT_TRUE(LoadDataPicture(name, 1, file)) << name;
    EXPECT_EQ(file.compare(0, makedata::kPictureSignature.size(), makedata::kPictureSignature), 0)
        << name;
    // The loader refuses 65536 bytes of data or more with error 7, so a larger picture could not
    // be shown at all.
    EXPECT_LT(file.size() - 2048, 65536u) << name;
    // Every byte of the page came from the file: decoding over a second background agrees.
    const std::vector<uint8_t> first = makedata::PagePictureStream(1);
    // A byte the file does not set would be 0xEE after the first load and 0x11 after this one, so
    // the two streams would differ.
    FillPages(0x11);
    uint8_t error = 99;
    resources::LoadPicture(testsupport::DataDir() + "/" + name, 1, error);
    EXPECT_EQ(makedata::PagePictureStream(1), first) << name << " does not cover the page";
    // The data files must equal the encoder's output byte for byte; changing how it chooses
    // packets means writing these files anew, even if they still decode correctly.
    EXPECT_EQ(makedata::EncodePicturePackets(first.data(), first.size()), file.substr(2048))
        << name;
  }
}

TEST_F(Picture, MapHasTheButtonsAndClearStatusFieldsWhereTheGameExpectsThem) {
  std::string file;
  ASSERT_TRUE(LoadDataPicture("karta.pic", 0, file));
  for (const Rect& r : kStatusBars) {
    int wrong = 0;
    for (int y = r.y1; y <= r.y2; ++y) {
      for (int x = r.x1; x <= r.x2; ++x) wrong += graph::GetPixel(x, y) != 0;
    }
    EXPECT_EQ(wrong, 0) << "status field at (" << r.x1 << ", " << r.y1 << ") not clear";
  }
  // Each button's edge lies exactly on its rectangle: every edge pixel differs from the pixel
  // just outside it.
  for (const Rect& r : kButtons) {
    int same = 0;
    for (int x = r.x1; x <= r.x2; ++x) {
      // The row outside must exist for this comparison: with these buttons y2 + 1 is at most 342
      // and x2 + 1 at most 431, within the 640 by 350 screen.
      same += graph::GetPixel(x, r.y1) == graph::GetPixel(x, r.y1 - 1);
      same += graph::GetPixel(x, r.y2) == graph::GetPixel(x, r.y2 + 1);
    }
    for (int y = r.y1; y <= r.y2; ++y) {
      same += graph::GetPixel(r.x1, y) == graph::GetPixel(r.x1 - 1, y);
      same += graph::GetPixel(r.x2, y) == graph::GetPixel(r.x2 + 1, y);
    }
    EXPECT_EQ(same, 0) << "button at (" << r.x1 << ", " << r.y1 << ")";
  }
}

}  // namespace
