// The headless runner itself: script errors, the end of a script, shots in the palette's colours.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <vector>

#include "support.h"

namespace {

struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return static_cast<uint32_t>(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2];
  }
};

bool ReadPng(const std::string& path, Png& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

}  // namespace

TEST(Runner, ShotsArePagesInThePalettesColours) {
  const std::string dir = testsupport::MakeScratchDir("runner");
  const testsupport::RunResult r =
      testsupport::RunScript({"shot " + dir + "/title.png", "key x", "shot " + dir + "/main.png"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "script ended\n");
  Png main;
  ASSERT_TRUE(ReadPng(dir + "/main.png", main));
  EXPECT_EQ(main.width, 640);
  EXPECT_EQ(main.height, 350);
  // The money field: white ground (index 0 = 63), figures in red (index 2 = 4 = #AA0000).
  bool red = false;
  for (int x = 77; x <= 148; ++x) {
    for (int y = 323; y <= 332; ++y) {
      const uint32_t c = main.At(x, y);
      EXPECT_TRUE(c == 0xFFFFFF || c == 0xAA0000) << x << "," << y << " " << std::hex << c;
      red = red || c == 0xAA0000;
    }
  }
  EXPECT_TRUE(red);
  // Every colour in the picture is one of the start-up palette's sixteen.
  const uint32_t palette[16] = {0xFFFFFF, 0xFFFF55, 0xAA0000, 0x00AA00, 0xFF55FF, 0x55FFFF,
                                0x555555, 0x5555FF, 0x0000AA, 0xAAAAAA, 0x00AAAA, 0xAA00AA,
                                0x55FF55, 0xFF5555, 0xAAAA55, 0x000000};
  for (int y = 0; y < 350; y += 7) {
    for (int x = 0; x < 640; x += 3) {
      const uint32_t c = main.At(x, y);
      EXPECT_NE(std::find(palette, palette + 16, c), palette + 16) << x << "," << y;
    }
  }
}

TEST(Runner, BadLinesStopWithCodeTwo) {
  for (const char* bad : {"key NoSuchKey", "mouse 10", "wait soon", "clock 25:00:00.00",
                          "frobnicate"}) {
    const testsupport::RunResult r = testsupport::RunScript({"key x", bad});
    EXPECT_EQ(r.exit_code, 2) << bad;
  }
  const testsupport::RunResult late = testsupport::RunScript({"key x", "heap 1000"});
  EXPECT_EQ(late.exit_code, 2);  // settings only before the first event
}

TEST(Runner, DumpsCarryTheVirtualClockAndTheHeapCapacity) {
  const std::string dir = testsupport::MakeScratchDir("runner");
  const testsupport::RunResult r = testsupport::RunScript(
      {"clock 23:59:59.00", "heap 200000", "key x", "wait 2000", "key F4", "dump " + dir + "/d.json"});
  std::string text;
  ASSERT_TRUE(testsupport::ReadFileBytes(dir + "/d.json", text)) << r.out;
  EXPECT_NE(text.find("\"Capacity\": 200000"), std::string::npos);
  EXPECT_NE(text.find("\"ActiveWindow\": 4"), std::string::npos);
  // F4 came after midnight: its click time restarted from 0.
  const size_t at = text.find("\"ClickTime\": ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(std::stol(text.substr(at + 13)), 1000);
}
