// The presented picture: the visible page in palette colours, and the pointer drawn over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/page_image.h"

namespace {

constexpr int kW = platform::kScreenWidth;
constexpr int kH = platform::kScreenHeight;

// platform::Display is global, so each test resets the machine first and does not inherit the
// palette, planes or visible page of the one before.
class SdlPicture : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetMachine(); }
};

TEST_F(SdlPicture, VisiblePageInPaletteColoursOnBothPages) {
  // Sixteen different values, so looking up the wrong entry gives another colour number.
  const uint8_t palette[16] = {63, 62, 4, 2, 61, 59, 56, 57, 1, 7, 3, 5, 58, 60, 14, 0};
  for (int i = 0; i < 16; ++i) platform::Display.palette[i] = palette[i];
  // The fixed seed makes the noise repeatable. Both pages are filled before either is rendered, so
  // reading the wrong page shows up as wrong pixels.
  platform::RandSeed(7);
  for (int page = 0; page < platform::kPages; ++page) {
    for (int plane = 0; plane < platform::kPlanes; ++plane) {
      for (int i = 0; i < platform::kPlaneBytes; ++i) {
        platform::Display.planes[page][plane][i] = static_cast<uint8_t>(platform::Random(256));
      }
    }
  }
  std::vector<uint32_t> frame(kW * kH, 0);
  for (int page = 0; page < platform::kPages; ++page) {
    SCOPED_TRACE(page);
    platform::Display.visual_page = page;
    platform::RenderVisiblePage(frame.data());
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const uint32_t expected =
            0xFF000000u | platform::EgaColorRgb(palette[platform::PixelColor(page, x, y)]);
        if (frame[y * kW + x] != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(SdlPicture, PointerIsDrawnAtItsTipAndClippedToThePicture) {
  constexpr uint32_t kGround = 0x12345678u;
  constexpr uint32_t kGuard = 0xDEADBEEFu;
  struct Case {
    int x, y;
  };
  for (const Case c : {Case{100, 100}, Case{635, 345}, Case{-5, -5}, Case{639, 0}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // Guards before and after the picture catch a write outside it.
    std::vector<uint32_t> buffer(kW * kH + 2 * kW, kGuard);
    // One spare row lies on each side of the picture, so the picture starts kW pixels into the
    // buffer.
    uint32_t* frame = buffer.data() + kW;
    std::fill(frame, frame + kW * kH, kGround);
    platform::DrawPointer(frame, c.x, c.y);
    for (int i = 0; i < kW; ++i) {
      ASSERT_EQ(buffer[i], kGuard);
      ASSERT_EQ(buffer[kW + kW * kH + i], kGuard);
    }
    int changed_outside = 0, changed_inside = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // The guards cannot see a write that runs past the right edge, because it lands in the
        // next row of the picture. With the tip at (639, 0), column 640 would be pixel (0, 1),
        // which is left of the pointer's box and counts as outside.
        if (frame[y * kW + x] == kGround) continue;
        const bool inside = x >= c.x && x < c.x + platform::kPointerWidth && y >= c.y &&
                            y < c.y + platform::kPointerHeight;
        (inside ? changed_inside : changed_outside) += 1;
      }
    }
    EXPECT_EQ(changed_outside, 0);
    // For (-5, -5) the tip is off the picture and its index would be negative, so only the
    // clipping is checked there.
    if (c.x >= 0 && c.y >= 0) {
      EXPECT_EQ(frame[c.y * kW + c.x], 0xFF000000u) << "the tip is the outline";
      EXPECT_GT(changed_inside, 0);
    }
  }
}

}  // namespace

namespace {

// The rows a present redraws: every row that differs, whatever plane; the whole page when the
// palette or the visible page changed, at first, or once forgotten.
TEST_F(SdlPicture, PageChangesHoldEveryChangedRow) {
  struct Case {
    const char* name;
    void (*change)(platform::PageChanges&);
    int first, end;
  };
  // The cases run in order on one PageChanges and their changes stay, so the hidden page has to
  // come before the visible page is switched. A row is 80 bytes, which puts byte 100 * 80 + 7 in
  // row 100. The result is one span with its end excluded: changes in rows 5 and 300 give 5 to
  // 301, unchanged rows between included.
  const Case cases[] = {
      {"nothing", [](platform::PageChanges&) {}, 0, 0},
      {"one byte of plane 2",
       [](platform::PageChanges&) { platform::Display.planes[0][2][100 * 80 + 7] ^= 1; }, 100, 101},
      {"rows 5 and 300",
       [](platform::PageChanges&) {
         platform::Display.planes[0][0][5 * 80] ^= 0x80;
         platform::Display.planes[0][3][300 * 80 + 79] ^= 1;
       },
       5, 301},
      {"the last row",
       [](platform::PageChanges&) { platform::Display.planes[0][1][349 * 80 + 40] ^= 8; }, 349,
       350},
      {"the hidden page", [](platform::PageChanges&) { platform::Display.planes[1][1][0] ^= 8; }, 0,
       0},
      {"the palette", [](platform::PageChanges&) { platform::Display.palette[3] ^= 1; }, 0, 350},
      {"the visible page", [](platform::PageChanges&) { platform::Display.visual_page = 1; }, 0,
       350},
      {"forgotten", [](platform::PageChanges& c) { c.Forget(); }, 0, 350},
  };
  platform::PageChanges changes;
  int first = -1, end = -1;
  // The first call has nothing to compare with and reports the whole page. It also sets the state
  // against which the first case finds no change.
  changes.Take(first, end);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(end, kH);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(changes);
    changes.Take(first, end);
    // An empty span may lie anywhere, so only its length is compared; the ends are checked when
    // rows are expected.
    EXPECT_EQ(end - first, c.end - c.first);
    if (c.first < c.end) {
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(end, c.end);
    }
    // Take must remember what it reported, even after Forget, or every later present would redraw
    // the same rows.
    changes.Take(first, end);
    EXPECT_EQ(first, end) << "taken once";
  }
}

}  // namespace
