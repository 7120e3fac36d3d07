/*
 * Creates, places, opens and closes the windows of the table Win, indexed by window numbers 1 to
 * 9. CreateWindow records the properties and the normal rectangle, SetWindowGeometry derives the
 * frame and the control rectangles from a position, and OpenWindow stacks the window and plays the
 * zoom from icon to frame. CloseWindow plays it backwards. The zoom reads the frame from the
 * table, so the geometry must be set before a window is opened. Wrong numbers and repeated
 * creation end in FatalError.
 */
#include "winmgr/window_lifecycle.h"

#include <cstdlib>
#include <utility>

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "services/fatal.h"
#include "winmgr/background.h"
#include "winmgr/manager_state.h"

namespace winmgr {

namespace {

bool ValidWindow(int16_t n) {
  return n >= 1 && n <= 9;
}

bool InList(const int16_t* list, int16_t count, int16_t n) {
  for (int16_t i = 1; i <= count && i < kWindowSlots; ++i) {
    if (list[i] == n) return true;
  }
  return false;
}

// The smallest value not below a that is offset more than a multiple of 8.
int16_t RaiseToGrid(int16_t a, int offset) {
  // The remainder of a negative number is negative in C++, hence the second step: for a = 13 and
  // offset 0, -13 % 8 is -5, which becomes 3, and the result is 16.
  const int r = ((offset - a) % 8 + 8) % 8;
  return static_cast<int16_t>(a + r);
}

}  // namespace

void BadWindowNumber() {
  Win.ErrorCode = 4;
  services::FatalError(4, platform::Cp866("Ошибка в задании номера окна"));
}

// Returns the entries first to last to their defaults, with the range cut to 1 to 9. IconRect, the
// created list and the open stack are not touched, so a cleared window still counts as created.
void ClearWindowTable(int16_t first, int16_t last) {
  WindowTableRecord& t = Win;
  // A default record supplies the start values that are not simply zero.
  const WindowTableRecord fresh;
  if (first < 1) first = 1;
  if (last > 9) last = 9;
  for (int16_t n = first; n <= last; ++n) {
    t.X1[n] = t.Y1[n] = t.X2[n] = t.Y2[n] = 0;
    t.NormalRect[n] = Rect{};
    t.CloseBox[n] = t.ZoomBox[n] = t.TitleBar[n] = t.SizeBox[n] = Rect{};
    t.UpArrow[n] = t.DownArrow[n] = t.LeftArrow[n] = t.RightArrow[n] = Rect{};
    t.HThumb[n] = t.VThumb[n] = Rect{};
    t.IconKind[n] = fresh.IconKind[n];
    t.ContentKind[n] = fresh.ContentKind[n];
    t.HasVScroll[n] = t.ShowVThumb[n] = t.HasHScroll[n] = t.ShowHThumb[n] = 0;
    t.IsOpen[n] = t.Zoomed[n] = 0;
    t.Title[n].clear();
    t.TitleTextColor[n] = fresh.TitleTextColor[n];
    t.TitleBackColor[n] = fresh.TitleBackColor[n];
    t.StripeColor[n] = fresh.StripeColor[n];
    // The saved blocks are forgotten here, not given back, so their memory has to be released
    // beforehand.
    t.Background[n][0] = t.Background[n][1] = SavedBlock{};
    t.IconBackground[n] = SavedBlock{};
    t.TextStart[n] = nullptr;
    t.SelPos[n] = 0;
    t.TextLength[n] = t.LineCount[n] = t.MaxLineLength[n] = 0;
    t.SelLine[n] = 0;
    t.TopLine[n] = fresh.TopLine[n];
    t.PrevVPos[n] = fresh.PrevVPos[n];
    t.FirstColumn[n] = fresh.FirstColumn[n];
    t.PrevHPos[n] = fresh.PrevHPos[n];
    t.ContentEnabled[n] = 0;
  }
}

int16_t AlignLeft(int16_t x1) {
  return RaiseToGrid(x1, 0);
}
// Right edges land 2 past a multiple of 8: 100 becomes 106, and 106 stays as it is.
int16_t AlignRight(int16_t x2) {
  return RaiseToGrid(x2, 2);
}

void CreateWindow(int16_t n, uint8_t icon_kind, uint8_t content_kind, int16_t x1, int16_t y1,
                  int16_t x2, int16_t y2, int16_t ix1, int16_t iy1, int16_t ix2, int16_t iy2,
                  std::string_view title, int16_t title_text_color, int16_t title_back_color,
                  uint8_t has_vscroll, uint8_t show_vthumb, uint8_t has_hscroll,
                  uint8_t show_hthumb, int16_t stripe_color) {
  WindowTableRecord& t = Win;
  if (!ValidWindow(n)) BadWindowNumber();
  if (t.CreatedCount > 0 && InList(t.CreatedList, t.CreatedCount, n)) {
    t.ErrorCode = 5;
    services::FatalError(5, platform::Cp866("Окно с данным номером уже существует"));
  }
  // Nine numbers exist, and each is created once, so the list cannot overflow.
  if (t.CreatedCount < 9) t.CreatedList[++t.CreatedCount] = n;
  t.IconKind[n] = icon_kind;
  t.ContentKind[n] = content_kind;
  t.IconRect[n] = Rect{ix1, iy1, ix2, iy2};
  t.Title[n] = std::string(title);
  t.TitleTextColor[n] = title_text_color;
  t.TitleBackColor[n] = title_back_color;
  t.StripeColor[n] = stripe_color;
  t.HasVScroll[n] = has_vscroll;
  t.ShowVThumb[n] = show_vthumb;
  t.HasHScroll[n] = has_hscroll;
  t.ShowHThumb[n] = show_hthumb;
  // Both edges can only move to the right, so the width may change: 13 to 100 becomes 16 to 106.
  // The current frame is not set here; SetWindowGeometry does that.
  t.NormalRect[n] = Rect{AlignLeft(x1), y1, AlignRight(x2), y2};
  // Comes last because the call gets only the window number and the record must be filled by then.
  if (icon_kind >= 1 && icon_kind <= 3) SaveIconBackground(n);
}

// Relies on the scroll bar flags stored by CreateWindow. Aligning again does no harm, since an
// aligned edge stays where it is. Rectangles of a bar the window lacks are not written and keep
// their old values.
void SetWindowGeometry(int16_t n, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!ValidWindow(n)) BadWindowNumber();
  WindowTableRecord& t = Win;
  const int16_t X1 = AlignLeft(x1);
  const int16_t X2 = AlignRight(x2);
  const int16_t Y1 = y1;
  const int16_t Y2 = y2;
  t.X1[n] = X1;
  t.Y1[n] = Y1;
  t.X2[n] = X2;
  t.Y2[n] = Y2;
  auto r = [](int a, int b, int c, int d) {
    return Rect{static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c),
                static_cast<int16_t>(d)};
  };
  t.CloseBox[n] = r(X1 + 8, Y1 + 5, X1 + 18, Y1 + 13);
  // Fills the gap between the close box, which ends at X1 + 18, and the zoom box, which starts at
  // X2 - 18, so that no point belongs to two of them.
  t.TitleBar[n] = r(X1 + 19, Y1, X2 - 19, Y1 + 18);
  t.ZoomBox[n] = r(X2 - 18, Y1 + 5, X2 - 8, Y1 + 13);
  // One bar is enough to give the window a size box. The right and down arrows end where this box
  // begins.
  if (t.HasVScroll[n] != 0 || t.HasHScroll[n] != 0) t.SizeBox[n] = r(X2 - 18, Y2 - 14, X2, Y2);
  if (t.HasHScroll[n] != 0) {
    t.LeftArrow[n] = r(X1, Y2 - 14, X1 + 18, Y2);
    t.RightArrow[n] = r(X2 - 36, Y2 - 14, X2 - 18, Y2);
    // The thumb's starting place, 2 pixels past the left arrow; the vertical thumb likewise starts
    // 2 below the up arrow.
    t.HThumb[n] = r(X1 + 20, Y2 - 12, X1 + 34, Y2 - 2);
  }
  if (t.HasVScroll[n] != 0) {
    t.UpArrow[n] = r(X2 - 18, Y1 + 18, X2, Y1 + 32);
    t.DownArrow[n] = r(X2 - 18, Y2 - 28, X2, Y2 - 14);
    t.VThumb[n] = r(X2 - 16, Y1 + 34, X2 - 2, Y1 + 44);
  }
}

void OpenWindow(int16_t n) {
  WindowTableRecord& t = Win;
  if (!ValidWindow(n)) BadWindowNumber();
  // Deliberately unchecked while no window is open: the start-up order never opens a window
  // before all are created.
  if (t.OpenCount != 0 && !InList(t.CreatedList, t.CreatedCount, n)) {
    t.ErrorCode = 6;
    services::FatalError(6, platform::Cp866("Окна с данным номером не существует"));
  }
  t.ActiveWindow = n;
  // The open command never opens an open window, so nine entries suffice; a tenth is refused
  // rather than written past the stack.
  if (t.OpenCount < 9) t.OpenStack[++t.OpenCount] = n;
  // Draws only the moving outlines, not the window itself.
  ZoomAnimation(n, ZoomDirection::Outwards);
  t.IsOpen[n] = 1;
}

void CloseWindow(int16_t n) {
  if (!ValidWindow(n)) BadWindowNumber();
  // The window has to leave the screen before the animation, which saves and restores the strips
  // under its outlines. OpenStack, OpenCount and ActiveWindow are not changed here.
  RestoreWindowBackground(n);
  ZoomAnimation(n, ZoomDirection::Inwards);
  Win.IsOpen[n] = 0;
}

Rect ZoomStepRect(int16_t n, ZoomDirection direction, int i) {
  const WindowTableRecord& t = Win;
  const Rect& icon = t.IconRect[n];
  const int X1 = t.X1[n], Y1 = t.Y1[n], X2 = t.X2[n], Y2 = t.Y2[n];
  // An eighth of each corner's distance, rounded down. With the icon at 100 and the frame at 16
  // the step is 10, so step 3 is at 70 outwards and at 46 inwards; eight steps cover 80 of the 84
  // pixels.
  const int d1 = std::abs(icon.x1 - X1) / 8;
  const int d2 = std::abs(icon.y1 - Y1) / 8;
  const int d3 = std::abs(icon.x2 - X2) / 8;
  const int d4 = std::abs(icon.y2 - Y2) / 8;
  // Each corner moves from the start towards the end: down the coordinates when the icon's
  // corner is the greater one.
  auto corner = [direction, i](int icon_c, int frame_c, int d) {
    const bool icon_greater = icon_c >= frame_c;
    if (direction == ZoomDirection::Outwards) {
      return static_cast<int16_t>(icon_greater ? icon_c - i * d : icon_c + i * d);
    }
    return static_cast<int16_t>(icon_greater ? frame_c + i * d : frame_c - i * d);
  };
  return Rect{corner(icon.x1, X1, d1), corner(icon.y1, Y1, d2), corner(icon.x2, X2, d3),
              corner(icon.y2, Y2, d4)};
}

void ZoomAnimation(int16_t n, ZoomDirection direction) {
  if (!ValidWindow(n)) BadWindowNumber();
  Rect steps[kZoomSteps + 1] = {};
  SavedBlock strips[kZoomSteps + 1][4] = {};
  for (int i = 1; i <= kZoomSteps; ++i) {
    Rect r = ZoomStepRect(n, direction, i);
    // Ordered before the save as well as before the restore, so that each strip goes back
    // where it was taken from.
    if (r.x1 > r.x2) std::swap(r.x1, r.x2);
    if (r.y1 > r.y2) std::swap(r.y1, r.y2);
    steps[i] = r;
  }
  graph::SetColor(15);
  // Every outline's background is saved before any outline is drawn; otherwise a strip could hold
  // pixels of another outline and put them back on the screen.
  for (int i = 1; i <= kZoomSteps; ++i) {
    SaveOutline(steps[i].x1, steps[i].y1, steps[i].x2, steps[i].y2);
    for (int k = 0; k < 4; ++k) {
      // SaveOutline leaves its strips in the one shared set, so they are moved out before the next
      // step uses it. Clearing the set leaves each block with a single holder.
      strips[i][k] = Manager.OutlineStrips[k];
      Manager.OutlineStrips[k] = SavedBlock{};
    }
  }
  for (int i = 1; i <= kZoomSteps; ++i) {
    graph::Rectangle(steps[i].x1, steps[i].y1, steps[i].x2, steps[i].y2);
  }
  platform::Delay(kZoomStepDelayMs);
  for (int i = 1; i <= kZoomSteps; ++i) {
    // RestoreOutline works from the shared set, so each step's strips are put back there first.
    // The outlines vanish one by one in the direction of the movement.
    for (int k = 0; k < 4; ++k) Manager.OutlineStrips[k] = strips[i][k];
    RestoreOutline(steps[i].x1, steps[i].y1, steps[i].x2, steps[i].y2);
    if (i < kZoomSteps) platform::Delay(kZoomStepDelayMs);
  }
}

}  // namespace winmgr
