// The desktop's start page, shown in the game's window before the game starts when nothing on the
// command line says who plays which game: the pupil's name, an optional game number, and the
// choice between continuing the kept game and a new one. It is drawn in the game's own colours
// and 8x14 font into a picture of its own (never into display memory) and scaled as the game's
// picture is.
//
// StartForm is the form's state machine, fed with the page's events in its own terms and free of
// SDL calls; what a press decides it asks of the start's rules (platform::StartRules, the same
// for every page); DrawStartPage paints it; RunStartPage drives both in an open window.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/start_rules.h"

namespace sdlhost {

class SdlWindow;

struct StartOffer {
  std::string name;        // the name to start with (UTF-8); what the form cannot hold is dropped
  uint32_t kept_game = 0;  // the kept game's number, 0: nothing to continue
  int kept_year = 0;       // the year the kept game continues at
  bool name_selected = false;  // the name is selected: typing replaces it
  std::string number = {};     // the number field's first digits
  std::string line = {};       // a line to show from the start (UTF-8)
  std::string continue_label = {};  // the continue button's label
  // The sea with computer companies: each behaviour's count as its field begins.
  std::string sea_counts[3] = {"1", "2", "1"};
};

enum class StartChoice { Waiting, Quit, NewGame, Continue, Sea };
enum class StartKey { Tab, BackTab, Up, Down, Left, Right, Backspace, Enter, Space, Esc };
// Careful, Greedy, Imitators: the sea's count fields; Sea: its button.
enum class StartItem { None, Name, Number, Continue, NewGame, Careful, Greedy, Imitators, Sea };

// A rectangle of the page, in page pixels.
struct PageBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Whether the name field takes a character: Latin and Cyrillic letters, digits, spaces and
// ASCII punctuation, all of them drawable in code page 866. Control characters, box drawing and
// everything else stay out.
bool NameCharacter(char32_t cp);

class StartForm {
 public:
  static constexpr size_t kMaxNameChars = 40;
  static constexpr size_t kMaxNumberDigits = 5;

  // `rules` decide each press; they outlive the form.
  StartForm(const StartOffer& offer, platform::StartRules& rules);

  // Text typed (an SDL text event or a paste), UTF-8: into the focused field, character by
  // character while it has room. Invalid UTF-8 and characters the field does not take are
  // dropped; the number field takes digits only.
  void Type(std::string_view utf8);
  void Press(StartKey key);
  // The left button at page pixel (px, py): a press focuses what is under it; a release over
  // the button it was pressed on chooses that button.
  void MouseDown(int px, int py);
  void MouseUp(int px, int py);
  void Close();  // the window's close button: ends the program

  StartChoice choice() const { return choice_; }
  // The name as it stands (UTF-8); once chosen, the name the game is played under.
  const std::string& name() const { return name_; }
  bool name_selected() const { return name_selected_; }
  const std::string& chosen_name() const { return chosen_name_; }
  const std::string& number() const { return number_; }  // the digits typed
  // The digit in a count field of the sea (Careful, Greedy, Imitators), "" for none.
  const std::string& count(StartItem field) const;
  // For a new game or the sea: the number asked for, 0 for a game the clock picks.
  uint32_t game_number() const { return game_number_; }

  const StartOffer& offer() const { return offer_; }
  bool can_continue() const { return offer_.kept_game != 0; }
  StartItem focus() const { return focus_; }
  StartItem pressed() const { return pressed_; }  // the button held under the mouse
  // What Enter in a field chooses, as the rules say.
  StartItem default_button() const;
  // The line under the buttons: a refusal's reason, or a question (asking()) that the same
  // press again answers yes and Esc withdraws.
  const std::string& line() const { return line_; }
  bool asking() const { return asking_; }

  // Where each item lies on the page (an empty box for an item not shown).
  PageBox Box(StartItem item) const;
  StartItem ItemAt(int px, int py) const;

 private:
  void Choose(StartItem button, bool by_enter = false);
  void Edited();
  void MoveFocus(int step);  // through the fields and buttons in order, wrapping
  std::vector<StartItem> Order() const;

  StartOffer offer_;
  platform::StartRules* rules_;
  std::string name_;
  bool name_selected_ = false;
  std::string chosen_name_;
  size_t name_chars_ = 0;
  std::string number_;
  std::string counts_[3];
  uint32_t game_number_ = 0;
  StartItem focus_ = StartItem::Name;
  StartItem pressed_ = StartItem::None;
  StartChoice choice_ = StartChoice::Waiting;
  std::string line_;
  bool asking_ = false;
};

constexpr int kStartPageWidth = 640;
constexpr int kStartPageHeight = 350;

// Paints the page, one colour index (0..15 of the EGA's default palette) per pixel, row by row,
// into `pixels` (resized to kStartPageWidth * kStartPageHeight). `font` is the game's 8x14 font
// file (256 glyphs of 14 rows); anything else draws with the built-in 8x8 glyphs. `caret`: the
// focused field shows its cursor.
void DrawStartPage(const StartForm& form, const std::vector<uint8_t>& font, bool caret,
                   std::vector<uint8_t>& pixels);

// Shows the page in the window (shown; its title, the game's name until a game starts, is left
// alone) until the form has a choice,
// then drops the keyboard and button events still queued so that none reaches the game.
void RunStartPage(SdlWindow& window, StartForm& form, const std::vector<uint8_t>& font);

}  // namespace sdlhost
