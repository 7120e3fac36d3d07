// A game in progress as it stands at the start of a year, written as a short text that survives
// the program: the game's number, the pupil's name and each closed year's decisions. Reading it
// plays the decisions again through the model, so that a text changed by hand gives at most a
// game the pupil could have played; figures are never taken from it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/game_state.h"

namespace model {

struct KeptGame {
  uint32_t game = 0;        // the game's number, 1..99999
  GameStateRecord state;    // at the start of year state.Year, before any decision of it
  uint32_t rand_state = 0;  // the generator's state at that moment
  std::string name = {};    // the pupil's name, cleaned; "" for none
  // Taken up from the figures an earlier version kept (their decisions played again): its card
  // says so.
  bool from_figures = false;
};

// What the pupil decided in one closed year: ships bought and sold, ships sent to each zone.
struct YearDecision {
  int32_t bought = 0, sold = 0, zone_a = 0, zone_b = 0;
};

// The decisions of the years before state.Year, read back from the figures the model made.
std::vector<YearDecision> DecisionsOfGame(const GameStateRecord& g);

// Plays game `game` (1..99999) from its start with `years` (the closed years' decisions, one or
// more, fewer than the game's years), each year's trades made as the game allows them, and leaves
// in `kept` the game at the start of the next year with `zone` chosen. False with the one-line
// reason when no play of the game makes those decisions. GameState and the generator are left as
// found.
bool ReplayDecisions(uint32_t game, const std::vector<YearDecision>& years, int16_t zone,
                     KeptGame& kept, std::string& reason);

// The longest text a kept game may be: what a learning platform stores for a suspended lesson.
constexpr size_t kMaxKeptGameText = 4096;
// Plausible ranges: a text outside them was not written by this game.
constexpr int32_t kMaxKeptShips = 100000;
constexpr Real48 kMaxKeptMoney = 1e12;

// Empty when every field lies in its range, else the one-line reason.
std::string CheckKeptGame(const KeptGame& kept);
// The same ranges for a game's figures of any year 1..15 (a shared sea's, say).
std::string CheckGameFigures(const GameStateRecord& g);

// The text of a kept game: a magic and version line, the number, the name, the zone chosen,
// whether it began from an earlier version's figures, one line per closed year
// ("yearN=BOUGHT SOLD ZONE_A ZONE_B"), and a checksum line over everything before it (against
// damage, not against an editor: the replay is what an editor cannot pass).
std::string EncodeKeptGame(const KeptGame& kept);

// Reads a text EncodeKeptGame wrote and plays its decisions again, or a text of the earlier
// figures format (EncodeKeptFigures), whose decisions are read from its figures and played again
// (from_figures is then set). False with a one-line reason for anything else (damaged, cut
// short, foreign, too long, a field out of range, decisions no play makes). `kept` is changed
// only on success.
bool DecodeKeptGame(std::string_view text, KeptGame& kept, std::string& reason);

// The earlier format: every figure and the generator's state, reals written bit-exactly. Read
// only to take up games kept before; DecodeKeptFigures takes its figures as they stand.
std::string EncodeKeptFigures(const KeptGame& kept);
bool DecodeKeptFigures(std::string_view text, KeptGame& kept, std::string& reason);

}  // namespace model
