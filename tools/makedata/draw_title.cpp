// The title picture: the program's name over a trawler at sea.
#include <vector>

#include "picture_drawing.h"
#include "platform/graph.h"

namespace makedata {

namespace {

using namespace ink;

// The first row of the sea; the sky ends one row above it. The hull in DrawTrawler goes down to
// row 206, so the ship sits ten rows deep.
constexpr int kHorizon = 196;

void DrawSky() {
  FillRect(0, 0, 639, 70, kLightBlue);
  FillRect(0, 71, 639, kHorizon - 1, kLightCyan);
  // Sun and clouds.
  FillEllipse(92, 112, 26, 24, kYellow);
  DrawEllipse(92, 112, 26, 24, kOlive);
  for (const Point c : {Point{196, 128}, Point{548, 104}, Point{360, 150}}) {
    FillEllipse(c.x, c.y, 34, 9, kWhite);
    FillEllipse(c.x - 18, c.y - 6, 18, 8, kWhite);
    FillEllipse(c.x + 14, c.y - 8, 20, 9, kWhite);
  }
  // Gulls.
  for (const Point g : {Point{250, 96}, Point{270, 86}, Point{300, 100}, Point{420, 78}}) {
    DrawLine(g.x - 5, g.y - 3, g.x, g.y, kBlack);
    DrawLine(g.x, g.y, g.x + 5, g.y - 3, kBlack);
  }
}

void DrawSea() {
  FillRect(0, kHorizon, 639, 262, kCyan);
  FillRect(0, 263, 639, 349, kBlue);
  DrawLine(0, kHorizon, 639, kHorizon, kBlue);
  // Wave crests, thinning out towards the horizon.
  for (int row = 0; row < 5; ++row) {
    const int y = kHorizon + 10 + row * 12;
    // Crests stand closer together further down: the step falls from 60 in the first row to 36 in
    // the fifth.
    const int step = 60 - row * 6;
    // Odd rows start half a step later, so row 1, with a step of 54, starts at 35. A crest is 8
    // pixels wide, and the limit of 632 keeps it on the page.
    for (int x = (row % 2) * step / 2 + 8; x < 632; x += step) {
      DrawLine(x, y, x + 3, y - 1, kLightCyan);
      DrawLine(x + 4, y - 1, x + 7, y, kLightCyan);
    }
  }
}

// length is the body's alone; the tail reaches about a quarter of it further back. With length 22
// and facing right, the nose is at x + 11, the tail's end at x - 16 and the eye at x + 8.
void DrawFishShape(int x, int y, int length, bool right, int colour) {
  const int d = right ? 1 : -1;
  const int half = length / 2;
  FillEllipse(x, y, half, length / 5, colour);
  FillPolygon({{x - d * (half - 2), y},
               {x - d * (half + length / 4), y - length / 5},
               {x - d * (half + length / 4), y + length / 5}},
              colour);
  FillEllipse(x + d * (half - length / 6), y - length / 12, 1, 1, kBlack);
  DrawLine(x + d * (half - length / 3), y - length / 6, x + d * (half - length / 3), y + length / 6,
           kBlack);
}

void DrawTrawler() {
  // Hull with a red boot-top, the bow to the right.
  const std::vector<Point> hull = {{356, 170}, {584, 162}, {568, 206}, {378, 206}};
  FillPolygon(hull, kBlack);
  // The red strip's upper corners lie on the hull's sloping sides at row 198, so a change to the
  // hull's shape must be carried over here.
  FillPolygon({{374, 198}, {571, 198}, {568, 206}, {378, 206}}, kRed);
  FillRect(360, 166, 400, 171, kBlack);  // the stern ramp's sides
  // Superstructure with the wheelhouse windows.
  FillRect(470, 132, 540, 166, kWhite);
  FrameRect(470, 132, 540, 166, kBlack);
  FillRect(480, 116, 532, 132, kWhite);
  FrameRect(480, 116, 532, 132, kBlack);
  for (int x = 485; x < 528; x += 10) FillRect(x, 121, x + 5, 126, kBlue);
  for (int x = 476; x < 536; x += 12) FillEllipse(x + 3, 150, 2, 2, kBlue);
  // Funnel.
  FillRect(446, 128, 460, 166, kRed);
  FillRect(446, 128, 460, 134, kBlack);
  FrameRect(446, 128, 460, 166, kBlack);
  // Masts, the gantry at the stern and the warps running to the net.
  DrawLine(560, 88, 560, 162, kBlack, kSolid, 2);
  DrawLine(540, 118, 560, 94, kBlack);
  DrawLine(560, 94, 584, 160, kBlack);
  DrawLine(506, 94, 506, 116, kBlack, kSolid, 2);
  FillRect(370, 120, 374, 168, kBlack);
  FillRect(396, 120, 400, 168, kBlack);
  FillRect(370, 118, 400, 122, kBlack);
  // The warps end within a few pixels of the net's mouth, (296, 248) to (334, 262) in DrawNet;
  // move the two together.
  DrawLine(372, 122, 300, 250, kBlack);
  DrawLine(398, 122, 330, 258, kBlack);
  // Portholes and the flag at the stern.
  for (int x = 420; x < 560; x += 16) FillEllipse(x, 182, 2, 2, kWhite);
  DrawLine(358, 150, 358, 169, kBlack);
  FillRect(346, 150, 357, 156, kRed);
}

// Even-odd test: counts the edges that cross the point's row to its right, and an odd count means
// inside. j starts at the last corner, so the closing edge counts too. An empty polygon gives
// false.
bool Inside(const std::vector<Point>& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    // Holds when exactly one end of the edge has a y above the tested value, so a level edge is
    // skipped and the division below is never by zero.
    if ((a.y > y) != (b.y > y) &&
        x < a.x + (y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y)) {
      in = !in;
    }
  }
  return in;
}

void DrawNet() {
  // A trawl net below the surface: a diamond mesh narrowing from its mouth to the cod-end.
  const std::vector<Point> net = {{296, 248}, {334, 262}, {196, 316},
                                  {120, 318}, {112, 300}, {188, 284}};
  for (int y = 240; y < 330; ++y) {
    for (int x = 100; x < 340; ++x) {
      // Two families of diagonals, 9 pixels apart along a row; pixels between them are left alone,
      // so the sea shows through. 900 is a multiple of 9, so it keeps x - y from going negative
      // without moving the lines.
      if (Inside(net, x + 0.5, y + 0.5) && ((x + y) % 9 == 0 || (x - y + 900) % 9 == 0)) {
        graph::PutPixel(x, y, kLightGrey);
      }
    }
  }
  std::vector<Point> closed = net;
  closed.push_back(net.front());
  DrawPolyline(closed, kWhite);
  DrawLine(296, 248, 334, 262, kYellow, kSolid, 2);  // the head rope with its floats
}

void DrawSeabed() {
  std::vector<Point> sand = {{0, 349}, {0, 338}};
  for (int x = 0; x <= 640; x += 40) sand.push_back({x, 340 + (x / 40 % 2 ? -4 : 2)});
  sand.push_back({639, 349});
  FillPolygon(sand, kOlive);
  for (const int x : {34, 270, 292, 470, 612}) {
    DrawPolyline({{x, 342}, {x - 3, 332}, {x + 2, 322}, {x - 2, 312}}, kGreen, kSolid, 2);
    DrawPolyline({{x + 6, 342}, {x + 9, 334}, {x + 5, 326}}, kGreen, kSolid, 2);
  }
}

}  // namespace

// Works from back to front: sky and sea fill the whole page, so they precede the other shapes, and
// the fish follow the net, so the mesh does not cross those inside it.
void DrawTitleScreen(const BitmapFont& font14) {
  StartPage(kWhite);
  DrawSky();
  DrawSea();
  DrawTrawler();
  DrawNet();
  DrawSeabed();
  DrawFishShape(160, 302, 22, false, kYellow);
  DrawFishShape(214, 294, 18, false, kOlive);
  DrawFishShape(250, 280, 16, true, kYellow);
  DrawFishShape(430, 300, 34, true, kLightGreen);
  DrawFishShape(520, 326, 26, false, kYellow);
  DrawFishShape(600, 290, 22, true, kPink);
  DrawFishShape(60, 330, 24, true, kLightRed);

  // The program's name, in large letters with a shadow.
  const char* kName = "РЫБНЫЙ ПРОМЫСЕЛ";
  // Fifteen characters of 8 pixels, enlarged three times, are 360 pixels wide, so the name starts
  // at 140. The shadow goes first, one enlarged pixel to the right and below.
  const int name_x = 320 - TextWidth(kName, 3) / 2;
  DrawText(font14, name_x + 3, 14, kName, kBlue, 3);
  DrawText(font14, name_x, 11, kName, kYellow, 3);
  DrawCentredText(font14, 320, 58, "управление рыболовецкой компанией", kWhite);

  // The hint, on a plate of its own.
  const char* kHint = "Нажмите любую клавишу";
  const int w = TextWidth(kHint) + 24;
  FillRect(320 - w / 2, 318, 320 + w / 2, 340, kWhite);
  FrameRect(320 - w / 2, 318, 320 + w / 2, 340, kBlack);
  DrawCentredText(font14, 321, 322, kHint, kBlack);
}

}  // namespace makedata
