// The rules of the start, one for the desktop's start page and the web page's: which game is
// offered to continue, the name and number the form begins with, what Enter chooses, and that a
// new game asks before it replaces the kept one. Free of any page: the pages show and feed it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/computer_company.h"
#include "platform/start_rules.h"

namespace app {

struct StartFacts {
  uint32_t kept_game = 0;  // the kept game's number, 0: nothing to continue
  int kept_year = 0;       // the year it continues at
  std::string kept_name;   // the kept game's name, "" for none
  std::string known_name;  // the name known otherwise: the account's, the address's, the platform's
  uint32_t asked_game = 0;     // the number the address or the command line asks for, 0: none
  bool name_required = false;  // no game starts without a name
  bool name_given = false;     // the known name was given for this start (the address's): first
};

// A sea with computer companies the pupil plays alone: how many of each behaviour.
struct SeaMix {
  int careful = 0;
  int greedy = 0;
  int imitators = 0;
};
constexpr int kMinSeaComputers = 3;
constexpr int kMaxSeaComputers = 9;
// The refusal of a mix outside kMinSeaComputers..kMaxSeaComputers.
extern const char* const kSeaMixRefusal;
// The mix of the page's three count fields: digits or nothing (none of that behaviour).
bool SeaMixOfTexts(std::string_view careful, std::string_view greedy, std::string_view imitators,
                   SeaMix& mix);
// The computer companies of a mix, careful first, then greedy, then imitators; empty for a mix
// the sea does not take.
std::vector<model::ComputerBehaviour> ComputersOfMix(const SeaMix& mix);

// "Продолжить: игра 417, год 4"
std::string ContinueLabel(uint32_t game, int year);

class StartFlow : public platform::StartRules {
 public:
  explicit StartFlow(StartFacts facts);

  const StartFacts& facts() const { return facts_; }
  bool can_continue() const { return facts_.kept_game != 0; }
  std::string continue_label() const;
  // The form's first name: the kept game's (unless one was given for this start), else the one
  // known; a name offered so is selected, so that the pupil's typing replaces it.
  const std::string& first_name() const { return first_name_; }
  bool name_selected() const { return !first_name_.empty(); }
  // The number field's first text: the number asked for, "" for none.
  std::string first_number() const;

  bool EnterContinues(std::string_view number) const override;
  platform::StartAnswer Press(platform::StartPress press, std::string_view name,
                              std::string_view number) override;
  void Edited() override { asked_.clear(); }
  // The sea button: a new game of `number` (or the clock's) against the mix's computers, filled
  // into `computers`. Such a game is not kept, so the kept game stays and nothing is asked.
  platform::StartAnswer PressSea(std::string_view name, std::string_view number, const SeaMix& mix,
                                 std::vector<model::ComputerBehaviour>& computers);
  // The same from the count fields' texts; the computers of a sea it starts in sea_computers().
  platform::StartAnswer PressSea(std::string_view name, std::string_view number,
                                 const std::string_view (&counts)[3]) override;
  const std::vector<model::ComputerBehaviour>& sea_computers() const { return sea_computers_; }

 private:
  // The name refused as required, or the number refused; nullopt when both will do.
  std::optional<platform::StartAnswer> Refused(const platform::StartAnswer& a,
                                               std::string_view number);

  StartFacts facts_;
  std::string first_name_;
  std::string asked_;  // the new game a question was asked about, "" for none
  std::vector<model::ComputerBehaviour> sea_computers_;
};

// The desktop's start from its command line, before any page: continue the kept game, start
// one, or show the start page.
enum class DesktopStart { Continue, NewGame, StartPage };
// `game` from --game (0: none), `named` for --name, `fresh` for --new (the kept game dropped);
// `kept_game` 0 for none. --game of the kept game continues it.
DesktopStart DesktopStartOf(uint32_t game, bool named, bool fresh, uint32_t kept_game);

}  // namespace app
