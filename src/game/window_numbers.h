// The eight game windows by their number in the window table; the function keys F1 to F8 and the
// icons of the control panel ask for them in this order. Window 9 is never created.
#pragma once
#include <cstdint>
#include <string_view>

namespace game {

constexpr int16_t kHelpWindow = 1;        // "Помощь": the rules text, the one text window
constexpr int16_t kCapitalWindow = 2;     // "Капитал": the capital chart
constexpr int16_t kChartsWindow = 3;      // "Графики": ships, catch and profit charts
constexpr int16_t kControlWindow = 4;     // "Управление": the fleet allocation controls
constexpr int16_t kBuyWindow = 5;         // "Покупка": buying ships
constexpr int16_t kSellWindow = 6;        // "Продажа": selling ships
constexpr int16_t kYearResultWindow = 7;  // "Итог за год": the last closed year's results
constexpr int16_t kYearPassedWindow = 8;  // "    !    ": asking for it closes the year

constexpr int16_t kGameWindowCount = 8;  // numbers 1 to kGameWindowCount

// WindowOpen[n]: game window n (1..kGameWindowCount) is on the screen; entry 0 unused. The shell
// sets it when it opens a window, the window commands clear it when they close one.
extern bool WindowOpen[kGameWindowCount + 1];

// What the player calls each window (UTF-8), for lines said beside the picture: the titles, and
// for window 8, whose title is a mark, its text.
constexpr std::string_view kWindowNames[kGameWindowCount + 1] = {
    "",        "Помощь",  "Капитал",     "Графики",    "Управление",
    "Покупка", "Продажа", "Итог за год", "Прошел год!"};

// The labels of the control panel's buttons that ask for each window (UTF-8): a window buried
// under others is known to the player by the button just pressed, not by a title out of sight.
constexpr std::string_view kButtonLabels[kGameWindowCount + 1] = {
    "", "Помощь", "Капитал", "Графики", "Флот", "Купить", "Продать", "Итог", "Сл.год"};

}  // namespace game
