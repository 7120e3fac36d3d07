/*
 * Converts a view's place in its text to pixels on the scroll bars, and a dragged thumb back to
 * view steps. Painting and dragging both go through ThumbOffset, so they round alike. The Update
 * functions store no old pixels to erase: they work out the old thumb again from Win.PrevVPos and
 * Win.PrevHPos, which must still describe the previous view when they run. The figures come from
 * the shared Win table, indexed by window number.
 */
#include "content/scroll_bars.h"

#include "content/text_storage.h"
#include "platform/graph.h"
#include "winmgr/frames.h"
#include "winmgr/window_table.h"

namespace content {

namespace {

using winmgr::Win;

bool ValidWindow(int16_t w) {
  return w >= 1 && w < winmgr::kWindowSlots;
}

// Columns that fit between the left edge and the vertical bar, in whole cells.
int32_t HFitColumns(int16_t w) {
  return (Win.X2[w] - Win.X1[w] - VBarWidth(w) - 8) / 8;
}

void SetTrackFill() {
  graph::SetFillPattern(winmgr::TrackPattern, 15);
}

void SetPlainFill() {
  graph::SetFillStyle(graph::SolidFill, 0);
}

// The first test matters for text short enough to fit but scrolled down: its first lines are
// hidden, so the bar must stay in use.
bool VTextInView(int16_t w) {
  return Win.TopLine[w] <= 1 && Win.LineCount[w] <= VisibleRows(w);
}
bool HTextInView(int16_t w) {
  return Win.FirstColumn[w] <= 1 && Win.MaxLineLength[w] <= VisibleColumns(w);
}

// The smallest k >= 0 for which base + offset(p0 + sign * k) has passed target
// in the direction of sign. Bounded, so that a degenerate bar cannot hang the
// drag.
int16_t StepsPast(int32_t base, int32_t p0, int32_t sign, int32_t travel, int32_t range,
                  int32_t target) {
  // An empty range or travel pins the thumb to one place, so no step could move it.
  if (range <= 0 || travel <= 0) return 0;
  for (int32_t k = 0; k < INT16_MAX; ++k) {
    const int32_t edge = base + ThumbOffset(p0 + sign * k, travel, range);
    // With base 134, p0 10, travel 100 and range 50, a drag down to 160 takes 4 steps: 3 steps put
    // the edge exactly on 160, which is not yet past it, and 4 put it on 162.
    if (sign > 0 ? edge > target : edge < target) return static_cast<int16_t>(k);
  }
  return INT16_MAX;
}

}  // namespace

int16_t VTravel(int16_t w) {
  // At full travel the 11-pixel thumb, which starts at Y1 + 34, ends at Y2 - 30, one pixel inside
  // the track. A change to the thumb's size or start must change this number too.
  return static_cast<int16_t>(Win.Y2[w] - Win.Y1[w] - 74);
}
int16_t HTravel(int16_t w) {
  return static_cast<int16_t>(Win.X2[w] - Win.X1[w] - 72);
}

int16_t ThumbOffset(int32_t position, int32_t travel, int32_t range) {
  if (range == 0) return 0;
  const int32_t product = position * travel;
  // The fraction is cut, not rounded: position 7 of 30 over a travel of 100 gives 23.
  return static_cast<int16_t>(static_cast<double>(product) / static_cast<double>(range));
}

ThumbPlace VThumbPlace(int16_t w) {
  const int32_t line = Win.TopLine[w] + Win.SelLine[w] - 1;
  return ThumbPlace{line == 1 ? 0 : line, Win.LineCount[w]};
}

ThumbPlace PrevVThumbPlace(int16_t w) {
  // Line 1 is recognised only after a single step from it: the selection moving to row 2, or
  // the view moving a line under the selection on row 1; kept as it was designed otherwise.
  const int32_t prev = Win.PrevVPos[w];
  const bool from_line_1 = prev == 0 && (Win.SelLine[w] == 2 || Win.SelLine[w] == 1);
  const int32_t position = from_line_1 ? prev : prev + 1;
  return ThumbPlace{position, Win.LineCount[w]};
}

// With a longest line of 100 and 60 columns fitting, first column 11 gives 10 of 40, a quarter of
// the travel, and first column 41 gives 100 of 100.
ThumbPlace HThumbPlace(int16_t w, int16_t first_column) {
  const int32_t longest = Win.MaxLineLength[w];
  const int32_t fit = HFitColumns(w);
  // With the ends of all lines in view the thumb goes to the right end of its
  // travel.
  const int32_t position = longest <= first_column - 1 + fit ? longest : first_column - 1;
  const int32_t range = longest - fit < position ? longest : longest - fit;
  return ThumbPlace{position, range};
}

void PaintVTrack(int16_t w) {
  if (!ValidWindow(w)) return;
  // This is the opposite of VTextInView, so the pattern appears exactly when UpdateVThumb draws a
  // thumb; the two tests must stay alike.
  if (Win.TopLine[w] > 1 || Win.LineCount[w] > VisibleRows(w)) {
    SetTrackFill();
  } else {
    SetPlainFill();
  }
  // The thumb lies within this bar, so painting the track wipes it until UpdateVThumb draws it
  // again.
  graph::Bar(Win.X2[w] - 17, Win.Y1[w] + 33, Win.X2[w] - 1, Win.Y2[w] - 29);
}

void PaintHTrack(int16_t w) {
  if (!ValidWindow(w)) return;
  if (Win.FirstColumn[w] > 1 || Win.MaxLineLength[w] > VisibleColumns(w)) {
    SetTrackFill();
  } else {
    SetPlainFill();
  }
  graph::Bar(Win.X1[w] + 19, Win.Y2[w] - 13, Win.X2[w] - 37, Win.Y2[w] - 1);
}

void UpdateVThumb(int16_t w) {
  if (!ValidWindow(w) || VTextInView(w)) return;
  const int16_t travel = VTravel(w);
  const ThumbPlace now = VThumbPlace(w);
  const ThumbPlace before = PrevVThumbPlace(w);
  const int16_t old_offset = ThumbOffset(before.position, travel, before.range);
  const int16_t new_offset = ThumbOffset(now.position, travel, now.range);
  const int16_t x1 = Win.X2[w] - 16;
  const int16_t x2 = Win.X2[w] - 2;
  const int16_t top = Win.Y1[w] + 34;

  // The old place is filled first because the two places can overlap, and filling later would cut
  // into the new thumb.
  SetTrackFill();
  graph::Bar(x1, top + old_offset, x2, top + old_offset + 10);
  winmgr::DrawThumb(x1, top + new_offset, x2, top + new_offset + 10);
  Win.VThumb[w].y1 = static_cast<int16_t>(top + new_offset);
  Win.VThumb[w].y2 = static_cast<int16_t>(top + new_offset + 10);
}

void UpdateHThumb(int16_t w) {
  if (!ValidWindow(w) || HTextInView(w)) return;
  const int16_t travel = HTravel(w);
  const ThumbPlace now = HThumbPlace(w, Win.FirstColumn[w]);
  // PrevHPos is a first column counted from 1, unlike PrevVPos.
  const ThumbPlace before = HThumbPlace(w, Win.PrevHPos[w]);
  const int16_t old_offset = ThumbOffset(before.position, travel, before.range);
  const int16_t new_offset = ThumbOffset(now.position, travel, now.range);
  const int16_t y1 = Win.Y2[w] - 12;
  const int16_t y2 = Win.Y2[w] - 2;
  const int16_t left = Win.X1[w] + 20;

  SetTrackFill();
  graph::Bar(left + old_offset, y1, left + old_offset + 14, y2);
  winmgr::DrawThumb(left + new_offset, y1, left + new_offset + 14, y2);
  Win.HThumb[w].x1 = static_cast<int16_t>(left + new_offset);
  Win.HThumb[w].x2 = static_cast<int16_t>(left + new_offset + 14);
}

int16_t VThumbSteps(int16_t w, int16_t old_top, int16_t new_top) {
  if (!ValidWindow(w) || new_top == old_top) return 0;
  const int32_t p0 = Win.TopLine[w] + Win.SelLine[w] - 2;
  return StepsPast(Win.Y1[w] + 34, p0, new_top > old_top ? 1 : -1, VTravel(w), Win.LineCount[w],
                   new_top);
}

int16_t HThumbSteps(int16_t w, int16_t old_left, int16_t new_left) {
  if (!ValidWindow(w) || new_left == old_left) return 0;
  const int32_t longest = Win.MaxLineLength[w];
  const int32_t fit = HFitColumns(w);
  // When all columns fit, the difference would be zero or negative and StepsPast would return 0 at
  // once, so the full length is used.
  const int32_t range = longest > fit ? longest - fit : longest;
  return StepsPast(Win.X1[w] + 20, Win.FirstColumn[w] - 1, new_left > old_left ? 1 : -1, HTravel(w),
                   range, new_left);
}

}  // namespace content
