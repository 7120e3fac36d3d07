// The graphics library subset: every routine draws into page 0 of display memory, clipped to the
// screen, and leaves the adapter with all four planes enabled.
#include "platform/graph.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/display.h"
#include "platform/host.h"

namespace graph {

// The setters change this state and later drawing calls read it; what is already drawn stays as it
// is.
GraphState Graph;

namespace {

using platform::kBytesPerRow;
using platform::kPlanes;
using platform::kScreenHeight;
using platform::kScreenWidth;

// Drawing stays on page 0 even while SetVisualPage shows page 1.
constexpr int kDrawPage = 0;

uint8_t* PlaneRow(int plane, int y) {
  return &platform::Display.planes[kDrawPage][plane][y * kBytesPerRow];
}

// Floor division by 8 for possibly negative pixel x.
int ByteColumn(int x) {
  // The shift rounds down where a division would round towards zero: pixel -1 lies in column -1,
  // not in column 0.
  return x >> 3;
}

// Replaces the pixels selected by mask in one byte column of row y with the per-plane bytes.
// Column and row must be on the screen.
void BlendByte(int y, int column, uint8_t mask, const uint8_t values[kPlanes]) {
  const int offset = y * kBytesPerRow + column;
  for (int p = 0; p < kPlanes; ++p) {
    uint8_t& b = platform::Display.planes[kDrawPage][p][offset];
    b = static_cast<uint8_t>((b & ~mask) | (values[p] & mask));
  }
}

// The per-plane bytes that paint every pixel of a byte: set bits of pattern in color, clear
// bits in colour 0.
void PlaneValues(uint8_t pattern, int color, uint8_t values[kPlanes]) {
  for (int p = 0; p < kPlanes; ++p) values[p] = ((color >> p) & 1) != 0 ? pattern : 0;
}

// Paints pixels x1..x2 of row y with the per-plane bytes, whole bytes at a time in the middle.
void FillSpan(int y, int x1, int x2, const uint8_t values[kPlanes]) {
  if (y < 0 || y >= kScreenHeight) return;
  if (x1 > x2) std::swap(x1, x2);
  if (x1 < 0) x1 = 0;
  if (x2 >= kScreenWidth) x2 = kScreenWidth - 1;
  // A span wholly off one side ends up reversed by the clipping: -10..-5 becomes 0..-5 and is
  // dropped here.
  if (x1 > x2) return;
  const int c1 = x1 >> 3;
  const int c2 = x2 >> 3;
  // For pixels 3..20, left is 0x1F in column 0, right is 0xF8 in column 2, and column 1 is filled
  // whole.
  const uint8_t left = static_cast<uint8_t>(0xFF >> (x1 & 7));
  const uint8_t right = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
  // Within a single byte both edges apply at once; two separate blends would paint pixels outside
  // the span.
  if (c1 == c2) {
    BlendByte(y, c1, left & right, values);
    return;
  }
  BlendByte(y, c1, left, values);
  if (c2 - c1 > 1) {
    for (int p = 0; p < kPlanes; ++p) std::memset(PlaneRow(p, y) + c1 + 1, values[p], c2 - c1 - 1);
  }
  BlendByte(y, c2, right, values);
}

// Clips but does not call Finish, so that a line can plot many pixels and finish once.
void SetPixel(int x, int y, int color) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  uint8_t values[kPlanes] = {};
  PlaneValues(0xFF, color, values);
  BlendByte(y, x >> 3, static_cast<uint8_t>(0x80 >> (x & 7)), values);
}

// Ends a drawing routine: the library's normal adapter state and a picture to present.
void Finish() {
  // The drawing code writes the planes directly, whatever the map mask. The reset matters to a
  // later WriteByte, which would otherwise reach only the planes enabled before.
  platform::SetMapMask(0x0F);
  platform::MarkDisplayChanged();
}

uint16_t CurrentLinePattern() {
  switch (Graph.line_style) {
    case DashedLn:
      return kDashedPattern;
    case UserBitLn:
      return Graph.line_pattern;
    default:
      return 0xFFFF;
  }
}

// One Bresenham line, both ends included; thick lines add the two neighbours across the line.
// Always walked from the same end so that a line and its reverse paint the same pixels.
void DrawLine(int x1, int y1, int x2, int y2) {
  const int color = Graph.color;
  const bool thick = Graph.thickness == ThickWidth;
  const uint16_t pattern = CurrentLinePattern();
  int dx = std::abs(x2 - x1);
  int dy = std::abs(y2 - y1);
  const bool x_major = dx >= dy;

  // Solid horizontal and vertical lines need no stepping. A patterned one must take the general
  // path, because its pattern is counted from the starting end.
  if (pattern == 0xFFFF && (y1 == y2 || x1 == x2)) {
    uint8_t values[kPlanes] = {};
    PlaneValues(0xFF, color, values);
    if (y1 == y2) {
      for (int o = thick ? -1 : 0; o <= (thick ? 1 : 0); ++o) FillSpan(y1 + o, x1, x2, values);
      return;
    }
    if (y1 > y2) std::swap(y1, y2);
    // Starts at the top edge and stops at the bottom one, so far-off ends cost no steps; SetPixel
    // clips the sides.
    for (int y = y1 < 0 ? 0 : y1; y <= y2 && y < kScreenHeight; ++y) {
      for (int o = thick ? -1 : 0; o <= (thick ? 1 : 0); ++o) SetPixel(x1 + o, y, color);
    }
    return;
  }

  if ((x_major && x1 > x2) || (!x_major && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int sx = x2 >= x1 ? 1 : -1;
  const int sy = y2 >= y1 ? 1 : -1;
  const int steps = x_major ? dx : dy;
  // The error term tells when to step along the minor axis. From (0,0) to (4,2) it starts at 0 and
  // alternates with 4, giving (0,0), (1,0), (2,1), (3,1), (4,2); a tie at 0 stays on the row.
  int error = x_major ? 2 * dy - dx : 2 * dx - dy;
  int x = x1;
  int y = y1;
  for (int i = 0; i <= steps; ++i) {
    // The top bit belongs to the first pixel and the pattern repeats after 16 steps: 0xF8F8 paints
    // five pixels and skips three. Skipped pixels keep what was there.
    if ((pattern & (0x8000 >> (i & 15))) != 0) {
      SetPixel(x, y, color);
      if (thick) {
        if (x_major) {
          SetPixel(x, y - 1, color);
          SetPixel(x, y + 1, color);
        } else {
          SetPixel(x - 1, y, color);
          SetPixel(x + 1, y, color);
        }
      }
    }
    if (x_major) {
      x += sx;
      if (error > 0) {
        y += sy;
        error -= 2 * dx;
      }
      error += 2 * dy;
    } else {
      y += sy;
      if (error > 0) {
        x += sx;
        error -= 2 * dy;
      }
      error += 2 * dx;
    }
  }
}

// Finds the eight rows of a character; 'A', code 65, starts at byte 520. Codes from 128 up give
// null until a table is installed, and OutTextXY then leaves their cell blank.
const uint8_t* GlyphOf(unsigned char c) {
  if (c < 128) return &kLowGlyphs8x8[c * 8];
  if (Graph.high_glyphs == nullptr) return nullptr;
  return &Graph.high_glyphs[(c - 128) * 8];
}

// Shifts rows of pixels by `shift` (0 < shift < 8), the masks made once for every row of a
// blit: Run makes out[j] the 8 pixels starting `shift` pixels into in[j] for j < n, reading
// in[0..n]. Sixteen or eight bytes at a time: a word shifted across its bytes, the bits that
// crossed a byte boundary the wrong way masked off.
class ByteShifter {
 public:
  explicit ByteShifter(int shift)
      : shift_(shift),
        high_(kOnes * static_cast<uint8_t>(0xFF << shift)),
        low_(kOnes * (0xFFu >> (8 - shift)))
#if defined(__SSE2__)
        ,
        high16_(_mm_set1_epi64x(static_cast<long long>(high_))),
        low16_(_mm_set1_epi64x(static_cast<long long>(low_))),
        left_(_mm_cvtsi32_si128(shift)),
        right_(_mm_cvtsi32_si128(8 - shift))
#endif
  {
  }

  void Run(const uint8_t* in, uint8_t* out, int n) const {
    int j = 0;
    if constexpr (std::endian::native == std::endian::little) {
#if defined(__SSE2__)
      // Shifts of 16-bit lanes lose only bits that are masked off anyway.
      for (; j + 16 <= n; j += 16) Block(in, out, j);
      if (j < n && n >= 16) {
        Block(in, out, n - 16);  // the rest as the last sixteen, again in part
        return;
      }
#endif
      for (; j + 8 <= n; j += 8) Word(in, out, j);
      if (j < n && n >= 8) {
        Word(in, out, n - 8);
        return;
      }
    }
    for (; j < n; ++j) {
      out[j] = static_cast<uint8_t>((in[j] << shift_) | (in[j + 1] >> (8 - shift_)));
    }
  }

 private:
  static constexpr uint64_t kOnes = 0x0101010101010101ull;

  void Word(const uint8_t* in, uint8_t* out, int at) const {
    uint64_t a = 0;
    uint64_t b = 0;
    std::memcpy(&a, in + at, 8);
    std::memcpy(&b, in + at + 1, 8);
    const uint64_t v = ((a << shift_) & high_) | ((b >> (8 - shift_)) & low_);
    std::memcpy(out + at, &v, 8);
  }
#if defined(__SSE2__)
  void Block(const uint8_t* in, uint8_t* out, int at) const {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at + 1));
    const __m128i v = _mm_or_si128(_mm_and_si128(_mm_sll_epi16(a, left_), high16_),
                                   _mm_and_si128(_mm_srl_epi16(b, right_), low16_));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), v);
  }
#endif

  int shift_;
  uint64_t high_;
  uint64_t low_;
#if defined(__SSE2__)
  __m128i high16_;
  __m128i low16_;
  __m128i left_;
  __m128i right_;
#endif
};

// A screen row with zeros on both sides, for blits that straddle an edge.
constexpr int kPad = 8;
using PaddedRow = uint8_t[kPad + kBytesPerRow + kPad];

void PutWord(uint8_t* at, int value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int GetWord(const uint8_t* at) {
  return at[0] | (at[1] << 8);
}

}  // namespace

void InitGraph() {
  // This also drops the high glyph table, so SetHighGlyphTable has to be called after InitGraph.
  Graph = GraphState{};
  platform::Display.graphics_mode = true;
  platform::Display.visual_page = 0;
  platform::SetMapMask(0x0F);
  platform::CurrentHost().GraphicsMode(true);
  platform::MarkDisplayChanged();
}

void RestoreCrtMode() {
  platform::Display.graphics_mode = false;
  platform::CurrentHost().GraphicsMode(false);
}

void SetVisualPage(int page) {
  // Folding other numbers to 1 keeps the page a valid index into the planes.
  platform::Display.visual_page = page == 0 ? 0 : 1;
  platform::MarkDisplayChanged();
}

void SetAllPalette(const uint8_t values[16]) {
  for (int i = 0; i < 16; ++i) platform::Display.palette[i] = values[i] & 0x3F;
  platform::MarkDisplayChanged();
}

void SetColor(int color) {
  Graph.color = color & 15;
}
int GetColor() {
  return Graph.color;
}

void SetLineStyle(int style, uint16_t pattern, int thickness) {
  Graph.line_style = style;
  // The pattern argument counts for UserBitLn alone; other styles replace it with their own.
  Graph.line_pattern = style == DashedLn ? kDashedPattern : style == UserBitLn ? pattern : 0xFFFF;
  Graph.thickness = thickness == ThickWidth ? ThickWidth : NormWidth;
}

void SetFillStyle(int pattern, int color) {
  Graph.fill_pattern = pattern;
  Graph.fill_color = color & 15;
}

void SetFillPattern(const uint8_t pattern[8], int color) {
  // Copied, so the caller's array may change or go away afterwards.
  std::memcpy(Graph.user_pattern, pattern, 8);
  Graph.fill_pattern = UserFill;
  Graph.fill_color = color & 15;
}

void SetHighGlyphTable(const uint8_t* table) {
  // Only the pointer is kept: the table must stay valid for as long as text is drawn with it.
  Graph.high_glyphs = table;
}

void Bar(int x1, int y1, int x2, int y2) {
  if (y1 > y2) std::swap(y1, y2);
  if (y1 < 0) y1 = 0;
  if (y2 >= kScreenHeight) y2 = kScreenHeight - 1;
  uint8_t rows[8][kPlanes] = {};
  // Expands the eight pattern rows into plane bytes once, before the rows of the bar are painted.
  for (int r = 0; r < 8; ++r) {
    switch (Graph.fill_pattern) {
      case EmptyFill:
        PlaneValues(0x00, 0, rows[r]);
        break;
      case UserFill:
        PlaneValues(Graph.user_pattern[r], Graph.fill_color, rows[r]);
        break;
      default:
        PlaneValues(0xFF, Graph.fill_color, rows[r]);
        break;
    }
  }
  // The pattern row follows the screen row, not the top of the bar, so adjoining bars share one
  // unbroken pattern. FillSpan puts x1 and x2 in order and clips them.
  for (int y = y1; y <= y2; ++y) FillSpan(y, x1, x2, rows[y & 7]);
  Finish();
}

void Rectangle(int x1, int y1, int x2, int y2) {
  // The corners are painted twice, which does no harm because painting replaces pixels instead of
  // combining them.
  DrawLine(x1, y1, x2, y1);
  DrawLine(x2, y1, x2, y2);
  DrawLine(x1, y2, x2, y2);
  DrawLine(x1, y1, x1, y2);
  Finish();
}

void Line(int x1, int y1, int x2, int y2) {
  DrawLine(x1, y1, x2, y2);
  Finish();
}

void OutTextXY(int x, int y, std::string_view text) {
  uint8_t values[kPlanes] = {};
  PlaneValues(0xFF, Graph.color, values);
  for (size_t k = 0; k < text.size(); ++k) {
    const uint8_t* glyph = GlyphOf(static_cast<unsigned char>(text[k]));
    // The position comes from the index, so a skipped character still takes up its 8 pixels.
    const long cell_x = x + 8L * static_cast<long>(k);
    if (glyph == nullptr || cell_x >= kScreenWidth) continue;
    // At -8 the cell is just off the screen; at -7 its last pixel column still shows.
    if (cell_x <= -8) continue;
    const int cx = static_cast<int>(cell_x);
    const int column = ByteColumn(cx);
    const int shift = cx & 7;
    for (int r = 0; r < 8; ++r) {
      const int row = y + r;
      if (row < 0 || row >= kScreenHeight || glyph[r] == 0) continue;
      const uint8_t first = static_cast<uint8_t>(glyph[r] >> shift);
      // A cell off a byte boundary spreads over two columns: with shift 3, a row of 0xFF becomes
      // 0x1F and then 0xE0. The glyph bits serve as the mask, so the background shows through
      // clear bits.
      const uint8_t second = static_cast<uint8_t>(shift == 0 ? 0 : glyph[r] << (8 - shift));
      // The column is -1 for a cell cut by the left edge; then just the second part is drawn.
      if (column >= 0 && first != 0) BlendByte(row, column, first, values);
      if (column + 1 < kBytesPerRow && second != 0) BlendByte(row, column + 1, second, values);
    }
  }
  Finish();
}

uint32_t ImageSize(int x1, int y1, int x2, int y2) {
  const uint32_t w = static_cast<uint32_t>(std::abs(x2 - x1)) / 8 + 1;
  const uint32_t h = static_cast<uint32_t>(std::abs(y2 - y1)) + 1;
  // Computed in 64 bits so that large corners cannot wrap to a small size. The full screen needs 6
  // + 4 * 80 * 350 = 112006 bytes and so gives 0, while its top 175 rows need 56006 and fit.
  const uint64_t size = 6 + 4ull * w * h;
  return size >= 65536 ? 0 : static_cast<uint32_t>(size);
}

void GetImage(int x1, int y1, int x2, int y2, uint8_t* block) {
  if (block == nullptr || ImageSize(x1, y1, x2, y2) == 0) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  const int w = (width - 1) / 8 + 1;
  // Pixels right of the image in its last byte are stored as 0.
  const uint8_t last_mask = static_cast<uint8_t>(0xFF << (7 - ((width - 1) & 7)));
  const int column = ByteColumn(x1);
  const int shift = x1 & 7;
  // Bytes [first, end) of a row touch the screen (a shifted one takes from two screen bytes,
  // column + i and the next); the rest are 0.
  const int first = std::clamp(shift == 0 ? -column : -1 - column, 0, w);
  const int end = std::clamp(kBytesPerRow - column, first, w);
  // Whether the screen bytes they read are all on the screen, so that no row need be padded.
  const bool inside = column + first >= 0 && column + end + (shift == 0 ? 0 : 1) <= kBytesPerRow;
  PutWord(block, width - 1);
  PutWord(block + 2, height - 1);
  uint8_t* out = block + 4;
  PaddedRow padded = {};
  const ByteShifter shifter(shift == 0 ? 1 : shift);
  for (int r = 0; r < height; ++r) {
    const int y = y1 + r;
    const bool on_screen = y >= 0 && y < kScreenHeight;
    for (int p = 0; p < kPlanes; ++p, out += w) {
      if (!on_screen || first > 0 || end < w) std::memset(out, 0, w);
      if (on_screen && end > first) {
        const uint8_t* from = PlaneRow(p, y) + (column + first);
        if (!inside) {
          std::memcpy(padded + kPad, PlaneRow(p, y), kBytesPerRow);
          from = padded + (kPad + column + first);
        }
        if (shift == 0) {
          std::memcpy(out + first, from, end - first);
        } else {
          shifter.Run(from, out + first, end - first);
        }
      }
      out[w - 1] &= last_mask;
    }
  }
  out[0] = 0;
  out[1] = 0;
}

void PutImage(int x, int y, const uint8_t* block) {
  if (block == nullptr) return;
  const int width = GetWord(block) + 1;
  const int height = GetWord(block + 2) + 1;
  const int w = (width - 1) / 8 + 1;
  const uint8_t last_mask = static_cast<uint8_t>(0xFF << (7 - ((width - 1) & 7)));
  const int column = ByteColumn(x);
  const int shift = x & 7;
  // Screen bytes column + k are written for k in [first, end): w of them aligned, w + 1
  // shifted (the last may take no pixel).
  const int n = shift == 0 ? w : w + 1;
  const int first = std::clamp(-column, 0, n);
  const int end = std::clamp(kBytesPerRow - column, first, n);
  if (end > first) {
    // Byte i of the image's row, or which of its pixels are the image's; 0 outside it.
    auto source = [w](const uint8_t* row, int i) -> unsigned {
      return i < 0 || i >= w ? 0u : row[i];
    };
    auto source_mask = [w, last_mask](int i) -> unsigned {
      return i < 0 || i >= w ? 0u : i == w - 1 ? last_mask : 0xFFu;
    };
    // Screen byte column + k from the image's bytes k - 1 and k (shifted) or k.
    auto shifted = [shift](unsigned before, unsigned at) -> uint8_t {
      return static_cast<uint8_t>(shift == 0 ? at : (before << (8 - shift)) | (at >> shift));
    };
    // All but the first byte and the last two take every pixel from the image: [whole_from,
    // whole_end) is copied, the others blended under their masks.
    const int whole_from = std::max(first, 1);
    const int whole_end = std::max(whole_from, std::min(end, w - 1));
    const int edges[3] = {first, whole_end, whole_end + 1};
    const ByteShifter shifter(shift == 0 ? 1 : 8 - shift);
    const uint8_t* in = block + 4;
    for (int r = 0; r < height; ++r, in += kPlanes * w) {
      const int row = y + r;
      if (row < 0 || row >= kScreenHeight) continue;
      for (int p = 0; p < kPlanes; ++p) {
        const uint8_t* src = in + p * w;
        uint8_t* dst = PlaneRow(p, row);  // byte k of the image goes to dst[column + k]
        if (whole_end > whole_from) {
          uint8_t* to = dst + (column + whole_from);
          if (shift == 0) {
            std::memcpy(to, src + whole_from, whole_end - whole_from);
          } else {
            shifter.Run(src + whole_from - 1, to, whole_end - whole_from);
          }
        }
        for (int e = 0; e < 3; ++e) {
          const int k = edges[e];
          if (k < first || k >= end || (k >= whole_from && k < whole_end)) continue;
          if (e > 0 && k == edges[e - 1]) continue;
          const uint8_t m = shifted(source_mask(k - 1), source_mask(k));
          const uint8_t v = shifted(source(src, k - 1), source(src, k));
          uint8_t& b = dst[column + k];
          b = static_cast<uint8_t>((b & ~m) | (v & m));
        }
      }
    }
  }
  Finish();
}

int GetPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  return platform::PixelColor(kDrawPage, x, y);
}

void PutPixel(int x, int y, int color) {
  SetPixel(x, y, color & 15);
  Finish();
}

}  // namespace graph
