/*
 * Works on Win.OpenStack, whose entries 1 to OpenCount run from the bottom window to the top one.
 * RaiseWindow and WindowsAbove take their window from Manager.RaiseTarget, which must be set
 * first. Raising changes only the table, not the screen.
 */
#include "winmgr/stacking.h"

#include "winmgr/frames.h"
#include "winmgr/manager_state.h"

namespace winmgr {

namespace {

// First position of n in OpenStack[1..OpenCount], 0 when it is not there.
int16_t StackPosition(int16_t n) {
  for (int16_t i = 1; i <= Win.OpenCount && i < kWindowSlots; ++i) {
    if (Win.OpenStack[i] == n) return i;
  }
  return 0;
}

bool Listed(const int16_t list[kWindowSlots], int16_t count, int16_t n) {
  for (int16_t i = 1; i <= count; ++i) {
    if (list[i] == n) return true;
  }
  return false;
}

// The spans [a1, a2 + 5] and [b1, b2 + 5] meet, tested from the one that starts first.
bool SpansMeet(int a1, int a2, int b1, int b2) {
  // With a from 8 to 50, a span starting at 55 still meets it and one starting at 56 does not.
  if (a1 <= b1) return b1 <= a2 + 5;
  return a1 <= b2 + 5;
}

}  // namespace

void RedrawTopTitle(int16_t c) {
  if (Win.OpenCount > 0) DrawTitleBar(Win.OpenStack[Win.OpenCount], c);
}

void WindowAtPoint(uint16_t x, uint16_t y, int16_t& w) {
  const auto sx = static_cast<int16_t>(x);
  const auto sy = static_cast<int16_t>(y);
  w = Win.ActiveWindow;
  for (int16_t i = Win.OpenCount; i >= 1; --i) {
    const int16_t n = Win.OpenStack[i];
    if (Win.X1[n] <= sx && sx <= Win.X2[n] && Win.Y1[n] <= sy && sy <= Win.Y2[n]) {
      w = n;
      return;
    }
  }
}

void RaiseWindow() {
  const int16_t p = StackPosition(Manager.RaiseTarget);
  if (p == 0) return;
  // Closes the gap from below, keeping the others in order: 3, 1, 5 with target 3 becomes 1, 5, 3.
  for (int16_t i = p; i < Win.OpenCount; ++i) Win.OpenStack[i] = Win.OpenStack[i + 1];
  Win.OpenStack[Win.OpenCount] = Manager.RaiseTarget;
}

bool WindowsOverlap(int16_t a, int16_t b) {
  const WindowTableRecord& t = Win;
  return SpansMeet(t.X1[a], t.X2[a], t.X1[b], t.X2[b]) &&
         SpansMeet(t.Y1[a], t.Y2[a], t.Y1[b], t.Y2[b]);
}

void WindowsAbove(int16_t list[kWindowSlots], int16_t& count) {
  for (int i = 0; i < kWindowSlots; ++i) list[i] = 0;
  count = 0;
  int16_t p = StackPosition(Manager.RaiseTarget);
  if (p == 0) return;
  int16_t cur = Manager.RaiseTarget;
  int16_t k = 0;
  for (;;) {
    // The list is also the work queue: k is the entry whose own overlaps are searched next. Listed
    // admits a window only once, so the search ends.
    for (int16_t j = p + 1; j <= Win.OpenCount; ++j) {
      const int16_t w = Win.OpenStack[j];
      if (WindowsOverlap(cur, w) && !Listed(list, count, w)) list[++count] = w;
    }
    ++k;
    if (k > count) break;
    cur = list[k];
    p = StackPosition(cur);
  }
  int16_t ordered[kWindowSlots] = {};
  int16_t m = 0;
  // Windows were found in search order, so the stack is walked from the top to sort them. If 2
  // covers 1 and 3 covers 2, the search for 1 finds 2, 3 and the result is 3, 2.
  for (int16_t i = Win.OpenCount; i >= 1; --i) {
    if (Listed(list, count, Win.OpenStack[i])) ordered[++m] = Win.OpenStack[i];
  }
  for (int16_t i = 1; i <= count; ++i) list[i] = ordered[i];
}

}  // namespace winmgr
