#include "computer_sea.h"

#include <cstdio>
#include <string>

#include "platform/random.h"

namespace runner {

bool FillComputerSea(headless::ScriptHost& host, app::GameStart& start, app::LocalSea& sea) {
  if (host.sea_computers().empty()) return true;
  std::string reason;
  auto computers = app::ComputerCompaniesOfNames(host.sea_computers(), reason);
  // A clock-drawn sea takes its number from the script's clock, as the single game would.
  const uint32_t game = start.game_number != 0
                            ? start.game_number
                            : platform::GameNumberOfTime(host.MillisecondsSinceMidnight() / 10);
  if (!computers || !sea.Start(game, std::move(*computers), start)) {
    std::fprintf(stderr, "fishery-script: cannot make the sea: %s\n",
                 reason.empty() ? "no such sea" : reason.c_str());
    return false;
  }
  return true;
}

}  // namespace runner
