// The main screen: a sea chart of the fishing grounds over the control panel.
#include <string>
#include <vector>

#include "picture_drawing.h"
#include "platform/graph.h"

namespace makedata {

namespace {

using namespace ink;

// Layout shared with the game: the window buttons (windows 1 to 8) and the exit button.
struct Button {
  // Corners are inclusive, so a button from 165 to 245 is 81 pixels wide. DrawButton's shadow
  // falls outside them, 3 pixels to the right and below, and the gaps between the buttons leave
  // room for it.
  int x1, y1, x2, y2;
  const char* key;
  const char* label;
};
// Runs down each column in turn. A label gets the columns from x1 + 21 to x2 - 1, which in the
// narrowest buttons is 58 pixels, so seven 8-pixel letters are the limit.
constexpr Button kButtons[] = {
    {165, 268, 245, 286, "F1", "Помощь"},  {165, 295, 245, 315, "F2", "Капитал"},
    {165, 322, 245, 341, "F3", "Графики"}, {259, 268, 338, 286, "F4", "Флот"},
    {259, 295, 338, 315, "F5", "Купить"},  {259, 322, 338, 341, "F6", "Продать"},
    {350, 268, 430, 286, "F7", "Итог"},    {350, 295, 430, 315, "F8", "Сл.год"},
    {350, 322, 430, 341, "F9", "Выход"},
};
// An index into kButtons counted from 0, so 8 is the F9 entry, the ninth.
constexpr int kExitButton = 8;

// The status fields' clearing bars: the game writes its figures there in colour 2 on colour 0.
struct Field {
  // Only the inside of the field: the frame lies one pixel further out, so clearing this area
  // leaves it whole.
  int x1, y1, x2, y2;
};
constexpr Field kYearField{93, 269, 111, 277};
constexpr Field kFleetField{100, 299, 148, 308};
constexpr Field kMoneyField{77, 323, 148, 332};
constexpr Field kOtherAField{486, 323, 495, 331};
constexpr Field kOtherBField{583, 323, 592, 331};

// The 350 rows are split without gaps: the title strip takes 0 to 13, the chart 14 to 256 and the
// panel 257 to 349.
constexpr int kChartTop = 14;
constexpr int kChartBottom = 256;
constexpr int kPanelTop = 257;

// ---- the chart

void DrawChartBorder() {
  FrameRect(0, kChartTop, 639, kChartBottom, kBlack);
  FrameRect(5, kChartTop + 5, 634, kChartBottom - 5, kBlack);
  // The graduated edge of a sea chart: alternating black and white divisions.
  for (int x = 6, n = 0; x < 634; x += 16, ++n) {
    const int c = n % 2 ? kBlack : kWhite;
    // The last division starts at 630 and is cut at 633, so that it stays off the inner frame's
    // line and out of the corner.
    FillRect(x, kChartTop + 1, x + 15 < 633 ? x + 15 : 633, kChartTop + 4, c);
    FillRect(x, kChartBottom - 4, x + 15 < 633 ? x + 15 : 633, kChartBottom - 1, c);
  }
  for (int y = kChartTop + 6, n = 0; y < kChartBottom - 5; y += 16, ++n) {
    const int c = n % 2 ? kBlack : kWhite;
    const int y2 = y + 15 < kChartBottom - 6 ? y + 15 : kChartBottom - 6;
    FillRect(1, y, 4, y2, c);
    FillRect(635, y, 638, y2, c);
  }
  FillRect(1, kChartTop + 1, 4, kChartTop + 4, kBlack);
  FillRect(635, kChartTop + 1, 638, kChartTop + 4, kBlack);
  FillRect(1, kChartBottom - 4, 4, kChartBottom - 1, kBlack);
  FillRect(635, kChartBottom - 4, 638, kChartBottom - 1, kBlack);
}

// Runs from north to south with y rising at each point, so a row meets the coast once, with the
// land to the left. Keep that order: LandPolygon goes on from the last point, and a copy moved
// right by Offset lies over water.
const std::vector<Point> kCoast = {
    {150, 20}, {140, 30},  {118, 38}, {108, 52}, {114, 66},  {100, 80},  {92, 98},
    {98, 112}, {86, 126},  {76, 134}, {54, 140}, {48, 152},  {54, 164},  {76, 170},
    {92, 178}, {102, 192}, {90, 206}, {98, 220}, {122, 232}, {160, 240}, {196, 251},
};

// Goes on from the coast's southern end to the bottom left corner, then up to the top left; the
// other order would make the edges cross. The fill itself closes the shape along the top.
std::vector<Point> LandPolygon() {
  std::vector<Point> land = kCoast;
  land.push_back({6, 251});
  land.push_back({6, 20});
  return land;
}

std::vector<Point> Offset(const std::vector<Point>& line, int dx) {
  std::vector<Point> out;
  for (const Point& p : line) out.push_back({p.x + dx, p.y});
  return out;
}

// Horizontal offsets are multiplied by d, which mirrors the fish. One at x = 236 facing right has
// its tail from 227 to 232 and its eye at 239.
void DrawFish(int x, int y, bool right, int colour) {
  const int d = right ? 1 : -1;
  FillEllipse(x, y, 5, 2, colour);
  FillPolygon({{x - d * 4, y}, {x - d * 9, y - 3}, {x - d * 9, y + 3}}, colour);
  graph::PutPixel(x + d * 3, y - 1, kWhite);
}

// y is the deck line: the hull hangs five rows below it and the rest stands above, up to the red
// pixel at y - 10.
void DrawTrawler(int x, int y, bool right) {
  // Hull, wheelhouse, mast and the trawl line.
  const int d = right ? 1 : -1;
  FillPolygon({{x - 12 * d, y}, {x + 14 * d, y}, {x + 10 * d, y + 5}, {x - 10 * d, y + 5}}, kBlack);
  FillRect(x - 4 * d, y - 5, x + 3 * d, y - 1, kWhite);
  FrameRect(x - 4 * d, y - 5, x + 3 * d, y - 1, kBlack);
  DrawLine(x + 7 * d, y - 9, x + 7 * d, y - 1, kBlack);
  DrawLine(x - 8 * d, y - 7, x - 8 * d, y - 1, kBlack);
  DrawLine(x - 8 * d, y - 7, x - 12 * d, y, kBlack);
  graph::PutPixel(x + 7 * d, y - 10, kRed);
}

void DrawSmallShip(int x, int y) {
  FillPolygon({{x, y}, {x + 15, y}, {x + 13, y + 3}, {x + 2, y + 3}}, kBlack);
  FillRect(x + 4, y - 3, x + 8, y - 1, kBlack);
  DrawLine(x + 11, y - 6, x + 11, y - 1, kBlack);
}

void DrawAnchor(int x, int y) {
  DrawEllipse(x, y, 2, 2, kBlack);
  DrawLine(x, y + 2, x, y + 14, kBlack);
  DrawLine(x - 4, y + 5, x + 4, y + 5, kBlack);
  DrawPolyline({{x - 6, y + 10}, {x - 4, y + 13}, {x, y + 15}, {x + 4, y + 13}, {x + 6, y + 10}},
               kBlack);
}

void DrawHouse(int x, int y) {
  FillRect(x, y, x + 7, y + 5, kWhite);
  FrameRect(x, y, x + 7, y + 5, kBlack);
  FillPolygon({{x - 1, y}, {x + 4, y - 4}, {x + 9, y}}, kRed);
}

// The points reach 24 pixels from the centre, but the letter starts 35 rows above cy: a cy of 56
// puts it at row 21, just inside the chart.
void DrawCompass(int cx, int cy) {
  DrawEllipse(cx, cy, 20, 20, kBlue);
  // The north half of each arm dark, the south half light, as on printed charts.
  FillPolygon({{cx, cy - 24}, {cx + 5, cy}, {cx - 5, cy}}, kBlack);
  FillPolygon({{cx, cy + 24}, {cx + 5, cy}, {cx - 5, cy}}, kWhite);
  FillPolygon({{cx - 24, cy}, {cx, cy - 5}, {cx, cy + 5}}, kWhite);
  FillPolygon({{cx + 24, cy}, {cx, cy - 5}, {cx, cy + 5}}, kBlack);
  // The outlines follow all four fills, which overlap around the centre and would cover them.
  DrawPolyline({{cx, cy + 24}, {cx + 5, cy}, {cx, cy - 24}, {cx - 5, cy}, {cx, cy + 24}}, kBlack);
  DrawPolyline({{cx - 24, cy}, {cx, cy - 5}, {cx + 24, cy}, {cx, cy + 5}, {cx - 24, cy}}, kBlack);
  DrawSmallText(cx - 3, cy - 35, "С", kBlack);
}

void DrawZone(const BitmapFont& font14, const std::vector<Point>& edge, int cx, int label_y,
              int note_y, const char* name, const char* note) {
  FillPolygon(edge, kCyan);
  // DrawPolyline joins only the points it is given, so the first is repeated to close the
  // boundary; FillPolygon needs no such point.
  std::vector<Point> closed = edge;
  closed.push_back(edge.front());
  // The boundary of a fishing ground: a blue line under red dashes.
  DrawPolyline(closed, kBlue, kSolid, 2);
  DrawPolyline(closed, kRed, kLongDashes, 2);
  // The plate grows with the name: six characters of 8 pixels give w = 60 and a plate from cx - 30
  // to cx + 30.
  const int w = TextWidth(name) + 12;
  FillRect(cx - w / 2, label_y, cx + w / 2, label_y + 18, kWhite);
  FrameRect(cx - w / 2, label_y, cx + w / 2, label_y + 18, kBlack);
  DrawCentredText(font14, cx + 1, label_y + 2, name, kBlack);
  DrawCentredSmallText(cx, note_y, note, kBlack);
}

void DrawChart(const BitmapFont& font14) {
  FillRect(6, kChartTop + 6, 633, kChartBottom - 6, kLightCyan);

  // Depth contours along the coast, then the land over them.
  DrawPolyline(Offset(kCoast, 22), kCyan, kDashes);
  DrawPolyline(Offset(kCoast, 48), kCyan, kDashes);
  // The harbour basin is dredged: no contours inside its breakwaters.
  FillPolygon({{76, 134}, {98, 142}, {98, 162}, {76, 170}, {54, 164}, {48, 152}, {54, 140}},
              kLightCyan);
  FillPolygon(LandPolygon(), kOlive);
  DrawPolyline(kCoast, kBlack);
  // Hills and a wood inland.
  FillEllipse(30, 60, 14, 8, kGreen);
  FillEllipse(52, 72, 10, 6, kGreen);
  FillEllipse(26, 214, 16, 9, kGreen);
  FillEllipse(56, 226, 10, 6, kGreen);

  // Islands.
  const std::vector<Point> island1 = {{388, 46}, {404, 40}, {420, 44},
                                      {424, 54}, {410, 60}, {394, 58}};
  FillPolygon(island1, kOlive);
  // The same points as the fill plus the first one again; a change to the island must be made in
  // both lists.
  DrawPolyline({{388, 46}, {404, 40}, {420, 44}, {424, 54}, {410, 60}, {394, 58}, {388, 46}},
               kBlack);
  const std::vector<Point> island2 = {{330, 214}, {346, 208}, {360, 214}, {352, 224}, {336, 224}};
  FillPolygon(island2, kOlive);
  DrawPolyline({{330, 214}, {346, 208}, {360, 214}, {352, 224}, {336, 224}, {330, 214}}, kBlack);

  // The fishing grounds.
  DrawZone(
      font14,
      {{184, 82}, {232, 58}, {318, 60}, {364, 94}, {358, 150}, {306, 176}, {220, 172}, {180, 136}},
      272, 70, 158, "Зона А", "ближняя");
  DrawZone(font14,
           {{404, 112},
            {452, 84},
            {548, 86},
            {604, 124},
            {600, 190},
            {540, 218},
            {448, 214},
            {400, 172}},
           502, 98, 198, "Зона Б", "дальняя");
  // The fish follow DrawZone, whose fill would cover them, and keep clear of its texts: in the
  // first zone the plate ends at row 88, the note starts at 158 and the fish are centred on rows
  // 108 to 146.
  DrawFish(236, 112, true, kBlue);
  DrawFish(268, 128, false, kBlue);
  DrawFish(306, 108, true, kBlue);
  DrawFish(250, 146, false, kBlue);
  DrawFish(296, 142, true, kBlue);
  DrawFish(458, 140, true, kBlue);
  DrawFish(500, 152, false, kBlue);
  DrawFish(540, 134, true, kBlue);
  DrawFish(470, 172, false, kBlue);
  DrawFish(528, 176, true, kBlue);
  DrawFish(566, 160, false, kBlue);

  // The port: a harbour behind two breakwaters, the town and a lighthouse.
  DrawLine(76, 134, 98, 142, kBlack, kSolid, 2);
  DrawLine(76, 170, 98, 162, kBlack, kSolid, 2);
  FillRect(96, 140, 99, 143, kRed);
  FillRect(96, 160, 99, 163, kWhite);
  FrameRect(96, 160, 99, 163, kBlack);
  DrawHouse(16, 118);
  DrawHouse(30, 112);
  DrawHouse(24, 178);
  DrawHouse(38, 184);
  DrawHouse(58, 116);
  DrawHaloText(font14, 12, 145, "Порт", kBlack, kWhite);
  DrawAnchor(68, 145);

  // Fairways from the harbour to the grounds.
  DrawPolyline({{102, 150}, {140, 140}, {182, 124}}, kBlue, kDashes);
  DrawPolyline({{102, 156}, {170, 176}, {300, 196}, {410, 178}}, kBlue, kDashes);
  DrawTrawler(150, 186, true);

  // Soundings.
  DrawSmallText(140, 60, "35", kBlue);
  DrawSmallText(176, 200, "48", kBlue);
  DrawSmallText(374, 120, "120", kBlue);
  DrawSmallText(590, 214, "210", kBlue);
  DrawSmallText(250, 222, "74", kBlue);
  DrawSmallText(470, 36, "180", kBlue);

  DrawCompass(594, 56);

  // Scale bar.
  const int sx = 456, sy = 238;
  for (int i = 0; i < 4; ++i)
    FillRect(sx + i * 20, sy, sx + i * 20 + 19, sy + 3, i % 2 ? kWhite : kBlack);
  FrameRect(sx, sy, sx + 79, sy + 3, kBlack);
  DrawSmallText(sx + 86, sy - 2, "20 миль", kBlack);
}

// ---- the title strip and the control panel

void DrawTitleStrip() {
  FillRect(0, 0, 639, kChartTop - 1, kBlue);
  DrawCentredSmallText(320, 3, "Рыболовецкая компания:  карта района промысла", kYellow);
}

void DrawButton(const Button& b, const BitmapFont& font14, bool exit) {
  // Shadow 3 pixels to the right and below (saved with the button while its window is closed).
  FillRect(b.x2 + 1, b.y1 + 3, b.x2 + 3, b.y2 + 3, kDarkGrey);
  FillRect(b.x1 + 3, b.y2 + 1, b.x2 + 3, b.y2 + 3, kDarkGrey);
  FillRect(b.x1, b.y1, b.x2, b.y2, exit ? kLightRed : kWhite);
  FrameRect(b.x1, b.y1, b.x2, b.y2, kBlack);
  // Centres the 14 text rows: for a button from 268 to 286 this is 277 - 7 = 270, so the text
  // takes rows 270 to 283.
  const int text_y = (b.y1 + b.y2 + 1) / 2 - 7;
  FillRect(b.x1 + 2, b.y1 + 2, b.x1 + 19, b.y2 - 2, exit ? kRed : kBlue);
  DrawText(font14, b.x1 + 3, text_y, b.key, kWhite);
  const int left = b.x1 + 21, right = b.x2 - 1;
  DrawCentredText(font14, (left + right + 1) / 2, text_y, b.label, exit ? kWhite : kBlack);
}

void DrawField(const Field& f) {
  FrameRect(f.x1 - 1, f.y1 - 1, f.x2 + 1, f.y2 + 1, kBlack);
  FillRect(f.x1, f.y1, f.x2, f.y2, kWhite);
}

// The white frame is the grey one moved by one pixel, which gives a grooved edge; the box
// therefore reaches x2 + 1 and y2 + 1.
void DrawGroupBox(int x1, int y1, int x2, int y2) {
  FrameRect(x1, y1, x2, y2, kDarkGrey);
  FrameRect(x1 + 1, y1 + 1, x2 + 1, y2 + 1, kWhite);
}

void DrawPanel(const BitmapFont& font14) {
  FillRect(0, kPanelTop, 639, 349, kLightGrey);
  DrawLine(0, kPanelTop, 639, kPanelTop, kBlack);

  // The company: year, fleet, money.
  DrawGroupBox(3, 261, 155, 346);
  // The label's 14 rows are centred on the field: this one is 9 rows high, hence y1 - 3, while the
  // next two are 10 rows high, hence y1 - 2.
  DrawText(font14, 10, kYearField.y1 - 3, "Год", kBlack);
  DrawField(kYearField);
  DrawText(font14, 115, kYearField.y1 - 3, "из 15", kBlack);
  DrawText(font14, 10, kFleetField.y1 - 2, "Флот", kBlack);
  DrawSmallText(46, kFleetField.y1 + 1, "суд.", kBlue);
  DrawField(kFleetField);
  DrawText(font14, 10, kMoneyField.y1 - 2, "Деньги", kBlack);
  DrawField(kMoneyField);
  // Right-aligned to the money field's last column, 148: nine characters take 72 pixels, so the
  // text starts at 77.
  DrawSmallText(149 - TextWidth("тыс. руб."), 336, "тыс. руб.", kBlue);

  for (int i = 0; i < 9; ++i) DrawButton(kButtons[i], font14, i == kExitButton);

  // The other companies' ships on the grounds this year.
  DrawGroupBox(438, 261, 635, 346);
  DrawCentredText(font14, 537, 266, "Чужие суда", kBlack);
  DrawCentredSmallText(537, 282, "других компаний", kBlue);
  DrawCentredText(font14, (kOtherAField.x1 + kOtherAField.x2 + 1) / 2, 302, "в зоне А", kBlack);
  DrawCentredText(font14, (kOtherBField.x1 + kOtherBField.x2 + 1) / 2, 302, "в зоне Б", kBlack);
  DrawField(kOtherAField);
  DrawField(kOtherBField);
  DrawSmallShip(kOtherAField.x1 - 22, kOtherAField.y1 + 4);
  DrawSmallShip(kOtherBField.x1 - 22, kOtherBField.y1 + 4);
}

}  // namespace

// The strip, the chart and the panel cover separate rows, so their order is free, but StartPage
// has to come first.
void DrawMainScreen(const BitmapFont& font14) {
  StartPage(kWhite);
  DrawTitleStrip();
  DrawChartBorder();
  DrawChart(font14);
  DrawPanel(font14);
}

}  // namespace makedata
