// The result card of a finished game: its CSV text, the Russian lines of the player's and the
// steady policy's results, and the files' names. Texts here are UTF-8, for files and pages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/assessment.h"
#include "model/card_format.h"
#include "model/game_state.h"
#include "model/steady_policy.h"

namespace model {

// The other companies' ships of every year of game `game`, drawn again from its number with the
// start populations the game had: the game keeps only the current year's. Entries 1..15.
struct OtherShipsByYear {
  int16_t a[kYearSlots] = {};
  int16_t b[kYearSlots] = {};
};
OtherShipsByYear OtherShipsOfGame(uint32_t game);

// "Ваш результат: капитал …, популяция в зоне А сократилась на … %, в зоне Б на … %; оценка - …."
std::string PlayerResultLine(const FinalFigures& figures);
// "Лучшая постоянная политика: …" with its allocation, capital, both falls and grade. In a
// shared sea (`whole_sea`) the same figures are what every company would have had had the whole
// sea kept that policy (a sea of equal choices plays as the single game), and the line says so.
std::string SteadyPolicyLine(const SteadyOutcome& steady, bool whole_sea = false);
// The verdict's lines as one sentence: hyphenated breaks joined, runs of spaces made one.
std::string VerdictSentence(int verdict);

// The card of the finished game in GameState: UTF-8 with a byte-order mark, a header row, one
// row per year, then the final figures and the steady policy. A player's name (cleaned, see
// player_text.h) follows the game's number, always quoted and never read as a formula.
std::string ResultCardCsv(uint32_t game, const SteadyOutcome& steady,
                          const std::string& player_name = "", bool whole_sea = false);

struct CardDate {
  int year = 0, month = 0, day = 0;
};
// "fishery-70036-2026-12-22", with the name's file name part when there is one
// ("fishery-70036-2026-12-22-Иванов_Пётр_7Б"); `copy` above 1 adds "-2", "-3"… for another card
// of the same day.
std::string CardBaseName(uint32_t game, const CardDate& date, int copy = 1,
                         const std::string& player_name = "");
// "25.12.2026"
std::string CardDateText(const CardDate& date);

// Everything a front end needs to offer the card of the finished game in GameState: the files'
// name without extension, the CSV text and the two Russian lines to show beside each other.
struct ResultCard {
  std::string player_name;  // cleaned; "" for a game without a name
  std::string base_name;
  std::string csv;
  std::string player_line;
  std::string steady_line;
};
ResultCard MakeResultCard(uint32_t game, const CardDate& date, const std::string& player_name = "",
                          bool whole_sea = false);

}  // namespace model
