// What a start page asks of the rules of the start (app::StartFlow): a page shows the form and
// feeds it, the rules say what each press does, so that every page decides alike.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Enter in a field; a button; a new game whose number the clock draws.
enum class StartPress { Enter, Continue, NewGame, Drawn };
// Waiting: nothing decided. Ask: the line is a question; the same press again answers yes.
enum class StartStep { Waiting, Continue, NewGame, Ask, Refused };
enum class StartField { None, Name, Number, Sea };

struct StartAnswer {
  StartStep step = StartStep::Waiting;
  std::string line;                     // the reason of a refusal or the question (UTF-8)
  StartField field = StartField::None;  // for a refusal: the field to mend
  uint32_t game = 0;                    // a new game's number, 0: the clock draws it
  std::string name;                     // the name the game is played under (trimmed)
};

class StartRules {
 public:
  virtual ~StartRules() = default;
  // Whether Enter in a field continues the kept game with `number` typed.
  virtual bool EnterContinues(std::string_view number) const = 0;
  virtual StartAnswer Press(StartPress press, std::string_view name, std::string_view number) = 0;
  // A field was changed: a question asked is withdrawn.
  virtual void Edited() = 0;
  // The sea with computer companies: the counts of each behaviour as the page's fields hold
  // them (careful, greedy, imitators). Rules without such a sea start nothing.
  virtual StartAnswer PressSea(std::string_view name, std::string_view number,
                               const std::string_view (&counts)[3]) {
    (void)name, (void)number, (void)counts;
    return {};
  }
};

}  // namespace platform
