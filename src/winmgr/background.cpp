#include "winmgr/background.h"

#include "platform/display.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "shell/fatal.h"
#include "winmgr/manager_state.h"
#include "winmgr/window_lifecycle.h"
#include "winmgr/window_table.h"

namespace winmgr {

namespace {

constexpr int kPage = 0;

// The graphics library's normal adapter state after direct work: all planes written, plane 0
// read.
void ResyncAdapter() {
  platform::SetMapMask(0x0F);
  platform::SetReadMap(0);
}

// A byte column outside the screen would wrap into the neighbouring row, so it is skipped.
bool OnScreenColumn(int column) {
  return column >= 0 && column < platform::kBytesPerRow;
}

void CopyRowsOut(const BackgroundLayout& l, int16_t top, int16_t bottom, uint8_t* block) {
  block[0] = static_cast<uint8_t>(l.w);
  uint8_t* out = block + 1;
  for (int32_t y = top; y <= bottom; ++y) {
    const int32_t base = y * platform::kBytesPerRow + l.column;
    for (uint8_t p = 0; p < platform::kPlanes; ++p) {
      platform::SetReadMap(p);
      for (int i = 0; i < l.w; ++i) {
        *out++ = OnScreenColumn(l.column + i) ? platform::ReadByte(kPage, base + i) : 0;
      }
    }
  }
  ResyncAdapter();
}

// Reads no further than the block's size, so a block that does not match the frame cannot be
// overrun.
void CopyRowsIn(const BackgroundLayout& l, int16_t top, int16_t bottom, const SavedBlock& saved) {
  const uint8_t* in = saved.block + 1;
  const uint8_t* end = saved.block + saved.size;
  for (int32_t y = top; y <= bottom; ++y) {
    const int32_t base = y * platform::kBytesPerRow + l.column;
    for (uint8_t p = 0; p < platform::kPlanes; ++p) {
      if (end - in < l.w) {
        ResyncAdapter();
        return;
      }
      platform::SetMapMask(static_cast<uint8_t>(1 << p));
      for (int i = 0; i < l.w; ++i, ++in) {
        if (OnScreenColumn(l.column + i)) platform::WriteByte(kPage, base + i, *in);
      }
    }
  }
  ResyncAdapter();
}

void Give(SavedBlock& saved) {
  if (saved.block != nullptr) platform::HeapGive(saved.block, saved.size);
  saved = SavedBlock{};
}

// An image of the rectangle in a new heap block; no block when the heap cannot give one, and
// the matching restore then leaves the screen alone.
SavedBlock TakeImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  SavedBlock saved;
  const uint32_t size = graph::ImageSize(x1, y1, x2, y2);
  saved.block = static_cast<uint8_t*>(platform::HeapTake(size));
  if (saved.block == nullptr) return SavedBlock{};
  saved.size = static_cast<uint16_t>(size);
  graph::GetImage(x1, y1, x2, y2, saved.block);
  return saved;
}

void PutImageBack(int16_t x, int16_t y, SavedBlock& saved) {
  if (saved.block == nullptr) return;
  graph::PutImage(x, y, saved.block);
  Give(saved);
}

}  // namespace

BackgroundLayout LayoutOfBackground(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  BackgroundLayout l;
  const int32_t right = x2 + 5;
  const int32_t bottom = y2 + 5;
  // Whole byte columns from the one holding x1 to the one holding the shadow's right edge; for
  // an aligned frame this is (x2 + 5 - x1 + 1) / 8.
  l.column = static_cast<int16_t>(x1 >> 3);
  l.w = static_cast<int16_t>((right >> 3) - l.column + 1);
  const int32_t rows = bottom - y1 + 1;
  l.total = l.w * rows * 4 + 6;
  const int32_t left_px = l.column * 8;
  const int32_t right_px = left_px + l.w * 8 - 1;
  l.first_top = y1;
  if (l.total < static_cast<int32_t>(kBackgroundSplitBytes)) {
    l.first_bottom = static_cast<int16_t>(bottom);
    l.first_size = graph::ImageSize(left_px, y1, right_px, bottom);
    return l;
  }
  const int32_t half = rows / 2;
  l.first_bottom = static_cast<int16_t>(y1 + half);
  l.second_top = static_cast<int16_t>(y1 + half + 1);
  l.second_bottom = static_cast<int16_t>(bottom);
  l.first_size = graph::ImageSize(left_px, l.first_top, right_px, l.first_bottom);
  l.second_size = graph::ImageSize(left_px, l.second_top, right_px, l.second_bottom);
  return l;
}

void SaveWindowBackground(int16_t n, uint8_t& err) {
  if (n < 1 || n > 9) {
    err = 4;
    BadWindowNumber();
  }
  const WindowTableRecord& t = Win;
  const BackgroundLayout l = LayoutOfBackground(t.X1[n], t.Y1[n], t.X2[n], t.Y2[n]);
  if (!shell::EnoughMemoryFor(t.X1[n], t.Y1[n], t.X2[n] + 5, t.Y2[n] + 5, kBackgroundReserve) ||
      l.first_size == 0 ||
      (l.total >= static_cast<int32_t>(kBackgroundSplitBytes) && l.second_size == 0)) {
    err = 7;
    return;
  }
  SavedBlock* parts = Win.Background[n];
  parts[0] = parts[1] = SavedBlock{};
  parts[0].block = static_cast<uint8_t*>(platform::HeapTake(l.first_size));
  if (parts[0].block == nullptr) {
    err = 7;
    return;
  }
  parts[0].size = static_cast<uint16_t>(l.first_size);
  CopyRowsOut(l, l.first_top, l.first_bottom, parts[0].block);
  if (l.second_size != 0) {
    // The memory check above covered the whole window, so this block is taken without one.
    parts[1].block = static_cast<uint8_t*>(platform::HeapTake(l.second_size));
    if (parts[1].block != nullptr) {
      parts[1].size = static_cast<uint16_t>(l.second_size);
      CopyRowsOut(l, l.second_top, l.second_bottom, parts[1].block);
    }
  }
  err = 0;
}

void RestoreWindowBackground(int16_t n) {
  if (n < 1 || n > 9) BadWindowNumber();
  const WindowTableRecord& t = Win;
  const BackgroundLayout l = LayoutOfBackground(t.X1[n], t.Y1[n], t.X2[n], t.Y2[n]);
  SavedBlock* parts = Win.Background[n];
  ResyncAdapter();
  if (parts[0].block != nullptr) CopyRowsIn(l, l.first_top, l.first_bottom, parts[0]);
  Give(parts[0]);
  if (parts[1].block != nullptr && l.second_size != 0) {
    CopyRowsIn(l, l.second_top, l.second_bottom, parts[1]);
  }
  Give(parts[1]);
}

void SaveOutline(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  SavedBlock* s = Manager.OutlineStrips;
  s[kOutlineTop] = TakeImage(x1, y1, x2, y1);
  s[kOutlineRight] = TakeImage(x2, y1, x2, y2);
  s[kOutlineLeft] = TakeImage(x1, y1, x1, y2);
  s[kOutlineBottom] = TakeImage(x1, y2, x2, y2);
}

void RestoreOutline(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  SavedBlock* s = Manager.OutlineStrips;
  PutImageBack(x1, y1, s[kOutlineTop]);
  PutImageBack(x2, y1, s[kOutlineRight]);
  PutImageBack(x1, y1, s[kOutlineLeft]);
  PutImageBack(x1, y2, s[kOutlineBottom]);
}

void SaveThumbArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Manager.ThumbArea = TakeImage(x1, y1, x2, y2);
}

void RestoreThumbArea(int16_t x1, int16_t y1, int16_t, int16_t) {
  PutImageBack(x1, y1, Manager.ThumbArea);
}

void SaveIconBackground(int16_t n) {
  if (n < 1 || n > 9) BadWindowNumber();
  const Rect& r = Win.IconRect[n];
  Win.IconBackground[n] = TakeImage(r.x1, r.y1, r.x2 + 3, r.y2 + 3);
}

void RestoreIconBackground(int16_t n) {
  if (n < 1 || n > 9) BadWindowNumber();
  // Without a saved icon (a window whose icon is never saved again) the screen stays as it is.
  PutImageBack(Win.IconRect[n].x1, Win.IconRect[n].y1, Win.IconBackground[n]);
}

}  // namespace winmgr
