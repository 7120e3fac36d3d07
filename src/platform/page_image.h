// The visible page as pixels: what every backend presents (with the mouse pointer drawn over it),
// the runner's shots and the result card's picture.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

constexpr int kPointerWidth = 11;
constexpr int kPointerHeight = 16;

// The visible page of display memory, 640x350, in the colours of the current palette, as
// 0xAARRGGBB.
void RenderVisiblePage(uint32_t* argb);

// Rows [first, end) of the visible page, 640 pixels a row, the row y at pixels + 640 * y, in
// the given colours of the sixteen (any pixel format).
void RenderVisibleRows(uint32_t* pixels, int first, int end, const uint32_t* palette);

// The colours of a rendering: the current palette's sixteen, and the pointer's two, as pixel
// values of the target's format.
struct PictureColors {
  uint32_t palette[16] = {};
  uint32_t black = 0, white = 0;
};

// The palette's colours and the pointer's as 0xAARRGGBB.
PictureColors ArgbColors();

// Page rows [first, end) of the visible page with the pointer (when shown) at page pixel
// (pointer_x, pointer_y), every page pixel repeated as a kx-by-ky block, in one pass: 640*kx
// pixels a row, (end - first)*ky rows pitch bytes apart, the first at pixels.
void RenderVisiblePageScaled(void* pixels, int pitch, int kx, int ky, int first, int end,
                             const PictureColors& colors, bool pointer, int pointer_x,
                             int pointer_y);

// One output row of a smooth vertical fit: source rows top and top + 1 weighted
// (128 - weight) : weight, each byte of a pixel rounded down.
struct FitRow {
  int top = 0;
  int weight = 0;  // 0..127
};
// The rows of fitting `rows` source rows to out_h output rows, each output row's centre placed
// on the source in 16.16 fixed point, the rows beyond the outer centres repeating the edge:
// SDL's linear scaler takes the same rows and weights.
std::vector<FitRow> VerticalFit(int rows, int out_h);

// Output rows [first, end) of the visible page with the pointer, each page pixel repeated kx
// times across and ky times down, then fitted down by `fit` (from VerticalFit(350 * ky, …)):
// 640 * kx pixels a row, rows pitch bytes apart, the row `first` at pixels.
void RenderVisiblePageFitted(void* pixels, int pitch, int kx, int ky,
                             const std::vector<FitRow>& fit, int first, int end,
                             const PictureColors& colors, bool pointer, int pointer_x,
                             int pointer_y);
// The output rows [first, end) of such a fit that show anything of page rows
// [page_first, page_end) (first == end: none).
void FittedRowsShowing(const std::vector<FitRow>& fit, int ky, int page_first, int page_end,
                       int& first, int& end);

// Which rows of the visible page changed since the previous look: a present redraws those alone.
class PageChanges {
 public:
  // Page rows [first, end) hold every row that differs from the previous call's (first == end:
  // none); all of them at the first call, after Forget, or when the palette or the visible page
  // changed.
  void Take(int& first, int& end);
  void Forget() { known_ = false; }

 private:
  std::vector<uint8_t> planes_;  // the visible page's planes as last taken
  uint8_t palette_[16] = {};
  int page_ = 0;
  bool known_ = false;
};

// The arrow pointer, 0xAARRGGBB, with its tip at page pixel (x, y), clipped to the 640x350
// picture.
void DrawPointer(uint32_t* argb, int x, int y);

// The visible page in the palette's colours, 640 x 350 as the adapter holds it, 3 bytes a pixel.
std::vector<uint8_t> VisiblePageRgb();
// The same page as a 4:3 monitor shows it, 640 x 480: each row is the area-weighted mix of the
// adapter rows it covers, so that no row is doubled more than another.
constexpr int kCardWidth = 640;
constexpr int kCardHeight = 480;
std::vector<uint8_t> VisiblePageRgb43();

}  // namespace platform
