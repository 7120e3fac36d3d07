#include "winmgr/geometry.h"

#include "platform/graph.h"
#include "services/fatal.h"
#include "winmgr/background.h"
#include "winmgr/input_decode.h"
#include "winmgr/input_state.h"
#include "winmgr/manager_state.h"
#include "winmgr/memory_notice.h"
#include "winmgr/mouse.h"
#include "winmgr/window_lifecycle.h"
#include "winmgr/window_table.h"

namespace winmgr {

namespace {

constexpr int kStepLeft = 0, kStepUp = 1, kStepRight = 2, kStepDown = 3, kFinish = 4;

// Index of the key in StepKeys, or -1.
int FindStepKey(int16_t code) {
  for (int i = 0; i < 5; ++i) {
    if (Manager.StepKeys[i] == code) return i;
  }
  return -1;
}

int16_t S(int v) {
  return static_cast<int16_t>(v);
}

void DashedOutline(int16_t l, int16_t t, int16_t r, int16_t b) {
  SaveOutline(l, t, r, b);
  graph::Rectangle(l, t, r, b);
}

void StartOutline(int16_t l, int16_t t, int16_t r, int16_t b) {
  SaveOutline(l, t, r, b);
  graph::SetColor(15);
  graph::SetLineStyle(graph::DashedLn, 0, 0);
  graph::Rectangle(l, t, r, b);
}

bool ReadsMouse(uint8_t mouse_flag) {
  return MousePresent == 1 && Input.KeyAvailable == 0 && mouse_flag == 1;
}

void SaveAt(int16_t n, int16_t l, int16_t t, int16_t r, int16_t b) {
  RestoreWindowBackground(n);
  SetWindowGeometry(n, l, t, r, b);
  SaveWindowBackground(n, Win.ErrorCode);
}

}  // namespace

void ToggleZoom(int16_t n, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (n < 1 || n > 9) BadWindowNumber();
  WindowTableRecord& t = Win;
  if (t.Zoomed[n] == 0) {
    if (!services::EnoughMemoryFor(x1, y1, S(x2 + 5), S(y2 + 5), kBackgroundReserve)) {
      if (Manager.MemoryNoticeEnabled == 1) ShowNoMemory();
      return;
    }
    const Rect frame{t.X1[n], t.Y1[n], t.X2[n], t.Y2[n]};
    RestoreWindowBackground(n);
    t.NormalRect[n] = frame;
    SetWindowGeometry(n, x1, y1, x2, y2);
    SaveWindowBackground(n, t.ErrorCode);
    t.Zoomed[n] = 1;
    return;
  }
  // Going back needs no check: the normal frame is never larger than the zoomed one was.
  const Rect back = t.NormalRect[n];
  SaveAt(n, back.x1, back.y1, back.x2, back.y2);
  t.Zoomed[n] = 0;
}

void MoveKeyStep(int16_t& dx, int16_t& dy, uint8_t& key_flag, uint8_t& mouse_flag) {
  if (Input.KeyAvailable == 0) return;
  const int found = FindStepKey(Input.LastKeyCode);
  if (found == kFinish) {
    key_flag = 1;
    mouse_flag = 1;
    Manager.ButtonHeld = 0;
    return;
  }
  // Any key ends mouse tracking for the rest of the drag; only the step keys move.
  dx = found == kStepLeft ? -kKeyStep : found == kStepRight ? kKeyStep : 0;
  dy = found == kStepUp ? -kKeyStep : found == kStepDown ? kKeyStep : 0;
  key_flag = 0;
  mouse_flag = 0;
}

void MoveWindow(int16_t n, int16_t min_x, int16_t min_y, int16_t max_x, int16_t max_y) {
  if (n < 1 || n > 9) BadWindowNumber();
  int16_t l = Win.X1[n], t = Win.Y1[n], r = Win.X2[n], b = Win.Y2[n];
  StartOutline(l, t, r, b);
  uint8_t key_flag = 1, mouse_flag = 1;
  Manager.ButtonHeld = 1;
  // The outline follows the pointer from the press on; a move started by a key never reads the
  // mouse.
  ForgetMotionBeforePress();
  int16_t dx = 0, dy = 0;
  do {
    if (ReadsMouse(mouse_flag)) ReadDragStep(Manager.ButtonHeld, dx, dy);
    MoveKeyStep(dx, dy, key_flag, mouse_flag);
    ReadKeyCode(Input.KeyAvailable, Input.LastKeyCode);
    RestoreOutline(l, t, r, b);
    if (l + dx >= min_x && r + dx <= max_x && t + dy >= min_y && b + dy <= max_y) {
      l = S(l + dx);
      r = S(r + dx);
      t = S(t + dy);
      b = S(b + dy);
    } else {
      // Against a bound the outline is put flush with it and the step is not applied, not even
      // along the other axis.
      const int16_t w = S(r - l), h = S(b - t);
      if (r + dx > max_x) {
        r = max_x;
        l = S(max_x - w);
      }
      if (l + dx < min_x) {
        l = min_x;
        r = S(min_x + w);
      }
      if (t + dy < min_y) {
        t = min_y;
        b = S(min_y + h);
      }
      if (b + dy > max_y) {
        b = max_y;
        t = S(max_y - h);
      }
    }
    DashedOutline(l, t, r, b);
    dx = dy = 0;
  } while (!(Manager.ButtonHeld == 0 && key_flag == 1 && mouse_flag == 1));
  RestoreOutline(l, t, r, b);
  SaveAt(n, l, t, r, b);
  if (Win.Zoomed[n] == 0) Win.NormalRect[n] = Rect{l, t, r, b};
}

void ResizeKeyStep(int16_t& cx, int16_t& cy, uint8_t& key_flag, uint8_t& mouse_flag, int16_t r,
                   int16_t b) {
  if (Input.KeyAvailable == 0) return;
  const int found = FindStepKey(Input.LastKeyCode);
  switch (found) {
    case kStepLeft:
      cx = S(r - kKeyStep);
      break;
    case kStepUp:
      cy = S(b - kKeyStep);
      break;
    case kStepRight:
      cx = S(r + kKeyStep);
      break;
    case kStepDown:
      cy = S(b + kKeyStep);
      break;
    case kFinish:
      key_flag = 1;
      Manager.ButtonHeld = 0;
      mouse_flag = 1;
      return;
    default:
      return;  // another key changes nothing
  }
  key_flag = 0;
  mouse_flag = 0;
}

void ResizeWindow(int16_t n, int16_t min_w, int16_t min_h, int16_t max_x, int16_t max_y) {
  if (n < 1 || n > 9) BadWindowNumber();
  const int16_t l = Win.X1[n], t = Win.Y1[n];
  int16_t r = Win.X2[n], b = Win.Y2[n];
  StartOutline(l, t, r, b);
  uint8_t key_flag = 1, mouse_flag = 1;
  Manager.ButtonHeld = 1;
  int16_t cx = Win.X2[n], cy = Win.Y2[n];
  do {
    if (ReadsMouse(mouse_flag)) {
      uint16_t buttons = 0;
      GetMouseState(cx, cy, buttons);
      Manager.ButtonHeld = static_cast<uint8_t>(buttons & 0xFF);
      if (Manager.ButtonHeld == 0) key_flag = 1;
    } else {
      key_flag = 0;
    }
    ResizeKeyStep(cx, cy, key_flag, mouse_flag, r, b);
    ReadKeyCode(Input.KeyAvailable, Input.LastKeyCode);
    if (cx == r && cy == b) continue;
    if (cx >= l + min_w && cy >= t + min_h && cx <= max_x - 8 && cy <= max_y - 8) {
      RestoreOutline(l, t, r, b);
      DashedOutline(l, t, cx, cy);
      r = cx;
      b = cy;
      continue;
    }
    RestoreOutline(l, t, r, b);
    // An edge whose coordinate lies in none of these ranges stays where it was.
    if (cx >= max_x) r = S(max_x - 8);
    if (cx <= l + min_w) r = S(l + min_w + 8);
    if (cy >= max_y) b = S(max_y - 8);
    if (cy <= t + min_h) b = S(t + min_h + 8);
    // The mouse layer refuses every position but (0, 0), so this does not move the pointer.
    if (MousePresent == 1) SetMousePosition(static_cast<uint16_t>(r), static_cast<uint16_t>(b));
    DashedOutline(l, t, r, b);
  } while (!(Manager.ButtonHeld == 0 && key_flag == 1 && mouse_flag == 1));
  RestoreOutline(l, t, r, b);
  if (services::EnoughMemoryFor(l, t, r, b, kBackgroundReserve)) {
    // Deliberately the frame before the resize, zoomed or not: zooming after a resize of a
    // zoomed window goes back to the zoomed frame.
    Win.NormalRect[n] = Rect{Win.X1[n], Win.Y1[n], Win.X2[n], Win.Y2[n]};
    SaveAt(n, l, t, r, b);
  } else if (Manager.MemoryNoticeEnabled == 1) {
    ShowNoMemory();
  }
}

}  // namespace winmgr
