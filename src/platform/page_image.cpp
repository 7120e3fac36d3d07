/*
 * Turns the visible page, stored as four bit planes, into 32-bit pixels through a sixteen-colour
 * palette: at page size, enlarged by whole factors, or fitted to a height by blending neighbouring
 * rows. Page rows go through PageRow, which picks a vector or a table converter at run time; the
 * scaling renderers paint the pointer into a row before enlarging it. VerticalFit computes the fit
 * that RenderVisiblePageFitted draws and FittedRowsShowing searches, so both need the same fit and
 * ky. PageChanges::Take narrows a redraw to the rows that changed since its last call.
 */
#include "platform/page_image.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/display.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
// The shuffled converter relies on the target attribute and __builtin_cpu_supports, hence the
// compiler test beside the processor test.
#define FISHERY_X86_SHUFFLE 1
#include <tmmintrin.h>
#endif

namespace platform {

namespace {

constexpr int kRowBytes = kScreenWidth / 8;

// Two neighbouring pixels' colours by their colour numbers (the left one in the low nibble), as
// they lie in memory: the left pixel first.
struct PixelPairs {
  uint64_t pair[256] = {};
  explicit PixelPairs(const uint32_t* colors) {
    for (unsigned v = 0; v < 256; ++v) {
      const uint32_t two[2] = {colors[v & 15u], colors[v >> 4]};
      // Copying the bytes, rather than shifting two colours together, keeps the left pixel first
      // in memory on either byte order.
      std::memcpy(&pair[v], two, sizeof two);
    }
  }
};

// A plane byte's eight bits as the low bits of eight nibbles, the leftmost pixel lowest.
struct BitSpread {
  uint32_t nibbles[256] = {};
  constexpr BitSpread() {
    for (unsigned b = 0; b < 256; ++b) {
      for (unsigned pixel = 0; pixel < 8; ++pixel) {
        // Bit 7 is the leftmost pixel and goes to nibble 0: 0x80 becomes 0x00000001 and 0x01
        // becomes 0x10000000.
        nibbles[b] |= ((b >> (7 - pixel)) & 1u) << (4 * pixel);
      }
    }
  }
};
constexpr BitSpread kSpread;

// The four planes of the visible page's row y.
struct PlaneRow {
  const uint8_t* plane[4] = {};
  explicit PlaneRow(int y) {
    const DisplayMemory& d = Display;
    // Any nonzero page number selects page 1, so the index stays within the two pages; Take maps
    // it the same way.
    const int page = d.visual_page == 0 ? 0 : 1;
    for (int p = 0; p < 4; ++p) plane[p] = d.planes[page][p] + y * kRowBytes;
  }
};

void PageRowPlain(const PlaneRow& row, const PixelPairs& pairs, uint32_t* out) {
  const uint8_t *p0 = row.plane[0], *p1 = row.plane[1], *p2 = row.plane[2], *p3 = row.plane[3];
  const uint32_t* spread = kSpread.nibbles;
  for (int offset = 0; offset < kRowBytes; ++offset, out += 8) {
    // Each spread nibble holds only 0 or 1, so shifting by the plane number stays inside the
    // nibble. If only planes 0 and 2 have bit 7 set, the lowest nibble is 1 | 4 = 5, the leftmost
    // pixel's colour number.
    const uint32_t numbers = spread[p0[offset]] | spread[p1[offset]] << 1 |
                             spread[p2[offset]] << 2 | spread[p3[offset]] << 3;
    const uint64_t eight[4] = {pairs.pair[numbers & 0xFFu], pairs.pair[(numbers >> 8) & 0xFFu],
                               pairs.pair[(numbers >> 16) & 0xFFu], pairs.pair[numbers >> 24]};
    std::memcpy(out, eight, sizeof eight);
  }
}

#if defined(FISHERY_X86_SHUFFLE)
// Sixteen pixels at a time: each plane's two bytes spread over sixteen bytes, one a pixel, the
// colour numbers gathered from them, and each byte of the colours looked up by number.
__attribute__((target("ssse3"))) void PageRowShuffled(const PlaneRow& row, const uint32_t* colors,
                                                      uint32_t* out) {
  alignas(16) uint8_t channel[4][16] = {};
  for (int c = 0; c < 16; ++c) {
    // Splits the palette by byte: channel[k][c] is byte k of colour c. A byte shuffle looks up
    // sixteen 8-bit entries, so a 32-bit colour takes four lookups.
    for (int k = 0; k < 4; ++k) channel[k][c] = static_cast<uint8_t>(colors[c] >> (8 * k));
  }
  const __m128i t0 = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[0]));
  const __m128i t1 = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[1]));
  const __m128i t2 = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[2]));
  const __m128i t3 = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[3]));
  // The arguments run from the highest byte down, so byte 0 tests 0x80, the leftmost pixel. The
  // spread mask below likewise puts the first plane byte in the low eight positions and the second
  // in the high eight.
  const __m128i bit = _mm_set_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m128i spread = _mm_set_epi8(1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i one = _mm_set1_epi8(1);
  for (int offset = 0; offset < kRowBytes; offset += 2, out += 16) {
    __m128i numbers = _mm_setzero_si128();
    for (int p = 0; p < 4; ++p) {
      uint16_t two = 0;
      std::memcpy(&two, row.plane[p] + offset, sizeof two);
      const __m128i bits = _mm_and_si128(_mm_shuffle_epi8(_mm_cvtsi32_si128(two), spread), bit);
      // The unsigned minimum turns any surviving bit into 1; a signed one would take 0x80 for a
      // negative number. Bytes of 0 or 1 shifted by at most 3 do not spill into their neighbours,
      // although the shift works on 16-bit lanes.
      numbers = _mm_or_si128(numbers, _mm_slli_epi16(_mm_min_epu8(bits, one), p));
    }
    const __m128i c0 = _mm_shuffle_epi8(t0, numbers), c1 = _mm_shuffle_epi8(t1, numbers);
    const __m128i c2 = _mm_shuffle_epi8(t2, numbers), c3 = _mm_shuffle_epi8(t3, numbers);
    // Two rounds of interleaving rebuild whole pixels: first bytes 0 with 1 and 2 with 3, then
    // those pairs, giving bytes 0, 1, 2, 3 of each pixel in memory order, which is a little-endian
    // 32-bit colour.
    const __m128i lo01 = _mm_unpacklo_epi8(c0, c1), hi01 = _mm_unpackhi_epi8(c0, c1);
    const __m128i lo23 = _mm_unpacklo_epi8(c2, c3), hi23 = _mm_unpackhi_epi8(c2, c3);
    auto* const o = reinterpret_cast<__m128i*>(out);
    // Unaligned stores, since the caller's row need not start on a 16-byte boundary.
    _mm_storeu_si128(o, _mm_unpacklo_epi16(lo01, lo23));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(lo01, lo23));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(hi01, hi23));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(hi01, hi23));
  }
}

// PageRowShuffled may run only after this returns true: it is compiled for SSSE3 even when the
// rest of the program is not. The processor is asked once and the answer kept.
bool HaveShuffle() {
  static const bool have = __builtin_cpu_supports("ssse3") != 0;
  return have;
}
#endif

// The colours of a conversion, in both forms the converters take.
struct RowColors {
  // Borrowed, not copied: the palette must outlive this object. The renderers build one per call,
  // so the 256-entry pair table is not rebuilt for each row.
  const uint32_t* colors;
  PixelPairs pairs;
  explicit RowColors(const uint32_t* c) : colors(c), pairs(c) {}
};

// One row of the visible page in the given colours, 640 pixels.
void PageRow(int y, const RowColors& colors, uint32_t* out) {
  const PlaneRow row(y);
#if defined(FISHERY_X86_SHUFFLE)
  if (HaveShuffle()) return PageRowShuffled(row, colors.colors, out);
#endif
  PageRowPlain(row, colors.pairs, out);
}

// B outline, W body, space transparent.
const char* const kArrow[kPointerHeight] = {
    "B          ",  //
    "BB         ",  //
    "BWB        ",  //
    "BWWB       ",  //
    "BWWWB      ",  //
    "BWWWWB     ",  //
    "BWWWWWB    ",  //
    "BWWWWWWB   ",  //
    "BWWWWWWWB  ",  //
    "BWWWWWWWWB ",  //
    "BWWWWWBBBBB",  //
    "BWWBWWB    ",  //
    "BWB BWWB   ",  //
    "BB  BWWB   ",  //
    "B    BWWB  ",  //
    "     BBBB  ",  //
};

// Paints the pointer's part of page row y, if it has one. The tip is the arrow's top left corner;
// columns beyond either screen edge are skipped, so x may be negative or past the right edge.
void PointerRow(uint32_t* row, int y, int x, int tip_y, uint32_t black, uint32_t white) {
  const int r = y - tip_y;
  if (r < 0 || r >= kPointerHeight) return;
  for (int col = 0; col < kPointerWidth; ++col) {
    const int px = x + col;
    if (px < 0 || px >= kScreenWidth) continue;
    const char c = kArrow[r][col];
    if (c != ' ') row[px] = c == 'B' ? black : white;
  }
}

}  // namespace

PictureColors ArgbColors() {
  PictureColors c;
  for (int i = 0; i < 16; ++i) {
    c.palette[i] = 0xFF000000u | EgaColorRgb(Display.palette[i]);
  }
  c.black = 0xFF000000u;
  c.white = 0xFFFFFFFFu;
  return c;
}

void RenderVisiblePage(uint32_t* argb) {
  RenderVisibleRows(argb, 0, kScreenHeight, ArgbColors().palette);
}

// The buffer starts at page row 0 whatever first is, so a partial redraw lands in its place in a
// full-page image. The scaled and fitted renderers instead start their buffer at row first.
void RenderVisibleRows(uint32_t* pixels, int first, int end, const uint32_t* palette) {
  const RowColors pairs(palette);
  for (int y = std::max(first, 0); y < std::min(end, kScreenHeight); ++y) {
    PageRow(y, pairs, pixels + y * kScreenWidth);
  }
}

void RenderVisiblePageScaled(void* pixels, int pitch, int kx, int ky, int first, int end,
                             const PictureColors& colors, bool pointer, int pointer_x,
                             int pointer_y) {
  uint32_t line[kScreenWidth] = {};
  const size_t row_bytes = static_cast<size_t>(kScreenWidth) * kx * 4;
  auto* const base = static_cast<uint8_t*>(pixels);
  const RowColors pairs(colors.palette);
  first = std::max(first, 0);
  for (int y = first; y < std::min(end, kScreenHeight); ++y) {
    // Output rows count from the clamped first: with first 10 and ky 2, page row 12 fills output
    // rows 4 and 5. The pitch is in bytes.
    const size_t top = static_cast<size_t>(y - first) * ky;
    auto* const out = reinterpret_cast<uint32_t*>(base + top * pitch);
    // Without widening, the row is converted straight into the output; otherwise it is built in
    // line and then spread out.
    uint32_t* const row = kx == 1 ? out : line;
    PageRow(y, pairs, row);
    if (pointer) PointerRow(row, y, pointer_x, pointer_y, colors.black, colors.white);
    if (kx > 1) {
      uint32_t* o = out;
      for (const uint32_t c : line) {
        for (int k = 0; k < kx; ++k) *o++ = c;
      }
    }
    // The row is converted once and copied for the other ky - 1 rows; only its pixels are copied,
    // so padding within the pitch is left alone.
    for (int r = 1; r < ky; ++r) std::memcpy(base + (top + r) * pitch, out, row_bytes);
  }
}

namespace {

// Each pixel of a row repeated kx times.
void Widen(const uint32_t* line, int kx, uint32_t* out) {
  if (kx == 1) {
    std::memcpy(out, line, sizeof(uint32_t) * kScreenWidth);
    return;
  }
  for (int x = 0; x < kScreenWidth; ++x) {
    for (int k = 0; k < kx; ++k) *out++ = line[x];
  }
}

// Each byte of the pixels weighted (128 - w) : w between rows a and b, rounded down.
void BlendRows(const uint32_t* a, const uint32_t* b, int w, uint32_t* out) {
  // The weights add up to 128, so the shift by 7 divides exactly by their sum: bytes 200 and 100
  // with w 32 give (200 * 96 + 100 * 32) >> 7 = 175. Both loops round alike, and the second takes
  // whatever pixels the first leaves.
  int x = 0;
#if defined(__SSE2__)
  const __m128i wa = _mm_set1_epi16(static_cast<int16_t>(128 - w));
  const __m128i wb = _mm_set1_epi16(static_cast<int16_t>(w));
  const __m128i zero = _mm_setzero_si128();
  for (; x + 4 <= kScreenWidth; x += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    // Rows of one colour are most of a page.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(pa, pb)) == 0xFFFF) {
      // Equal pixels blend to themselves, so copying them gives the same result as the arithmetic.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), pa);
      continue;
    }
    const __m128i lo =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb)),
                       7);
    const __m128i hi =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb)),
                       7);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
  }
#endif
  const auto ua = static_cast<uint32_t>(128 - w), ub = static_cast<uint32_t>(w);
  for (; x < kScreenWidth; ++x) {
    const uint32_t pa = a[x], pb = b[x];
    if (pa == pb) {
      out[x] = pa;
      continue;
    }
    // Two bytes at a time in 16-bit lanes: 255 * 128 fits.
    const uint32_t even = (((pa & 0x00FF00FFu) * ua + (pb & 0x00FF00FFu) * ub) >> 7) & 0x00FF00FFu;
    const uint32_t odd =
        ((((pa >> 8) & 0x00FF00FFu) * ua + ((pb >> 8) & 0x00FF00FFu) * ub) >> 7) & 0x00FF00FFu;
    // The masks after the shift drop the bits of the upper lane that slid into the lower one.
    out[x] = even | odd << 8;
  }
}

// The page rows an output row of a fit takes: a, and b blended in by weight (b == a: none).
struct FitSource {
  int a = 0, b = 0, weight = 0;
  // The fit counts rows of the page enlarged ky times. With ky 2, row 4 and the next both lie in
  // page row 2, so there is nothing to blend; row 5 and the next give page rows 2 and 3. Thus b is
  // a or a + 1.
  FitSource(const FitRow& f, int ky) {
    const int source_rows = kScreenHeight * ky;
    a = f.top / ky;
    b = f.weight == 0 ? a : std::min(f.top + 1, source_rows - 1) / ky;
    weight = a == b ? 0 : f.weight;
  }
};

}  // namespace

// Maps each output row to a source row and a weight in 128ths for the row below it. For 350 rows
// to 700, the step is half a row and positions run -0.25, 0.25, 0.75: row 0 alone, then row 0 with
// weights 32 and 96. A size of zero or less gives an empty fit.
std::vector<FitRow> VerticalFit(int rows, int out_h) {
  std::vector<FitRow> fit;
  if (rows <= 0 || out_h <= 0) return fit;
  fit.resize(static_cast<size_t>(out_h));
  // 16.16 fixed point: the source position of each output row's centre, less half a row.
  const int64_t step = (static_cast<int64_t>(rows) << 16) / out_h;
  int64_t position = (step + 1) / 2 - 0x8000;
  for (FitRow& row : fit) {
    const int64_t top = position >> 16;
    // Here a neighbour is lacking on one side, so the edge row is used unblended. This also covers
    // a source of one row.
    if (position < 0 || top > rows - 2) {  // beyond the first or last row's centre
      row.top = position < 0 ? 0 : rows - 1;
      row.weight = 0;
    } else {
      row.top = static_cast<int>(top);
      // The top seven bits of the fraction, so 0 to 127: the lower row never gets the full weight.
      row.weight = static_cast<int>((position >> 9) & 127);
    }
    position += step;
  }
  return fit;
}

void RenderVisiblePageFitted(void* pixels, int pitch, int kx, int ky,
                             const std::vector<FitRow>& fit, int first, int end,
                             const PictureColors& colors, bool pointer, int pointer_x,
                             int pointer_y) {
  const RowColors pairs(colors.palette);
  // The page rows last converted, by the parity of their number: a blend takes two neighbours.
  uint32_t lines[2][kScreenWidth] = {};
  // The page row each buffer holds, -1 for none. Neighbouring rows differ in parity, so fetching
  // the lower row of a blend cannot overwrite the upper one, and the next output rows can often
  // reuse both.
  int held[2] = {-1, -1};
  auto line = [&](int y) -> const uint32_t* {
    uint32_t* const l = lines[y & 1];
    if (held[y & 1] != y) {
      PageRow(y, pairs, l);
      // Painted before blending, so the pointer is scaled and smoothed like the page under it.
      if (pointer) PointerRow(l, y, pointer_x, pointer_y, colors.black, colors.white);
      held[y & 1] = y;
    }
    return l;
  };
  uint32_t blend[kScreenWidth] = {};
  auto* const base = static_cast<uint8_t*>(pixels);
  const size_t row_bytes = sizeof(uint32_t) * kScreenWidth * static_cast<size_t>(kx);
  const int rows = static_cast<int>(fit.size());
  const int source_rows = kScreenHeight * ky;
  first = std::max(first, 0);
  int previous_a = -1, previous_b = -1, previous_weight = -1;
  for (int y = first; y < std::min(end, rows); ++y) {
    const FitRow& f = fit[static_cast<size_t>(y)];
    if (f.top < 0 || f.top >= source_rows) continue;
    const FitSource s(f, ky);
    auto* const out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y - first) * pitch);
    // Output rows with the same sources and weight are identical, so the one above is copied. The
    // -1 start values match no source, so the first row drawn never reads ahead of the buffer.
    if (s.a == previous_a && s.b == previous_b && s.weight == previous_weight) {
      std::memcpy(out, base + static_cast<size_t>(y - first - 1) * pitch, row_bytes);
      continue;
    }
    previous_a = s.a;
    previous_b = s.b;
    previous_weight = s.weight;
    if (s.weight == 0) {
      Widen(line(s.a), kx, out);
      continue;
    }
    const uint32_t* const upper = line(s.a);
    const uint32_t* const lower = line(s.b);
    BlendRows(upper, lower, s.weight, kx == 1 ? out : blend);
    if (kx > 1) Widen(blend, kx, out);
  }
}

// Finds the half-open range of output rows to redraw when page rows [page_first, page_end) change;
// 0, 0 means none. Blended rows count for both of their sources: at twice the height with ky 1,
// page row 1 alone gives [1, 5).
void FittedRowsShowing(const std::vector<FitRow>& fit, int ky, int page_first, int page_end,
                       int& first, int& end) {
  first = end = 0;
  if (page_first >= page_end || ky <= 0) return;
  const int source_rows = kScreenHeight * ky;
  // The fit runs down the page: the rows showing a band are one run of rows.
  bool found = false;
  for (int y = 0; y < static_cast<int>(fit.size()); ++y) {
    const FitRow& f = fit[static_cast<size_t>(y)];
    if (f.top < 0 || f.top >= source_rows) continue;
    const FitSource s(f, ky);
    if (std::max(s.a, s.b) < page_first || std::min(s.a, s.b) >= page_end) continue;
    if (!found) first = y;
    found = true;
    end = y + 1;
  }
}

// Returns the half-open range from the first to the last changed row and remembers the page as it
// is now, so the caller has to draw that range: the next call will not report it again. Changes in
// rows 10 and 20 give [10, 21), unchanged rows between included; no change gives an empty range.
// The pointer is not compared.
void PageChanges::Take(int& first, int& end) {
  const DisplayMemory& d = Display;
  const int page = d.visual_page == 0 ? 0 : 1;
  const size_t plane_bytes = static_cast<size_t>(kPlaneBytes);
  // Another page or palette can alter every row, and before the first call there is no copy to
  // compare with. The row comparison below runs only when this is false, so planes_ already has
  // its size.
  const bool all =
      !known_ || page != page_ || std::memcmp(palette_, d.palette, sizeof palette_) != 0;
  auto row_differs = [&](int y) {
    for (int p = 0; p < kPlanes; ++p) {
      const size_t at = p * plane_bytes + static_cast<size_t>(y) * kRowBytes;
      if (std::memcmp(planes_.data() + at, d.planes[page][p] + y * kRowBytes, kRowBytes) != 0) {
        return true;
      }
    }
    return false;
  };
  first = 0;
  end = kScreenHeight;
  if (!all) {
    while (first < end && !row_differs(first)) ++first;
    while (end > first && !row_differs(end - 1)) --end;
  }
  planes_.resize(kPlanes * plane_bytes);
  for (int p = 0; p < kPlanes; ++p) {
    // Rows outside the range already equal the copy, so copying the range alone brings it up to
    // date.
    std::memcpy(planes_.data() + p * plane_bytes + static_cast<size_t>(first) * kRowBytes,
                d.planes[page][p] + first * kRowBytes,
                static_cast<size_t>(end - first) * kRowBytes);
  }
  std::memcpy(palette_, d.palette, sizeof palette_);
  page_ = page;
  known_ = true;
}

void DrawPointer(uint32_t* argb, int x, int y) {
  // Starting at row 0 at the earliest keeps the row address inside the image when the pointer is
  // partly above it.
  for (int py = std::max(0, y); py < kScreenHeight && py < y + kPointerHeight; ++py) {
    PointerRow(argb + py * kScreenWidth, py, x, y, 0xFF000000u, 0xFFFFFFFFu);
  }
}

// Three bytes a pixel in the order red, green, blue, rows from the top without padding; the alpha
// byte is dropped.
std::vector<uint8_t> VisiblePageRgb() {
  std::vector<uint32_t> argb(static_cast<size_t>(kScreenWidth) * kScreenHeight);
  RenderVisiblePage(argb.data());
  std::vector<uint8_t> rgb(argb.size() * 3);
  size_t i = 0;
  for (const uint32_t c : argb) {
    rgb[i++] = static_cast<uint8_t>(c >> 16);
    rgb[i++] = static_cast<uint8_t>(c >> 8);
    rgb[i++] = static_cast<uint8_t>(c);
  }
  return rgb;
}

std::vector<uint8_t> VisiblePageRgb43() {
  // Equal widths mean that only rows are resampled, and byte x of an output row comes from byte x
  // of the source rows.
  static_assert(kCardWidth == kScreenWidth);
  const std::vector<uint8_t> src = VisiblePageRgb();
  std::vector<uint8_t> out(static_cast<size_t>(kCardWidth) * kCardHeight * 3);
  const size_t row_bytes = static_cast<size_t>(kScreenWidth) * 3;
  // In units of 1 / kCardHeight of an adapter row, output row y covers
  // [y * kScreenHeight, (y + 1) * kScreenHeight) and adapter row r covers
  // [r * kCardHeight, (r + 1) * kCardHeight).
  for (int y = 0; y < kCardHeight; ++y) {
    const int from = y * kScreenHeight, to = (y + 1) * kScreenHeight;
    for (size_t x = 0; x < row_bytes; ++x) {
      int sum = 0;
      // Sums the overlapping source rows, each weighted by its overlap. With 3 source rows to 4
      // output rows, output row 1 covers [3, 6): one part of row 0, which ends at 4, and two parts
      // of row 1.
      for (int r = from / kCardHeight; r * kCardHeight < to && r < kScreenHeight; ++r) {
        const int lo = r * kCardHeight > from ? r * kCardHeight : from;
        const int hi = (r + 1) * kCardHeight < to ? (r + 1) * kCardHeight : to;
        sum += (hi - lo) * src[static_cast<size_t>(r) * row_bytes + x];
      }
      // The overlaps add up to kScreenHeight, hence the divisor; adding half of it first rounds to
      // the nearest value.
      out[static_cast<size_t>(y) * row_bytes + x] =
          static_cast<uint8_t>((sum + kScreenHeight / 2) / kScreenHeight);
    }
  }
  return out;
}

}  // namespace platform
