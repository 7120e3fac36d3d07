#include "winmgr/background.h"

#include <cstring>

#include "platform/display.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "services/fatal.h"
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

// The byte columns of a row that lie on the screen: [first, end) of the w columns from column.
// A column outside would wrap into the neighbouring row, so it is skipped.
struct OnScreen {
  int first = 0, end = 0;
};
OnScreen OnScreenPart(const BackgroundLayout& l) {
  OnScreen s;
  s.first = l.column < 0 ? -l.column : 0;
  s.end = l.column + l.w > platform::kBytesPerRow ? platform::kBytesPerRow - l.column : l.w;
  if (s.end < s.first) s.end = s.first;
  return s;
}

bool OnScreenRow(int32_t y) {
  return y >= 0 && y < platform::kScreenHeight;
}

// One plane row out of display memory through the read map select, as a block move.
void ReadPlaneRow(int32_t offset, const OnScreen& s, int w, uint8_t* out) {
  const uint8_t* plane = platform::Display.planes[kPage][platform::Display.read_map];
  for (int i = 0; i < s.first; ++i) out[i] = 0;
  std::memcpy(out + s.first, plane + offset + s.first, static_cast<size_t>(s.end - s.first));
  for (int i = s.end; i < w; ++i) out[i] = 0;
}

// One row into every plane that the map mask enables, as a block move.
void WritePlaneRow(int32_t offset, const OnScreen& s, const uint8_t* in) {
  for (int p = 0; p < platform::kPlanes; ++p) {
    if ((platform::Display.map_mask & (1 << p)) == 0) continue;
    std::memcpy(platform::Display.planes[kPage][p] + offset + s.first, in + s.first,
                static_cast<size_t>(s.end - s.first));
  }
}

void CopyRowsOut(const BackgroundLayout& l, int16_t top, int16_t bottom, uint8_t* block) {
  block[0] = static_cast<uint8_t>(l.w);
  uint8_t* out = block + 1;
  const OnScreen s = OnScreenPart(l);
  for (int32_t y = top; y <= bottom; ++y) {
    const int32_t offset = y * platform::kBytesPerRow + l.column;
    for (uint8_t p = 0; p < platform::kPlanes; ++p, out += l.w) {
      platform::SetReadMap(p);
      if (OnScreenRow(y)) {
        ReadPlaneRow(offset, s, l.w, out);
      } else {
        std::memset(out, 0, static_cast<size_t>(l.w));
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
  const OnScreen s = OnScreenPart(l);
  for (int32_t y = top; y <= bottom; ++y) {
    const int32_t offset = y * platform::kBytesPerRow + l.column;
    for (uint8_t p = 0; p < platform::kPlanes; ++p, in += l.w) {
      if (end - in < l.w) break;
      platform::SetMapMask(static_cast<uint8_t>(1 << p));
      if (OnScreenRow(y)) WritePlaneRow(offset, s, in);
    }
  }
  platform::MarkDisplayChanged();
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
  if (!services::EnoughMemoryFor(t.X1[n], t.Y1[n], t.X2[n] + 5, t.Y2[n] + 5, kBackgroundReserve) ||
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
