/*
 * Draws a window's frame and controls from the coordinates in Win, and runs the loops that drag a
 * scroll-bar thumb. DrawWindowFrame works from back to front, and because drawing colour and fill
 * style are shared state, they are set again between steps. A drag is StartDrag, then MoveThumb
 * for each movement, then EndDrag; all three use the one image held in Manager.ThumbArea, so saves
 * and restores must alternate. Manager.ButtonHeld keeps a drag loop running, and the thumb's new
 * position reaches Win only after the loop ends.
 */
#include "winmgr/frames.h"

#include <cmath>

#include "platform/graph.h"
#include "winmgr/background.h"
#include "winmgr/manager_state.h"
#include "winmgr/mouse.h"
#include "winmgr/window_lifecycle.h"
#include "winmgr/window_table.h"

namespace winmgr {

namespace {

// Halves away from zero.
int RoundHalfAway(double v) {
  return static_cast<int>(std::lround(v));
}

void Lines(const int (*points)[4], int count) {
  for (int i = 0; i < count; ++i)
    graph::Line(points[i][0], points[i][1], points[i][2], points[i][3]);
}

// Covers the thumb with bare track pattern, so that the image StartDrag saves next does not
// contain the thumb. Otherwise the first restore would put the old thumb back at its starting
// place.
void PaintTrackUnder(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  graph::SetFillPattern(TrackPattern, TrackPatternColor());
  graph::Bar(x1, y1, x2, y2);
}

void StartDrag(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  PaintTrackUnder(x1, y1, x2, y2);
  SaveThumbArea(x1, y1, x2, y2);
  DrawThumb(x1, y1, x2, y2);
  ForgetMotionBeforePress();  // the thumb follows the pointer from the press on
  // Set here so that the caller's loop is entered; inside the loop the flag is handed to
  // ReadDragStep on each turn.
  Manager.ButtonHeld = 1;
}

void MoveThumb(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2, int16_t new_x1, int16_t new_y1,
               int16_t new_x2, int16_t new_y2) {
  // The old area must be restored before the coordinates change, and the new area saved before the
  // thumb is drawn over it. Either step out of order would leave pieces of thumb on the track.
  RestoreThumbArea(x1, y1, x2, y2);
  x1 = new_x1;
  y1 = new_y1;
  x2 = new_x2;
  y2 = new_y2;
  SaveThumbArea(x1, y1, x2, y2);
  DrawThumb(x1, y1, x2, y2);
}

// The restore also gives the saved block back to the heap, and it wipes the thumb, which is why
// the thumb is drawn once more.
void EndDrag(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  RestoreThumbArea(x1, y1, x2, y2);
  DrawThumb(x1, y1, x2, y2);
}

int16_t S(int v) {
  return static_cast<int16_t>(v);
}

}  // namespace

int TrackPatternColor() {
  return Manager.DisplayVariant == 1 ? 0 : 15;
}

// The tip is centred in the button cell that DrawWindowFrame rules from X2 - 18 to X2 and from Y1
// + 18 to Y1 + 32. With X2 = 600 and Y1 = 100 the tip is at (591, 120), the head spans x 585 to
// 597 at y 126, and the stem ends at y 129.
void DrawUpArrow(int16_t n) {
  if (n < 1 || n > 9) BadWindowNumber();
  const int X2 = Win.X2[n], Y1 = Win.Y1[n];
  const int p[7][4] = {{X2 - 9, Y1 + 20, X2 - 3, Y1 + 26},   {X2 - 9, Y1 + 20, X2 - 15, Y1 + 26},
                       {X2 - 15, Y1 + 26, X2 - 12, Y1 + 26}, {X2 - 3, Y1 + 26, X2 - 6, Y1 + 26},
                       {X2 - 6, Y1 + 26, X2 - 6, Y1 + 29},   {X2 - 12, Y1 + 26, X2 - 12, Y1 + 29},
                       {X2 - 6, Y1 + 29, X2 - 12, Y1 + 29}};
  Lines(p, 7);
}

// Measured from Y2, because this cell (Y2 - 28 to Y2 - 14) sits directly above the corner cell of
// the size box.
void DrawDownArrow(int16_t n) {
  if (n < 1 || n > 9) BadWindowNumber();
  const int X2 = Win.X2[n], Y2 = Win.Y2[n];
  const int p[7][4] = {{X2 - 9, Y2 - 16, X2 - 3, Y2 - 22},   {X2 - 9, Y2 - 16, X2 - 15, Y2 - 22},
                       {X2 - 15, Y2 - 22, X2 - 12, Y2 - 22}, {X2 - 3, Y2 - 22, X2 - 6, Y2 - 22},
                       {X2 - 6, Y2 - 22, X2 - 6, Y2 - 25},   {X2 - 12, Y2 - 22, X2 - 12, Y2 - 25},
                       {X2 - 6, Y2 - 25, X2 - 12, Y2 - 25}};
  Lines(p, 7);
}

void DrawLeftArrow(int16_t n) {
  if (n < 1 || n > 9) BadWindowNumber();
  const int X1 = Win.X1[n], Y2 = Win.Y2[n];
  const int p[7][4] = {{X1 + 2, Y2 - 7, X1 + 12, Y2 - 12}, {X1 + 12, Y2 - 12, X1 + 12, Y2 - 9},
                       {X1 + 12, Y2 - 9, X1 + 15, Y2 - 9}, {X1 + 2, Y2 - 7, X1 + 12, Y2 - 2},
                       {X1 + 12, Y2 - 2, X1 + 12, Y2 - 5}, {X1 + 12, Y2 - 5, X1 + 15, Y2 - 5},
                       {X1 + 15, Y2 - 9, X1 + 15, Y2 - 5}};
  Lines(p, 7);
}

// The cell runs from X2 - 36 to X2 - 18, so the last 18 pixels stay free for the size box.
void DrawRightArrow(int16_t n) {
  if (n < 1 || n > 9) BadWindowNumber();
  const int X2 = Win.X2[n], Y2 = Win.Y2[n];
  const int p[7][4] = {{X2 - 20, Y2 - 7, X2 - 30, Y2 - 12}, {X2 - 30, Y2 - 12, X2 - 30, Y2 - 9},
                       {X2 - 30, Y2 - 9, X2 - 33, Y2 - 9},  {X2 - 20, Y2 - 7, X2 - 30, Y2 - 2},
                       {X2 - 30, Y2 - 2, X2 - 30, Y2 - 5},  {X2 - 30, Y2 - 5, X2 - 33, Y2 - 5},
                       {X2 - 33, Y2 - 9, X2 - 33, Y2 - 5}};
  Lines(p, 7);
}

void DrawSizeBox(int16_t n) {
  if (n < 1 || n > 9) BadWindowNumber();
  const int X2 = Win.X2[n], Y2 = Win.Y2[n];
  graph::SetColor(15);
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::Rectangle(X2 - 11, Y2 - 8, X2 - 2, Y2 - 2);
  // Filling before outlining blanks the part of the larger square that lies underneath, so the
  // smaller one appears in front.
  graph::Bar(X2 - 14, Y2 - 11, X2 - 8, Y2 - 6);
  graph::Rectangle(X2 - 14, Y2 - 11, X2 - 8, Y2 - 6);
}

void DrawWindowFrame(int16_t n) {
  if (n < 1 || n > 9) BadWindowNumber();
  const WindowTableRecord& t = Win;
  const int X1 = t.X1[n], Y1 = t.Y1[n], X2 = t.X2[n], Y2 = t.Y2[n];
  graph::SetColor(15);
  graph::SetLineStyle(graph::SolidLn, 0, 0);
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::Bar(X1, Y1, X2, Y2);
  graph::Rectangle(X1, Y1, X2, Y2);
  DrawTitleBar(n, t.StripeColor[n]);
  // DrawTitleBar has changed the fill style, so it is set again for the shadow. The shadow reaches
  // 5 pixels past the frame, the same 5 that LayoutOfBackground adds; a wider one would stay on
  // the screen after a restore.
  graph::SetFillStyle(graph::SolidFill, 15);
  graph::Bar(X1 + 8, Y2, X2 + 5, Y2 + 5);
  graph::Bar(X2, Y1 + 8, X2 + 5, Y2);
  if (t.HasVScroll[n] != 0) {
    // DrawTitleBar can leave the title's text colour current, and the arrows draw in whatever
    // colour is set.
    graph::SetColor(15);
    DrawDownArrow(n);
    DrawUpArrow(n);
    graph::Line(X2 - 18, Y1 + 18, X2 - 18, Y2);
    graph::Line(X2 - 18, Y1 + 32, X2, Y1 + 32);
    graph::Line(X2 - 18, Y2 - 28, X2, Y2 - 28);
    graph::Line(X2 - 18, Y2 - 14, X2, Y2 - 14);
  }
  if (t.HasHScroll[n] != 0) {
    graph::SetColor(15);
    DrawLeftArrow(n);
    DrawRightArrow(n);
    graph::Line(X1, Y2 - 14, X2, Y2 - 14);
    graph::Line(X1 + 18, Y2 - 14, X1 + 18, Y2);
    graph::Line(X2 - 36, Y2 - 14, X2 - 36, Y2);
    graph::Line(X2 - 18, Y2 - 14, X2 - 18, Y2);
  }
  if (t.HasVScroll[n] != 0 || t.HasHScroll[n] != 0) DrawSizeBox(n);
}

void DrawTitleBar(int16_t n, int16_t c) {
  if (n < 1 || n > 9) BadWindowNumber();
  const WindowTableRecord& t = Win;
  const int X1 = t.X1[n], Y1 = t.Y1[n], X2 = t.X2[n];
  graph::SetColor(c);
  for (int i = 0; i <= 4; ++i) graph::Line(X1 + 1, Y1 + 5 + 2 * i, X2 - 1, Y1 + 5 + 2 * i);
  // With stripe colour 0 the box outlines take the fill colour too, so the boxes vanish together
  // with the stripes.
  graph::SetColor(c == 0 ? 0 : 15);
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::Bar(X1 + 8, Y1 + 5, X1 + 18, Y1 + 12);
  graph::Rectangle(X1 + 8, Y1 + 5, X1 + 18, Y1 + 13);
  if (n == 1) {
    graph::Bar(X2 - 18, Y1 + 5, X2 - 8, Y1 + 12);
    graph::Rectangle(X2 - 18, Y1 + 5, X2 - 8, Y1 + 13);
    graph::Line(X2 - 18, Y1 + 9, X2 - 12, Y1 + 9);
    graph::Line(X2 - 12, Y1 + 5, X2 - 12, Y1 + 9);
  }
  graph::SetColor(15);
  graph::Line(X1, Y1 + 18, X2, Y1 + 18);
  // Counts one blank cell on each side of the text, so 2 means an empty title and the stripes run
  // through.
  const int len = static_cast<int>(t.Title[n].size()) + 2;
  if (len == 2) return;
  const int room = X2 - X1 - 40;  // pixels between X1 + 20 and X2 - 20
  const int cells = RoundHalfAway(room / 8.0);
  graph::SetFillStyle(graph::SolidFill, t.TitleBackColor[n]);
  // With X1 = 100 and X2 = 400, room is 260 and cells is 33. A title of 10 characters gives len 12
  // and pad 82, so the plate spans x 202 to 298 and the text starts at 210. The strict comparison
  // keeps pad positive even when cells was rounded up.
  if (len < cells) {
    const int pad = RoundHalfAway((room - 8 * len) / 2.0);
    graph::Bar(X1 + 20 + pad, Y1 + 1, X2 - 20 - pad, Y1 + 17);
    graph::SetColor(t.TitleTextColor[n]);
    graph::OutTextXY(X1 + 28 + pad, Y1 + 5, t.Title[n]);
  } else {
    // A title that does not fit gets the full plate without text.
    graph::Bar(X1 + 20, Y1 + 1, X2 - 20, Y1 + 17);
  }
}

void DrawThumb(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  graph::SetColor(15);
  graph::SetLineStyle(graph::SolidLn, 0, 0);
  graph::Rectangle(x1, y1, x2, y2);
  graph::Rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::Bar(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
}

void DragVThumb(int16_t n, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (n < 1 || n > 9) BadWindowNumber();
  const int top = Win.Y1[n] + 34;     // below the up button
  const int bottom = Win.Y2[n] - 30;  // above the down button
  StartDrag(x1, y1, x2, y2);
  while (Manager.ButtonHeld != 0) {
    int16_t dx = 0, d = 0;
    ReadDragStep(Manager.ButtonHeld, dx, d);
    if (d == 0) continue;
    if (y1 + d >= top && y2 + d <= bottom) {
      MoveThumb(x1, y1, x2, y2, x1, S(y1 + d), x2, S(y2 + d));
      continue;
    }
    // Here the step would leave the bar, so the thumb is put flush with the end it would pass, at
    // its fixed height of 10. With top = 134, a thumb at 140 to 150 and d = -10, it lands on 134
    // to 144.
    int16_t ny1 = y1, ny2 = y2;
    if (ny1 + d < top) {
      ny1 = S(top);
      ny2 = S(top + 10);
    }
    if (ny2 + d > bottom) {
      ny1 = S(bottom - 10);
      ny2 = S(bottom);
    }
    MoveThumb(x1, y1, x2, y2, x1, ny1, x2, ny2);
  }
  EndDrag(x1, y1, x2, y2);
  Win.VThumb[n].y1 = y1;
  Win.VThumb[n].y2 = y2;
}

void DragHThumb(int16_t n, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (n < 1 || n > 9) BadWindowNumber();
  const int left = Win.X1[n] + 20;   // right of the left button
  const int right = Win.X2[n] - 38;  // left of the right button
  StartDrag(x1, y1, x2, y2);
  while (Manager.ButtonHeld != 0) {
    int16_t d = 0, dy = 0;
    ReadDragStep(Manager.ButtonHeld, d, dy);
    if (d == 0) continue;
    if (x1 + d >= left && x2 + d <= right) {
      MoveThumb(x1, y1, x2, y2, S(x1 + d), y1, S(x2 + d), y2);
      continue;
    }
    // The same clamping along x with a fixed width of 14: with right = 362, a thumb at 340 to 354
    // and d = 20 ends at 348 to 362.
    int16_t nx1 = x1, nx2 = x2;
    if (nx1 + d < left) {
      nx1 = S(left);
      nx2 = S(left + 14);
    }
    if (nx2 + d > right) {
      nx1 = S(right - 14);
      nx2 = S(right);
    }
    MoveThumb(x1, y1, x2, y2, nx1, y1, nx2, y2);
  }
  EndDrag(x1, y1, x2, y2);
  Win.HThumb[n].x1 = x1;
  Win.HThumb[n].x2 = x2;
}

}  // namespace winmgr
