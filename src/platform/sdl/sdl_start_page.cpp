/*
 * Shows the start page and turns keys, typed text and left clicks into one choice: continue, new
 * game, a sea with computer companies, or quit. RunStartPage loops until that choice is made:
 * Handle passes each event to the StartForm, which holds the fields and the focus and puts its
 * button presses to the StartRules. When something has changed, DrawStartPage paints the form into
 * a buffer of palette indices, and PageView scales that buffer into the window. StartForm::Box
 * gives the places both for painting and for finding what the mouse hit, so the two cannot drift
 * apart. Once the choice is no longer Waiting, the form takes no further input.
 */
#include "platform/sdl/sdl_start_page.h"

#include <SDL.h>

#include <algorithm>

#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/sdl/sdl_mapping.h"
#include "platform/sdl/sdl_session.h"
#include "platform/sdl/sdl_window.h"

namespace sdlhost {
namespace {

// ---- the page's layout, in page pixels ----
constexpr PageBox kWindow{80, 80, 480, 264};
constexpr int kTitleBarRows = 18;
constexpr int kLeft = kWindow.x + 24;
constexpr int kNameLabelY = 114;
// Eight pixels for each character plus a margin of 8 on either side; DrawField starts the text at
// that left margin, and the caret of a full field falls into the right one.
constexpr PageBox kNameField{kLeft, 132, 8 * static_cast<int>(StartForm::kMaxNameChars) + 16, 22};
constexpr int kNumberLabelY = 168;
constexpr PageBox kNumberField{kLeft, 186, 8 * static_cast<int>(StartForm::kMaxNumberDigits) + 16,
                               22};
constexpr int kButtonsY = 230;
constexpr int kButtonHeight = 26;
constexpr int kButtonPadding = 16;  // each side of a button's label
constexpr int kButtonGap = 24;
// The sea with computer companies, under the buttons: its caption, then each behaviour's count
// field after its label and the sea's button.
constexpr int kSeaCaptionY = 264;
constexpr int kSeaRowY = 282;
// One digit of 8 pixels and the same two margins of 8: Type keeps a single digit in a count field.
constexpr int kCountWidth = 8 + 16;
constexpr int kSeaGap = 12;
constexpr int kNoticeY = 308;
constexpr int kKeysY = 326;

const char* const kNewGameLabel = "Новая игра";
const char* const kSeaLabel = "В море";
const char* const kCountLabels[3] = {"Осторожных", "Жадных", "Подражателей"};
// Runs parallel to kCountLabels, and its index is also the index into counts_ and the offer's
// sea_counts. A change of order here has to be made in all of them.
constexpr StartItem kCountItems[3] = {StartItem::Careful, StartItem::Greedy, StartItem::Imitators};

// The place of a count field in kCountItems, or -1 for anything else, so callers also use it to
// ask whether an item is a count field at all.
int CountIndex(StartItem item) {
  for (int i = 0; i < 3; ++i) {
    if (kCountItems[i] == item) return i;
  }
  return -1;
}

int LabelWidth(const char* utf8) {
  return 8 * static_cast<int>(platform::Cp866(utf8).size());
}

// The sea's row: the three count fields (after their labels), then its button.
PageBox SeaRowBox(int index) {
  // Walks the row from the left: label, 4 pixels, field, gap. With labels of 10 and 6 characters
  // the first field is at 104 + 80 + 4 = 188 and the second at 188 + 24 + 12 + 48 + 4 = 276. An
  // index past the fields, such as the 3 that Box passes, runs the loop out and gets the button
  // that follows them.
  int x = kLeft;
  for (int i = 0; i < 3; ++i) {
    x += LabelWidth(kCountLabels[i]) + 4;
    if (i == index) return PageBox{x, kSeaRowY, kCountWidth, 22};
    x += kCountWidth + kSeaGap;
  }
  return PageBox{x, kSeaRowY, LabelWidth(kSeaLabel) + 2 * kButtonPadding, 22};
}

// The colours, as indices of the EGA's default palette.
constexpr uint8_t kBlack = 0, kBlue = 1, kCyan = 3, kRed = 4, kGrey = 7, kDarkGrey = 8,
                  kLightCyan = 11, kYellow = 14, kWhite = 15;
constexpr uint8_t kDefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

constexpr uint32_t kBlinkMs = 500;

// The code point of the UTF-8 sequence at text[i] and its length; 0 for a byte that starts no
// valid sequence (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short).
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp) {
  // The lead byte gives the length n, its own payload bits and the smallest code point that needs
  // that length; each further byte adds six bits. D0 AF gives 0x10, then 0x10 << 6 | 0x2F = 0x42F,
  // the letter Я. On a return of 0, cp may hold a partial value and must not be used.
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  size_t n = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    n = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop reads on, so that a sequence cut off by the end of the text never
  // leads to a read past it.
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The minimum catches overlong forms: C0 80 decodes to 0, which is below 0x80, and is refused.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Sizes the buttons from their labels and centres the group in the window. New game is there in
// both cases and comes last, while Continue comes first when it can be chosen; Box relies on this
// with front() and back(). With New game alone the width is 80 + 32 = 112 and x is 80 + (480 -
// 112) / 2 = 264.
std::vector<PageBox> ButtonBoxes(const StartForm& form) {
  std::vector<int> widths;
  if (form.can_continue()) {
    const std::string label = platform::Cp866(form.offer().continue_label);
    widths.push_back(8 * static_cast<int>(label.size()) + 2 * kButtonPadding);
  }
  widths.push_back(8 * static_cast<int>(platform::Cp866(kNewGameLabel).size()) +
                   2 * kButtonPadding);
  int total = kButtonGap * static_cast<int>(widths.size() - 1);
  for (int w : widths) total += w;
  int x = kWindow.x + (kWindow.w - total) / 2;
  std::vector<PageBox> boxes;
  for (int w : widths) {
    boxes.push_back(PageBox{x, kButtonsY, w, kButtonHeight});
    x += w + kButtonGap;
  }
  return boxes;
}

}  // namespace

// The filter for the name field, for typed, pasted and offered text alike, since all three go
// through Type. Control characters such as tabs and line ends fail it and are dropped.
bool NameCharacter(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return true;
  // А..я, Ё ё Є є Ї ї Ў ў: the letters of code page 866.
  return (cp >= 0x0410 && cp <= 0x044F) || cp == 0x0401 || cp == 0x0451 || cp == 0x0404 ||
         cp == 0x0454 || cp == 0x0407 || cp == 0x0457 || cp == 0x040E || cp == 0x045E;
}

// The offered values go in through Type, so they meet the same filters and length limits as the
// pupil's own typing. Type writes to the field that has the focus, which is why focus_ is moved
// before each later call and put back on the name at the end.
StartForm::StartForm(const StartOffer& offer, platform::StartRules& rules)
    : offer_(offer), rules_(&rules) {
  Type(offer.name);
  // A name of spaces alone finds no other character; the position is then npos and the erase
  // empties the name.
  name_.erase(0, name_.find_first_not_of(' '));
  name_chars_ = 0;
  // Counted afresh because the erase may have removed characters that Type had counted.
  // Continuation bytes are skipped, so a Cyrillic letter of two bytes counts once.
  for (char c : name_) name_chars_ += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  // Set after the name has been typed in: a selected name is cleared by the next text that Type
  // receives for it. An empty name has nothing to select.
  name_selected_ = offer.name_selected && !name_.empty();
  focus_ = StartItem::Number;
  Type(offer.number);
  for (int i = 0; i < 3; ++i) {
    focus_ = kCountItems[i];
    Type(offer.sea_counts[i]);
  }
  focus_ = StartItem::Name;
  // Has to follow the calls of Type, as each accepted character goes through Edited, which clears
  // the line.
  line_ = offer.line;
}

// Runs after a change to a field: the rules are told, and the notice or open question goes,
// because it was about the values before the change.
void StartForm::Edited() {
  rules_->Edited();
  line_.clear();
  asking_ = false;
}

void StartForm::Type(std::string_view utf8) {
  if (choice_ != StartChoice::Waiting) return;
  // Buttons take no text, so with the focus on one of them typing and pasting do nothing.
  const int count = CountIndex(focus_);
  if (focus_ != StartItem::Name && focus_ != StartItem::Number && count < 0) return;
  if (focus_ == StartItem::Name && name_selected_ && !utf8.empty()) {
    name_.clear();  // a name given, selected: what the pupil types is their own
    name_chars_ = 0;
    name_selected_ = false;
  }
  // Each character is judged by itself and the unsuitable ones are passed over, so pasting "12a3"
  // into an empty number field leaves "123" if the limit allows. Characters beyond a field's limit
  // are dropped the same way.
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const size_t n = DecodeUtf8(utf8, i, cp);
    if (n == 0) {
      ++i;  // a byte of no character: dropped alone, so that what follows still counts
      continue;
    }
    // The limit is in characters, not bytes, hence the separate name_chars_, which has to be kept
    // in step wherever name_ changes.
    if (focus_ == StartItem::Name && NameCharacter(cp) && name_chars_ < kMaxNameChars) {
      name_.append(utf8.substr(i, n));
      ++name_chars_;
      Edited();
    } else if (focus_ == StartItem::Number && cp >= '0' && cp <= '9' &&
               number_.size() < kMaxNumberDigits) {
      number_ += static_cast<char>(cp);
      Edited();
    } else if (count >= 0 && cp >= '0' && cp <= '9') {
      counts_[count] = std::string(1, static_cast<char>(cp));  // one digit: the new one replaces it
      Edited();
    }
    i += n;
  }
}

void StartForm::Press(StartKey key) {
  if (choice_ != StartChoice::Waiting) return;
  const bool on_button =
      focus_ == StartItem::Continue || focus_ == StartItem::NewGame || focus_ == StartItem::Sea;
  // Moving on leaves the name as it stands, no longer selected.
  if (key != StartKey::Enter && key != StartKey::Backspace && key != StartKey::Esc &&
      key != StartKey::Space) {
    // Space is excepted because its character arrives separately as text: a selected name must
    // still be selected then, so that the typed text replaces it. Backspace needs the selection to
    // clear the whole name at once.
    name_selected_ = false;
  }
  switch (key) {
    case StartKey::Tab:
    case StartKey::Down:
      MoveFocus(1);
      break;
    case StartKey::BackTab:
    case StartKey::Up:
      MoveFocus(-1);
      break;
    case StartKey::Left:
    case StartKey::Right:
      // Between the buttons only: in a field the cursor stays at the end of the text.
      if (on_button && focus_ != StartItem::Sea && can_continue()) {
        focus_ = focus_ == StartItem::Continue ? StartItem::NewGame : StartItem::Continue;
      }
      break;
    case StartKey::Backspace:
      if (focus_ == StartItem::Name && name_selected_) {
        name_.clear();
        name_chars_ = 0;
        name_selected_ = false;
      } else if (focus_ == StartItem::Name && !name_.empty()) {
        // Steps back from the last byte to the lead byte of the last character, so that no half of
        // a letter is left. For D0 AF D1 8F, end goes from 3 to 2 and the erase leaves D0 AF.
        size_t end = name_.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(name_[end]) & 0xC0) == 0x80) --end;
        name_.erase(end);
        --name_chars_;
      } else if (focus_ == StartItem::Number && !number_.empty()) {
        number_.pop_back();
      } else if (CountIndex(focus_) >= 0) {
        counts_[CountIndex(focus_)].clear();
      }
      // Called even if nothing was deleted, so Backspace on a button also takes back an open
      // question.
      Edited();
      break;
    case StartKey::Enter:
      // In a count field Enter means the sea those counts make.
      if (CountIndex(focus_) >= 0) {
        Choose(StartItem::Sea);
      } else {
        // On a button Enter presses that button. In the name or number field it goes to the rules
        // as a plain Enter, and their answer, not the default button passed here, settles whether
        // the game is continued or new.
        Choose(on_button ? focus_ : default_button(), !on_button);
      }
      break;
    case StartKey::Space:
      // In a field nothing happens here; the space itself comes through Type.
      if (on_button) Choose(focus_);
      break;
    case StartKey::Esc:
      // The first Esc answers an open question with no, and only the next one leaves the page.
      if (asking_) {
        Edited();  // no to the question: the form stays as it was
      } else {
        choice_ = StartChoice::Quit;
      }
      break;
  }
}

void StartForm::MouseDown(int px, int py) {
  if (choice_ != StartChoice::Waiting) return;
  const StartItem item = ItemAt(px, py);
  if (item == StartItem::None) return;
  focus_ = item;
  name_selected_ = false;
  // A button is merely armed here and drawn as pressed; MouseUp carries out the press. A field
  // needs no more than the focus it has just been given.
  if (item == StartItem::Continue || item == StartItem::NewGame || item == StartItem::Sea) {
    pressed_ = item;
  }
}

void StartForm::MouseUp(int px, int py) {
  // Disarmed before any of the checks, so that a button never stays drawn as pressed, whatever the
  // release leads to.
  const StartItem pressed = pressed_;
  pressed_ = StartItem::None;
  if (choice_ != StartChoice::Waiting || pressed == StartItem::None) return;
  // The release has to be over the same button: sliding off it before letting go cancels the
  // click.
  if (ItemAt(px, py) == pressed) Choose(pressed);
}

void StartForm::Close() {
  // A choice already made stands, even if the window is closed right after it.
  if (choice_ == StartChoice::Waiting) choice_ = StartChoice::Quit;
}

// The button Enter stands for in the name and number fields, drawn with the thicker frame. It is
// asked of the rules each time because the answer depends on the number typed so far.
StartItem StartForm::default_button() const {
  return can_continue() && rules_->EnterContinues(number_) ? StartItem::Continue
                                                            : StartItem::NewGame;
}

const std::string& StartForm::count(StartItem field) const {
  // Static, so that the reference returned for an item without a count stays valid after the call.
  static const std::string none;
  const int i = CountIndex(field);
  return i >= 0 ? counts_[i] : none;
}

// Puts a press to the rules and carries out their answer. Just two steps, Continue and NewGame,
// end the page; a question or a refusal leaves the form Waiting with the focus moved to where the
// pupil should go on.
void StartForm::Choose(StartItem button, bool by_enter) {
  using platform::StartStep;
  const platform::StartPress press =
      by_enter ? platform::StartPress::Enter
      : button == StartItem::Continue ? platform::StartPress::Continue
                                      : platform::StartPress::NewGame;
  const std::string_view counts[3] = {counts_[0], counts_[1], counts_[2]};
  // The sea has a call of its own because it needs the three counts as well. The views point into
  // counts_, which is not changed during the call.
  const platform::StartAnswer a = button == StartItem::Sea
                                      ? rules_->PressSea(name_, number_, counts)
                                      : rules_->Press(press, name_, number_);
  line_ = a.line;
  asking_ = a.step == StartStep::Ask;
  switch (a.step) {
    case StartStep::Continue:
    case StartStep::NewGame:
      // The name and game number are taken from the answer rather than from the fields, so the
      // caller gets what the rules settled on.
      chosen_name_ = a.name;
      game_number_ = a.game;
      // The rules answer NewGame for a sea too; the button pressed tells the two apart.
      choice_ = a.step == StartStep::Continue ? StartChoice::Continue
                : button == StartItem::Sea    ? StartChoice::Sea
                                              : StartChoice::NewGame;
      break;
    case StartStep::Ask:
      focus_ = StartItem::NewGame;  // Enter or Space there says yes
      break;
    case StartStep::Refused:
      // The focus goes to the field the refusal is about. A refused sea leads to the first of its
      // count fields.
      focus_ = a.field == platform::StartField::Number ? StartItem::Number
               : a.field == platform::StartField::Sea  ? StartItem::Careful
                                                       : StartItem::Name;
      break;
    case StartStep::Waiting:
      break;
  }
}

// The order of Tab and Down, and also the list ItemAt searches. Continue is left out when there is
// nothing to continue, so neither the keyboard nor the mouse can reach it.
std::vector<StartItem> StartForm::Order() const {
  std::vector<StartItem> order = {StartItem::Name, StartItem::Number};
  if (can_continue()) order.push_back(StartItem::Continue);
  order.push_back(StartItem::NewGame);
  for (StartItem item : kCountItems) order.push_back(item);
  order.push_back(StartItem::Sea);
  return order;
}

void StartForm::MoveFocus(int step) {
  const std::vector<StartItem> order = Order();
  const auto at = std::find(order.begin(), order.end(), focus_);
  const int n = static_cast<int>(order.size());
  const int i = at == order.end() ? 0 : static_cast<int>(at - order.begin());
  // In C++ the remainder of a negative number is negative, hence the added n. Going back from the
  // name with seven items gives -1 % 7 = -1, then 6, the sea's button. A focus not in the list is
  // treated as index 0.
  focus_ = order[static_cast<size_t>(((i + step) % n + n) % n)];
}

PageBox StartForm::Box(StartItem item) const {
  switch (item) {
    case StartItem::Name:
      return kNameField;
    case StartItem::Number:
      return kNumberField;
    case StartItem::Continue:
      return can_continue() ? ButtonBoxes(*this).front() : PageBox{};
    case StartItem::NewGame:
      return ButtonBoxes(*this).back();
    case StartItem::Careful:
    case StartItem::Greedy:
    case StartItem::Imitators:
      return SeaRowBox(CountIndex(item));
    case StartItem::Sea:
      return SeaRowBox(3);
    case StartItem::None:
      break;
  }
  return PageBox{};
}

// Takes page pixels, not window ones; Handle converts them first.
StartItem StartForm::ItemAt(int px, int py) const {
  for (StartItem item : Order()) {
    if (Box(item).Holds(px, py)) return item;
  }
  return StartItem::None;
}

// ---- drawing ----
namespace {

// The glyphs of the page: the game's 8x14 font, or the built-in 8x8 ones centred in the cell.
class Glyphs {
 public:
  static constexpr int kCellRows = 14;

  explicit Glyphs(const std::vector<uint8_t>& font) {
    // The font is taken only at exactly 256 * 14 = 3584 bytes. Any other size, an empty font
    // included, selects the built-in glyphs, so Row can index the table by any character code.
    if (font.size() == 256u * kCellRows) {
      table_ = font;
      rows_ = kCellRows;
      return;
    }
    // The built-in font comes as two halves of 128 glyphs; joined, they can be indexed by the code
    // directly, like the game's font.
    table_.assign(graph::kLowGlyphs8x8, graph::kLowGlyphs8x8 + 128 * 8);
    table_.insert(table_.end(), graph::kHighGlyphs8x8, graph::kHighGlyphs8x8 + 128 * 8);
    rows_ = 8;
  }
  // Row r (0..13) of the cell of code c.
  uint8_t Row(unsigned char c, int r) const {
    // An 8-row glyph sits (14 - 8) / 2 = 3 rows down: rows 3 to 10 of the cell show it and the
    // others are blank. A 14-row glyph has no offset.
    const int g = r - (kCellRows - rows_) / 2;
    if (g < 0 || g >= rows_) return 0;
    return table_[static_cast<size_t>(c) * static_cast<size_t>(rows_) + static_cast<size_t>(g)];
  }

 private:
  std::vector<uint8_t> table_;
  int rows_ = 0;
};

// Draws into the caller's buffer, one palette index per pixel. The constructor sizes the buffer to
// the page and blackens it, so nothing of the previous drawing remains. Both the glyphs and the
// buffer are held by reference and must outlive the painter.
class Painter {
 public:
  Painter(const Glyphs& glyphs, std::vector<uint8_t>& pixels) : glyphs_(glyphs), px_(pixels) {
    px_.assign(static_cast<size_t>(kStartPageWidth) * kStartPageHeight, kBlack);
  }

  void Dot(int x, int y, uint8_t c) {
    // All drawing ends up here, so shapes and long texts may run over the page's edge and are
    // simply cut off.
    if (x < 0 || y < 0 || x >= kStartPageWidth || y >= kStartPageHeight) return;
    px_[static_cast<size_t>(y) * kStartPageWidth + static_cast<size_t>(x)] = c;
  }
  void Fill(const PageBox& b, uint8_t c) {
    for (int y = b.y; y < b.y + b.h; ++y) {
      for (int x = b.x; x < b.x + b.w; ++x) Dot(x, y, c);
    }
  }
  void Frame(const PageBox& b, uint8_t c, int thickness = 1) {
    for (int t = 0; t < thickness; ++t) {
      // Each further ring lies one pixel inside the last, so a thicker frame keeps the box's outer
      // size and eats into its content.
      const PageBox i{b.x + t, b.y + t, b.w - 2 * t, b.h - 2 * t};
      Fill(PageBox{i.x, i.y, i.w, 1}, c);
      Fill(PageBox{i.x, i.y + i.h - 1, i.w, 1}, c);
      Fill(PageBox{i.x, i.y, 1, i.h}, c);
      Fill(PageBox{i.x + i.w - 1, i.y, 1, i.h}, c);
    }
  }
  // UTF-8 text in code page 866 glyphs, each glyph pixel drawn as a scale x scale block.
  void Text(int x, int y, std::string_view utf8, uint8_t c, int scale = 1) {
    const std::string cp = platform::Cp866(utf8);
    for (size_t k = 0; k < cp.size(); ++k) {
      for (int r = 0; r < Glyphs::kCellRows; ++r) {
        const uint8_t bits = glyphs_.Row(static_cast<unsigned char>(cp[k]), r);
        for (int b = 0; b < 8; ++b) {
          // The highest bit is the leftmost pixel of the glyph.
          if ((bits & (0x80 >> b)) == 0) continue;
          const int gx = x + (static_cast<int>(k) * 8 + b) * scale;
          Fill(PageBox{gx, y + r * scale, scale, scale}, c);
        }
      }
    }
  }
  static int TextWidth(std::string_view utf8, int scale = 1) {
    // Measured on the converted text, where a character is one byte. "Имя" has six bytes in UTF-8
    // but is 3 * 8 = 24 pixels wide.
    return 8 * scale * static_cast<int>(platform::Cp866(utf8).size());
  }
  void Centred(int y, std::string_view utf8, uint8_t c, int scale = 1) {
    Text((kStartPageWidth - TextWidth(utf8, scale)) / 2, y, utf8, c, scale);
  }

 private:
  const Glyphs& glyphs_;
  std::vector<uint8_t>& px_;
};

void DrawScenery(Painter& p) {
  // The sky band with the game's name, the sea below: the title picture's colours.
  p.Fill(PageBox{0, 0, kStartPageWidth, 64}, kBlue);
  const char* const title = "РЫБНЫЙ ПРОМЫСЕЛ";
  const int tx = (kStartPageWidth - Painter::TextWidth(title, 2)) / 2;
  // The black copy, two pixels down and to the right, goes first, so that the yellow one covers it
  // and leaves a shadow.
  p.Text(tx + 2, 8 + 2, title, kBlack, 2);
  p.Text(tx, 8, title, kYellow, 2);
  p.Centred(42, "управление рыболовецкой компанией", kWhite);
  p.Fill(PageBox{0, 64, kStartPageWidth, kStartPageHeight - 64}, kCyan);
  // Wave crests, every other row of them shifted by half a step.
  for (int row = 0, y = 70; y < kStartPageHeight - 4; ++row, y += 14) {
    for (int x = (row % 2) * 24 + 6; x < kStartPageWidth; x += 48) {
      p.Fill(PageBox{x, y, 10, 1}, kLightCyan);
      p.Fill(PageBox{x + 10, y + 1, 4, 1}, kLightCyan);
    }
  }
}

void DrawWindow(Painter& p, std::string_view caption) {
  const PageBox w = kWindow;
  p.Fill(PageBox{w.x + 6, w.y + 6, w.w, w.h}, kBlack);  // the shadow
  p.Fill(w, kGrey);
  p.Frame(w, kBlack);
  // The title bar as the game's windows have it: white, striped in red, a close box at the left
  // and the caption in a blue box in the middle.
  const PageBox bar{w.x + 1, w.y + 1, w.w - 2, kTitleBarRows};
  p.Fill(bar, kWhite);
  for (int r = 4; r < kTitleBarRows - 4; r += 2) p.Fill(PageBox{bar.x, bar.y + r, bar.w, 1}, kRed);
  p.Fill(PageBox{bar.x, bar.y + kTitleBarRows, bar.w, 1}, kBlack);
  // Painted over the stripes, and just a picture: no StartItem belongs to it, so a click there
  // does nothing.
  const PageBox close{bar.x + 7, bar.y + 4, 11, 11};
  p.Fill(close, kWhite);
  p.Frame(close, kBlack);
  const int cw = Painter::TextWidth(caption) + 16;
  const PageBox label{w.x + (w.w - cw) / 2, bar.y + 1, cw, kTitleBarRows - 2};
  p.Fill(label, kBlue);
  p.Text(label.x + 8, label.y + 1, caption, kYellow);
}

void DrawField(Painter& p, const PageBox& box, const std::string& text, bool focused, bool caret,
               bool selected = false) {
  p.Fill(box, kWhite);
  p.Frame(box, focused ? kBlue : kBlack, focused ? 2 : 1);
  const int tx = box.x + 8, ty = box.y + (box.h - Glyphs::kCellRows) / 2;
  if (selected) p.Fill(PageBox{tx, ty, Painter::TextWidth(text), Glyphs::kCellRows}, kBlue);
  p.Text(tx, ty, text, selected ? kWhite : kRed);
  // A selected name shows its highlight instead of the caret, since the next text replaces the
  // whole of it. The caret is a bar at the foot of the cell that follows the text.
  if (focused && caret && !selected) {
    const int cx = tx + Painter::TextWidth(text);
    p.Fill(PageBox{cx, ty + 11, 8, 2}, kRed);
  }
}

void DrawButton(Painter& p, const PageBox& box, std::string_view label, bool focused,
                bool is_default, bool pressed) {
  // Pressed wins over focused, because MouseDown gives the button the focus as well and the press
  // would otherwise not show.
  const uint8_t fill = pressed ? kDarkGrey : focused ? kBlue : kWhite;
  p.Fill(box, fill);
  p.Frame(box, kBlack, is_default ? 2 : 1);
  const int tx = box.x + (box.w - Painter::TextWidth(label)) / 2;
  p.Text(tx, box.y + (box.h - Glyphs::kCellRows) / 2, label, fill == kWhite ? kBlue : kWhite);
}

}  // namespace

// Repaints the whole page from the form's state, back to front, and leaves the form unchanged. The
// caller passes in whether the caret is in its visible phase; the fields show it only where the
// focus is.
void DrawStartPage(const StartForm& form, const std::vector<uint8_t>& font, bool caret,
                   std::vector<uint8_t>& pixels) {
  const Glyphs glyphs(font);
  Painter p(glyphs, pixels);
  DrawScenery(p);
  DrawWindow(p, "Начало игры");

  p.Text(kLeft, kNameLabelY, "Имя, фамилия, класс", kBlue);
  DrawField(p, kNameField, form.name(), form.focus() == StartItem::Name, caret,
            form.name_selected());
  p.Text(kLeft, kNumberLabelY, "Номер игры", kBlue);
  DrawField(p, kNumberField, form.number(), form.focus() == StartItem::Number, caret);
  p.Text(kNumberField.x + kNumberField.w + 12, kNumberField.y + 4, "без номера - случайная игра",
         kDarkGrey);

  const StartItem def = form.default_button();
  if (form.can_continue()) {
    DrawButton(p, form.Box(StartItem::Continue), form.offer().continue_label,
               form.focus() == StartItem::Continue, def == StartItem::Continue,
               form.pressed() == StartItem::Continue);
  }
  DrawButton(p, form.Box(StartItem::NewGame), kNewGameLabel, form.focus() == StartItem::NewGame,
             def == StartItem::NewGame, form.pressed() == StartItem::NewGame);

  p.Text(kLeft, kSeaCaptionY, "Море с компьютерными компаниями (от 3 до 9):", kBlue);
  for (int i = 0; i < 3; ++i) {
    const PageBox box = form.Box(kCountItems[i]);
    // Steps back from the field by the same 4 pixels that SeaRowBox put between label and field.
    // The 4 rows down match the text inside the field: (22 - 14) / 2.
    p.Text(box.x - 4 - LabelWidth(kCountLabels[i]), box.y + 4, kCountLabels[i], kBlue);
    DrawField(p, box, form.count(kCountItems[i]), form.focus() == kCountItems[i], caret);
  }
  DrawButton(p, form.Box(StartItem::Sea), kSeaLabel, form.focus() == StartItem::Sea, false,
             form.pressed() == StartItem::Sea);

  // A question is shown in blue, any other notice in red.
  if (!form.line().empty()) p.Centred(kNoticeY, form.line(), form.asking() ? kBlue : kRed);
  p.Centred(kKeysY,
            form.asking() ? "Enter - да, начать   Esc - нет"
                          : "Enter - начать   Tab - следующее поле   Esc - выход",
            kDarkGrey);
}

// ---- the page in the window ----
namespace {

// The page scaled into the window as the game's picture is: a blocky upscale by whole factors
// into a texture, then one smooth fit to the 4:3 area, black beside it.
class PageView {
 public:
  PageView() = default;
  ~PageView() { Reset(); }
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;

  // Also used when the render device was reset or the texture's size no longer fits: with no
  // texture held, the next Fill makes a new one. Calling it twice does no harm.
  void Reset() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    tw_ = th_ = 0;
  }

  void Present(SDL_Renderer* renderer, const std::vector<uint8_t>& pixels) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const Rect r = PictureRect(ow, oh);
    // A window without room for the picture, or a texture that can't be made or locked, leaves a
    // black frame; the next Present tries again.
    if (r.w > 0 && r.h > 0 && Fill(renderer, r, pixels)) {
      const SDL_Rect dst{r.x, r.y, r.w, r.h};
      SDL_RenderCopy(renderer, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer);
  }

 private:
  bool Fill(SDL_Renderer* renderer, const Rect& r, const std::vector<uint8_t>& pixels) {
    int kx = 1, ky = 1;
    UpscaleFactors(r, kx, ky);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
      // Keeps the texture within what the renderer can hold by lowering the factors, never below
      // 1. SDL gives 0 when it has no limit to report.
      while (kx > 1 && info.max_texture_width > 0 && kx * kStartPageWidth > info.max_texture_width)
        --kx;
      while (ky > 1 && info.max_texture_height > 0 &&
             ky * kStartPageHeight > info.max_texture_height)
        --ky;
    }
    const int tw = kx * kStartPageWidth, th = ky * kStartPageHeight;
    // The texture is kept between frames and made anew only when the factors change, as after a
    // resize.
    if (texture_ == nullptr || tw != tw_ || th != th_) {
      Reset();
      texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   tw, th);
      if (texture_ == nullptr) return false;
      tw_ = tw;
      th_ = th;
    }
    // Set each time, since the picture's area can change while the factors stay the same. At an
    // exact fit no smoothing is wanted.
    SDL_SetTextureScaleMode(texture_,
                            tw == r.w && th == r.h ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    void* out = nullptr;
    int pitch = 0;
    // Locking a streaming texture gives memory whose old content can't be relied on, so the loops
    // below write every pixel.
    if (SDL_LockTexture(texture_, nullptr, &out, &pitch) != 0) return false;
    uint32_t colors[16] = {};
    for (int i = 0; i < 16; ++i)
      colors[i] = 0xFF000000u | platform::EgaColorRgb(kDefaultPalette[i]);
    for (int y = 0; y < th; ++y) {
      // Rows are found by the pitch in bytes, which may be larger than the row's own pixels.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) +
                                              static_cast<ptrdiff_t>(y) * pitch);
      // Dividing by the factors repeats pixels: with ky = 2, rows 0 and 1 both come from page row
      // 0. The mask in the inner loop keeps the index within the 16 colours.
      const uint8_t* src = &pixels[static_cast<size_t>(y / ky) * kStartPageWidth];
      for (int x = 0; x < tw; ++x) row[x] = colors[src[x / kx] & 15];
    }
    SDL_UnlockTexture(texture_);
    return true;
  }

  SDL_Texture* texture_ = nullptr;
  int tw_ = 0, th_ = 0;
};

// What an event asks of the loop. Input and Repaint both cause a redraw; Input also makes the
// caret visible and restarts its blink.
enum class Outcome { Nothing, Repaint, Input };

StartKey KeyOf(SDL_Keycode sym, uint16_t mod, bool& known) {
  known = true;
  switch (sym) {
    case SDLK_TAB:
      return (mod & KMOD_SHIFT) != 0 ? StartKey::BackTab : StartKey::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return StartKey::Enter;
    case SDLK_ESCAPE:
      return StartKey::Esc;
    case SDLK_BACKSPACE:
      return StartKey::Backspace;
    case SDLK_UP:
      return StartKey::Up;
    case SDLK_DOWN:
      return StartKey::Down;
    case SDLK_LEFT:
      return StartKey::Left;
    case SDLK_RIGHT:
      return StartKey::Right;
    case SDLK_SPACE:
      return StartKey::Space;
    default:
      // The key returned here is a filler: the caller must look at known first, or an unknown key
      // would act as Esc.
      known = false;
      return StartKey::Esc;
  }
}

Outcome Handle(const SDL_Event& event, SdlWindow& window, StartForm& form, PageView& view) {
  switch (event.type) {
    case SDL_QUIT:
      form.Close();
      return Outcome::Input;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = event.key.keysym;
      const bool enter = k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER;
      // Tested before the form sees the key, or switching to full screen would also press Enter on
      // the page. Repeats are ignored, so holding the keys down does not switch back and forth.
      if (enter && (k.mod & KMOD_ALT) != 0) {
        if (event.key.repeat == 0) window.ToggleFullscreen();
        return Outcome::Repaint;
      }
      const bool paste = (k.sym == SDLK_v && (k.mod & KMOD_CTRL) != 0) ||
                         (k.sym == SDLK_INSERT && (k.mod & KMOD_SHIFT) != 0);
      if (paste) {
        // SDL hands over a copy that the caller has to free. The text goes through Type and so
        // meets the same filters as typing.
        char* text = SDL_GetClipboardText();
        if (text != nullptr) form.Type(text);
        SDL_free(text);
        return Outcome::Input;
      }
      bool known = false;
      const StartKey key = KeyOf(k.sym, k.mod, known);
      // Letters and digits end here; their characters arrive as SDL_TEXTINPUT, already shaped by
      // the keyboard layout.
      if (!known) return Outcome::Nothing;
      form.Press(key);
      return Outcome::Input;
    }
    case SDL_TEXTINPUT:
      form.Type(event.text.text);
      return Outcome::Input;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) return Outcome::Nothing;
      int px = 0, py = 0;
      window.ToPage(event.button.x, event.button.y, px, py);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        form.MouseDown(px, py);
      } else {
        form.MouseUp(px, py);
      }
      return Outcome::Input;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          return Outcome::Repaint;
        case SDL_WINDOWEVENT_MOVED:
          window.Moved();  // the frame becomes known: the kept place is the window's own
          return Outcome::Nothing;
        default:
          return Outcome::Nothing;
      }
    case SDL_RENDER_DEVICE_RESET:
      // The textures are gone with the old device, so the page's own is dropped here and made
      // again by the next Present.
      view.Reset();
      window.LoseTextures();  // the game's picture too, should it come back
      return Outcome::Repaint;
    case SDL_RENDER_TARGETS_RESET:
      // The page's texture needs nothing here, as each Present fills it anew.
      window.ForgetPicture();
      return Outcome::Repaint;
    default:
      return Outcome::Nothing;
  }
}

}  // namespace

// Returns once the form has a choice, which the caller reads from the form. Without a renderer
// nothing is drawn, but events are still handled, so the page can be left.
void RunStartPage(SdlWindow& window, StartForm& form, const std::vector<uint8_t>& font) {
  window.Show(true);
  SDL_Renderer* renderer = window.renderer();
  PageView view;
  std::vector<uint8_t> pixels;
  bool dirty = true;
  bool caret = true;
  uint64_t blink_at = SDL_GetTicks64() + kBlinkMs;
  while (form.choice() == StartChoice::Waiting) {
    // A logout or shutdown on the start page leaves as Esc does (the wait below is at most a
    // blink long, so the signal is seen within half a second).
    if (EndSignalled()) {
      form.Close();
      break;
    }
    if (dirty && renderer != nullptr) {
      DrawStartPage(form, font, caret, pixels);
      view.Present(renderer, pixels);
    }
    dirty = false;
    const uint64_t now = SDL_GetTicks64();
    SDL_Event event{};
    // Sleeps until an event comes or the blink is due: with blink_at 1500 and now 1200 it waits up
    // to 300 ms. If the blink is already due, it waits 1 ms at most.
    if (SDL_WaitEventTimeout(&event, blink_at > now ? static_cast<int>(blink_at - now) : 1) != 0) {
      // Empties the queue before the next redraw, so a burst of events costs one drawing. It stops
      // as soon as a choice is made.
      do {
        const Outcome outcome = Handle(event, window, form, view);
        if (outcome == Outcome::Input) {
          // The cursor shows at once after a key, as a text cursor does.
          caret = true;
          blink_at = SDL_GetTicks64() + kBlinkMs;
        }
        if (outcome != Outcome::Nothing) dirty = true;
      } while (form.choice() == StartChoice::Waiting && SDL_PollEvent(&event) != 0);
    }
    if (SDL_GetTicks64() >= blink_at) {
      caret = !caret;
      blink_at = SDL_GetTicks64() + kBlinkMs;
      dirty = true;
    }
  }
  // The keys and clicks that made the choice, and whatever followed them, are the page's.
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  // The flush goes by ranges of event types, so button releases and the wheel go too. SDL_QUIT and
  // window events lie outside both ranges and stay queued for whoever polls next.
  SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL);
}

}  // namespace sdlhost
