/*
 * Turns what was typed and pressed on the start page into one answer: continue the kept game,
 * start a new one, ask first, or refuse with a line and the field at fault. Press and PressSea
 * both pass the form through Refused before they act. The flow keeps asked_ between presses, the
 * number it last asked about; each outcome but the question itself clears it. DesktopStartOf
 * stands apart and chooses from the command line whether that page is needed at all.
 */
#include "app/start_flow.h"

#include <utility>

#include "app/player_name.h"
#include "platform/game_number.h"

namespace app {
namespace {

std::string_view Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

platform::StartAnswer Refusal(std::string line, platform::StartField field) {
  platform::StartAnswer a;
  a.step = platform::StartStep::Refused;
  a.line = std::move(line);
  a.field = field;
  return a;
}

}  // namespace

const char* const kSeaMixRefusal = "В море от 3 до 9 компьютерных компаний";

bool SeaMixOfTexts(std::string_view careful, std::string_view greedy, std::string_view imitators,
                   SeaMix& mix) {
  int* const counts[] = {&mix.careful, &mix.greedy, &mix.imitators};
  const std::string_view texts[] = {careful, greedy, imitators};
  // Read into a copy first, so a bad field leaves the caller's mix untouched. Each field holds one
  // digit or nothing: " 4 " is 4, blank is 0, and "12" or "-1" fails.
  SeaMix read;
  int* const into[] = {&read.careful, &read.greedy, &read.imitators};
  for (size_t i = 0; i < 3; ++i) {
    const std::string_view t = Trimmed(texts[i]);
    if (t.size() > 1 || (t.size() == 1 && (t[0] < '0' || t[0] > '9'))) return false;
    *into[i] = t.empty() ? 0 : t[0] - '0';
  }
  for (size_t i = 0; i < 3; ++i) *counts[i] = *into[i];
  return true;
}

std::vector<model::ComputerBehaviour> ComputersOfMix(const SeaMix& mix) {
  std::vector<model::ComputerBehaviour> out;
  // An empty list means the mix is refused. Negative counts are caught before the sum, where
  // another count could hide them, and before the casts, which would make them huge.
  if (mix.careful < 0 || mix.greedy < 0 || mix.imitators < 0) return out;
  const int total = mix.careful + mix.greedy + mix.imitators;
  if (total < kMinSeaComputers || total > kMaxSeaComputers) return out;
  out.insert(out.end(), static_cast<size_t>(mix.careful), model::ComputerBehaviour::Careful);
  out.insert(out.end(), static_cast<size_t>(mix.greedy), model::ComputerBehaviour::Greedy);
  out.insert(out.end(), static_cast<size_t>(mix.imitators), model::ComputerBehaviour::Imitator);
  return out;
}

std::string ContinueLabel(uint32_t game, int year) {
  return "Продолжить: игра " + std::to_string(game) + ", год " + std::to_string(year);
}

StartFlow::StartFlow(StartFacts facts) : facts_(std::move(facts)) {
  // A name given explicitly wins here, but only for the form's first text: Press still continues a
  // named kept game under its kept name.
  const bool kept_name = can_continue() && !facts_.kept_name.empty() && !facts_.name_given;
  first_name_ = CleanPlayerName(kept_name ? facts_.kept_name : facts_.known_name);
}

std::string StartFlow::continue_label() const {
  return ContinueLabel(facts_.kept_game, facts_.kept_year);
}

std::string StartFlow::first_number() const {
  return facts_.asked_game != 0 ? std::to_string(facts_.asked_game) : std::string();
}

bool StartFlow::EnterContinues(std::string_view number) const {
  if (!can_continue()) return false;
  // The address of the kept game (a reload, a bookmark) asks for that very game.
  uint32_t n = 0;
  const std::string_view t = Trimmed(number);
  return t.empty() || (platform::ParseGameNumber(t, n) && n == facts_.kept_game);
}

platform::StartAnswer StartFlow::Press(platform::StartPress press, std::string_view name,
                                       std::string_view number) {
  using platform::StartPress;
  using platform::StartStep;
  if (press == StartPress::Enter) {
    press = EnterContinues(number) ? StartPress::Continue : StartPress::NewGame;
  }
  // From here on Continue implies a kept game; without one the press goes on as a new game, and
  // the number field counts again.
  if (press == StartPress::Continue && !can_continue()) press = StartPress::NewGame;
  platform::StartAnswer a;
  // A continued game keeps the name it began under; a game kept without one takes the form's.
  const bool kept_name = press == StartPress::Continue && !facts_.kept_name.empty();
  a.name = kept_name ? CleanPlayerName(facts_.kept_name) : std::string(Trimmed(name));
  if (press == StartPress::Continue) {
    // The number field is not checked, so a bad number there cannot block the Continue button.
    if (auto refused = Refused(a, "")) return *refused;
    asked_.clear();
    a.step = StartStep::Continue;
    return a;
  }
  const std::string_view digits = press == StartPress::Drawn ? std::string_view() : Trimmed(number);
  if (auto refused = Refused(a, digits)) return *refused;
  if (!digits.empty()) platform::ParseGameNumber(digits, a.game);
  // Another game over the kept one: once asked, the same press again is the answer.
  const std::string wanted = std::to_string(a.game);
  // With game 34 kept, asking for 12 puts the question and a second 12 starts it, but changing to
  // 13 asks anew. The kept game's own number, or 0, goes through without a question.
  if (can_continue() && a.game != 0 && a.game != facts_.kept_game && asked_ != wanted) {
    asked_ = wanted;
    a.step = StartStep::Ask;
    a.line = "Начать игру " + wanted + "? Игра " + std::to_string(facts_.kept_game) + ", год " +
             std::to_string(facts_.kept_year) + " будет заменена";
    return a;
  }
  asked_.clear();
  a.step = StartStep::NewGame;
  return a;
}

std::optional<platform::StartAnswer> StartFlow::Refused(const platform::StartAnswer& a,
                                                        std::string_view number) {
  uint32_t game = 0;
  // The name is tested as cleaned, so one made only of invisible characters counts as missing.
  // Clearing asked_ on a refusal means the question is put again afterwards.
  if (facts_.name_required && CleanPlayerName(a.name).empty()) {
    asked_.clear();
    return Refusal("Впишите имя, фамилию и класс", platform::StartField::Name);
  }
  if (!number.empty() && !platform::ParseGameNumber(number, game)) {
    asked_.clear();
    return Refusal("Номер игры - число от 1 до 99999 (или пусто: любой)",
                   platform::StartField::Number);
  }
  return std::nullopt;
}

platform::StartAnswer StartFlow::PressSea(std::string_view name, std::string_view number,
                                          const SeaMix& mix,
                                          std::vector<model::ComputerBehaviour>& computers) {
  // Cleared first, so that a refusal leaves no computers from an earlier press. No question is put
  // about a kept game here.
  computers.clear();
  platform::StartAnswer a;
  a.name = std::string(Trimmed(name));
  const std::string_view digits = Trimmed(number);
  if (auto refused = Refused(a, digits)) return *refused;
  asked_.clear();
  computers = ComputersOfMix(mix);
  if (computers.empty()) return Refusal(kSeaMixRefusal, platform::StartField::Sea);
  if (!digits.empty()) platform::ParseGameNumber(digits, a.game);
  a.step = platform::StartStep::NewGame;
  return a;
}

platform::StartAnswer StartFlow::PressSea(std::string_view name, std::string_view number,
                                          const std::string_view (&counts)[3]) {
  // Unreadable counts still go through the other overload, so that a missing name or a bad number
  // is reported before the mix.
  SeaMix mix;
  // A field that holds no count makes a mix the sea does not take.
  if (!SeaMixOfTexts(counts[0], counts[1], counts[2], mix)) mix = SeaMix{};
  return PressSea(name, number, mix, sea_computers_);
}

DesktopStart DesktopStartOf(uint32_t game, bool named, bool fresh, uint32_t kept_game) {
  // A kept_game of 0 means none. Asking for 12 with 12 kept continues it, but with fresh set it
  // starts anew; fresh alone, without name or number, still leads to the start page.
  if (fresh) kept_game = 0;  // --new: the kept game is dropped
  if (game != 0) return game == kept_game ? DesktopStart::Continue : DesktopStart::NewGame;
  // Started from the menu, nothing says who plays which game: the page asks. With a name
  // alone the kept game goes on.
  if (!named) return DesktopStart::StartPage;
  return kept_game != 0 ? DesktopStart::Continue : DesktopStart::NewGame;
}

}  // namespace app
