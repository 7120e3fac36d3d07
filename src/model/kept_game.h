// A game in progress as it stands at the start of a year, written as a short text that survives
// the program: the game's number, every figure and the random generator's state.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "model/game_state.h"

namespace model {

struct KeptGame {
  uint32_t game = 0;        // the game's number, 1..99999
  GameStateRecord state;    // at the start of year state.Year, before any decision of it
  uint32_t rand_state = 0;  // the generator's state at that moment
};

// The longest text a kept game may be: what a learning platform stores for a suspended lesson.
constexpr size_t kMaxKeptGameText = 4096;
// Plausible ranges: a text outside them was not written by this game.
constexpr int32_t kMaxKeptShips = 100000;
constexpr Real48 kMaxKeptMoney = 1e12;

// Empty when every field lies in its range, else the one-line reason.
std::string CheckKeptGame(const KeptGame& kept);
// The same ranges for a game's figures of any year 1..15 (a shared sea's, say).
std::string CheckGameFigures(const GameStateRecord& g);

// The text of a kept game: a magic and version line, one key=value line per field, reals written
// bit-exactly, and a checksum line over everything before it.
std::string EncodeKeptGame(const KeptGame& kept);

// Reads a text EncodeKeptGame wrote; false with a one-line reason for anything else (damaged,
// cut short, foreign, too long, a field out of range). `kept` is changed only on success.
bool DecodeKeptGame(std::string_view text, KeptGame& kept, std::string& reason);

}  // namespace model
