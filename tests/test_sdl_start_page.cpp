// The desktop's start page: the form's answers to sequences of keys, text and clicks (hostile
// text among them), what it draws, and the page run in a window on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/start_flow.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_start_page.h"
#include "platform/user_dirs.h"

namespace {

using sdlhost::StartChoice;
using sdlhost::StartForm;
using sdlhost::StartItem;
using sdlhost::StartKey;
using sdlhost::StartOffer;

// A start page's form with the desktop's rules behind it, as the desktop offers it: the name
// given selected, the number asked for in its field.
struct Page {
  // The form is built from the flow, both for its offer and for the rules it later asks, so the
  // flow has to exist first. With selected false the name is offered as plain text, which the
  // drawing test needs to count red letters.
  explicit Page(const app::StartFacts& facts, bool selected = true)
      : flow(facts), form(Offer(flow, selected), flow) {}
  // Takes a ready offer instead of the flow's own, so a test can hand the form any name or line at
  // construction, while the rules still run on the given facts.
  Page(const StartOffer& offer, const app::StartFacts& facts) : flow(facts), form(offer, flow) {}
  // The three braced values are the name, the kept game and its year, in that order. The name ends
  // up selected only if both the caller and the flow want it.
  static StartOffer Offer(const app::StartFlow& flow, bool selected) {
    StartOffer offer{flow.first_name(), flow.facts().kept_game, flow.facts().kept_year};
    offer.name_selected = selected && flow.name_selected();
    offer.number = flow.first_number();
    offer.continue_label = flow.continue_label();
    return offer;
  }
  // Must stay declared before form: members are built in order of declaration, and form's
  // initialiser reads flow.
  app::StartFlow flow;
  StartForm form;
};

// One event of a sequence: text typed, a key, a press or release of the left button at the
// centre of an item (or at a page pixel), the window closed.
struct Event {
  // Down and Up are separate so that a press can be carried from one item to another; Click is
  // both at the same point.
  enum class Kind { Text, Key, Down, Up, Click, Close } kind = Kind::Text;
  std::string text;
  StartKey key = StartKey::Esc;
  // An item set here wins over x and y, which are then ignored.
  StartItem item = StartItem::None;  // None: at (x, y)
  int x = 0, y = 0;
};
Event Make(Event::Kind kind, StartItem item = StartItem::None, int x = 0, int y = 0) {
  Event e;
  e.kind = kind;
  e.item = item;
  e.x = x;
  e.y = y;
  return e;
}
Event T(std::string text) {
  Event e = Make(Event::Kind::Text);
  e.text = std::move(text);
  return e;
}
Event K(StartKey key) {
  Event e = Make(Event::Kind::Key);
  e.key = key;
  return e;
}
Event Down(StartItem item) {
  return Make(Event::Kind::Down, item);
}
Event Up(StartItem item) {
  return Make(Event::Kind::Up, item);
}
Event Click(StartItem item) {
  return Make(Event::Kind::Click, item);
}
Event ClickAt(int x, int y) {
  return Make(Event::Kind::Click, StartItem::None, x, y);
}
Event CloseWindow() {
  return Make(Event::Kind::Close);
}

// Feeds the events to the form in order and does not stop once a choice is made. Cases use this to
// show that later events change nothing: after Esc, a typed "y" and Enter leave the name "x" and
// the choice Quit.
void Play(StartForm& form, const std::vector<Event>& events) {
  for (const Event& e : events) {
    int x = e.x, y = e.y;
    if (e.item != StartItem::None) {
      // The box is asked for when the event is played, not when the table is built, so the tables
      // need no pixel positions. An item at x 100 with width 40 is hit at x 120.
      const sdlhost::PageBox b = form.Box(e.item);
      x = b.x + b.w / 2;
      y = b.y + b.h / 2;
    }
    switch (e.kind) {
      case Event::Kind::Text:
        form.Type(e.text);
        break;
      case Event::Kind::Key:
        form.Press(e.key);
        break;
      case Event::Kind::Down:
        form.MouseDown(x, y);
        break;
      case Event::Kind::Up:
        form.MouseUp(x, y);
        break;
      case Event::Kind::Click:
        form.MouseDown(x, y);
        form.MouseUp(x, y);
        break;
      case Event::Kind::Close:
        form.Close();
        break;
    }
  }
}

// One sequence and the whole state expected after it. Rows may leave off the tail: the focus is
// then expected on the name and the line under the buttons empty.
struct Case {
  const char* what;
  app::StartFacts offer;
  std::vector<Event> events;
  StartChoice choice;
  std::string name;    // as the form holds it
  std::string number;  // the digits typed
  // Compared only when the choice is NewGame; in the other rows the 0 is a filler.
  uint32_t game = 0;   // for a new game
  StartItem focus = StartItem::Name;
  std::string line = "";
};

// Facts: the kept game, its year and name, the account's name, the number asked for.
app::StartFacts Facts(uint32_t kept, int year, const char* kept_name, const char* account,
                      uint32_t asked = 0) {
  // The last two fields are the same in every set of facts, so no case here depends on their
  // changing.
  return app::StartFacts{kept, year, kept_name, account, asked, true, false};
}
// The sets differ in where the offered name comes from. The kept game's name goes before the
// account's, so kKeptNamed offers "Петров Пётр, 7Б" and not "root", while kKept has no name of its
// own and falls back to the account's. A number asked for other than 0 is already in the number
// field when the form opens.
const app::StartFacts kNobody = Facts(0, 0, "", "");
const app::StartFacts kAccount = Facts(0, 0, "", "Иванова Маша");
const app::StartFacts kKept = Facts(417, 9, "", "Иванова Маша");
const app::StartFacts kKeptNamed = Facts(417, 9, "Петров Пётр, 7Б", "root");
const app::StartFacts kKeptAsked = Facts(417, 9, "Петров Пётр, 7Б", "root", 417);
const app::StartFacts kOtherAsked = Facts(417, 9, "Петров Пётр, 7Б", "root", 418);
const char* const kNameMissing = "Впишите имя, фамилию и класс";
const char* const kWrongNumber = "Номер игры - число от 1 до 99999 (или пусто: любой)";
const char* const kReplace418 = "Начать игру 418? Игра 417, год 9 будет заменена";

// Each row starts from a fresh form and checks the end state only, so a row that needs an
// intermediate state, such as the question before a replacement, has a shorter twin that stops
// there.
TEST(StartForm, EventSequencesGiveTheirAnswers) {
  // Some rows depend on counting. In "digits only" the text "4a1-7 " leaves 417, the Arabic digit
  // is dropped, and 1234567 has room for two more digits, giving 41712. With a kept game Tab has
  // eight stops, so nine Tabs end one past the name, on the number. Five BackTabs from the name
  // pass the sea's button and its three counts and end on the new game's button, and the 7 typed
  // on a button on the way is lost.
  const Case cases[] = {
      {"the account's name as it stands",
       kAccount,
       {K(StartKey::Enter)},
       StartChoice::NewGame,
       "Иванова Маша",
       "",
       0},
      {"a typed name and number",
       kNobody,
       {T("Петров Пётр, 7"), T("Б"), K(StartKey::Tab), T("00417"), K(StartKey::Enter)},
       StartChoice::NewGame,
       "Петров Пётр, 7Б",
       "00417",
       417,
       StartItem::Number},
      {"Backspace takes whole characters, also past the start",
       kNobody,
       {T("Пётр"), K(StartKey::Backspace), K(StartKey::Backspace), T("я"), K(StartKey::Tab),
        T("12"), K(StartKey::Backspace), K(StartKey::Backspace), K(StartKey::Backspace),
        K(StartKey::BackTab), K(StartKey::Backspace), K(StartKey::Backspace),
        K(StartKey::Backspace), K(StartKey::Backspace), T("Ё")},
       StartChoice::Waiting,
       "Ё",
       "",
       0},
      {"digits only, five at most",
       kAccount,
       {K(StartKey::Tab), T("4a1-7 "), T("٣"), T("1234567")},
       StartChoice::Waiting,
       "Иванова Маша",
       "41712",
       0,
       StartItem::Number},
      {"a number of zeros is refused and can be mended",
       kAccount,
       {K(StartKey::Down), T("00000"), K(StartKey::Up), K(StartKey::Enter)},
       StartChoice::Waiting,
       "Иванова Маша",
       "00000",
       0,
       StartItem::Number,
       kWrongNumber},
      {"the mended number",
       kAccount,
       {K(StartKey::Tab), T("00000"), K(StartKey::Enter), K(StartKey::Backspace), T("1"),
        K(StartKey::Enter)},
       StartChoice::NewGame,
       "Иванова Маша",
       "00001",
       1,
       StartItem::Number},
      {"no game without a name",
       kNobody,
       {T("   "), K(StartKey::Tab), K(StartKey::Enter)},
       StartChoice::Waiting,
       "   ",
       "",
       0,
       StartItem::Name,
       kNameMissing},
      {"Esc ends; typing replaced the name given",
       kKept,
       {T("x"), K(StartKey::Esc), T("y"), K(StartKey::Enter)},
       StartChoice::Quit,
       "x",
       "",
       0},
      {"closing the window ends",
       kKept,
       {CloseWindow(), K(StartKey::Enter)},
       StartChoice::Quit,
       "Иванова Маша",
       "",
       0},
      {"Enter continues a kept game",
       kKept,
       {K(StartKey::Enter)},
       StartChoice::Continue,
       "Иванова Маша",
       "",
       0},
      {"a typed number asks before a new game replaces the kept one",
       kKept,
       {K(StartKey::Tab), T("5"), K(StartKey::Enter)},
       StartChoice::Waiting,
       "Иванова Маша",
       "5",
       0,
       StartItem::NewGame,
       "Начать игру 5? Игра 417, год 9 будет заменена"},
      {"Enter again says yes",
       kKept,
       {K(StartKey::Tab), T("5"), K(StartKey::Enter), K(StartKey::Enter)},
       StartChoice::NewGame,
       "Иванова Маша",
       "5",
       5,
       StartItem::NewGame},
      {"Esc says no and the form stays; a changed number asks again",
       kKept,
       {K(StartKey::Tab), T("5"), K(StartKey::Enter), K(StartKey::Esc), K(StartKey::BackTab),
        K(StartKey::BackTab), K(StartKey::Backspace), T("6"), K(StartKey::Enter)},
       StartChoice::Waiting,
       "Иванова Маша",
       "6",
       0,
       StartItem::NewGame,
       "Начать игру 6? Игра 417, год 9 будет заменена"},
      {"the kept game's own name, selected, and its number asked for: Enter continues",
       kKeptAsked,
       {K(StartKey::Enter)},
       StartChoice::Continue,
       "Петров Пётр, 7Б",
       "417",
       0},
      {"a continued game keeps its name, whatever the field says",
       kKeptNamed,
       {T("Сидоров"), K(StartKey::Enter)},
       StartChoice::Continue,
       "Сидоров",
       "",
       0},
      {"another number asked for asks first",
       kOtherAsked,
       {K(StartKey::Enter)},
       StartChoice::Waiting,
       "Петров Пётр, 7Б",
       "418",
       0,
       StartItem::NewGame,
       kReplace418},
      {"the kept game's number anew, by its button, asks nothing",
       kKeptAsked,
       {Click(StartItem::NewGame)},
       StartChoice::NewGame,
       "Петров Пётр, 7Б",
       "417",
       417,
       StartItem::NewGame},
      {"Tab goes round: name, number, continue, new game, the sea's counts and button, name",
       kKept,
       {K(StartKey::Tab), K(StartKey::Tab), K(StartKey::Tab), K(StartKey::Tab), K(StartKey::Tab),
        K(StartKey::Tab), K(StartKey::Tab), K(StartKey::Tab), K(StartKey::Tab)},
       StartChoice::Waiting,
       "Иванова Маша",
       "",
       0,
       StartItem::Number},
      {"back from the name through the sea to the new game's button; Enter there starts one",
       kKept,
       {K(StartKey::BackTab), T("7"), K(StartKey::BackTab), K(StartKey::BackTab),
        K(StartKey::BackTab), K(StartKey::BackTab), T("7"), K(StartKey::Enter)},
       StartChoice::NewGame,
       "Иванова Маша",
       "",
       0,
       StartItem::NewGame},
      {"Left and Right between the buttons, Space presses",
       kKept,
       {K(StartKey::Up), K(StartKey::Up), K(StartKey::Up), K(StartKey::Up), K(StartKey::Up),
        K(StartKey::Left), K(StartKey::Space)},
       StartChoice::Continue,
       "Иванова Маша",
       "",
       0,
       StartItem::Continue},
      {"Space in a field is typed, not pressed",
       kAccount,
       {K(StartKey::Tab), K(StartKey::BackTab), K(StartKey::Space), T(" "), T("7А")},
       StartChoice::Waiting,
       "Иванова Маша 7А",
       "",
       0},
      {"without a kept game Tab skips the continue button",
       kAccount,
       {K(StartKey::Tab), K(StartKey::Tab), K(StartKey::Left), K(StartKey::Enter)},
       StartChoice::NewGame,
       "Иванова Маша",
       "",
       0,
       StartItem::NewGame},
      {"a click focuses a field",
       kKept,
       {Click(StartItem::Number), T("99999"), Click(StartItem::Name), T("!")},
       StartChoice::Waiting,
       "Иванова Маша!",
       "99999",
       0},
      {"a click on a button chooses it (twice, for another game over the kept one)",
       kKept,
       {Click(StartItem::Number), T("0042"), Click(StartItem::NewGame), Click(StartItem::NewGame)},
       StartChoice::NewGame,
       "Иванова Маша",
       "0042",
       42,
       StartItem::NewGame},
      {"a click on continue",
       kKept,
       {Click(StartItem::Continue)},
       StartChoice::Continue,
       "Иванова Маша",
       "",
       0,
       StartItem::Continue},
      {"a press carried off its button chooses nothing",
       kKept,
       {Down(StartItem::Continue), Up(StartItem::NewGame), Down(StartItem::NewGame),
        Up(StartItem::Name)},
       StartChoice::Waiting,
       "Иванова Маша",
       "",
       0,
       StartItem::NewGame},
      {"a click beside everything changes nothing: the name stays selected",
       kAccount,
       {ClickAt(5, 5), ClickAt(639, 349), ClickAt(-10, 400), T("!")},
       StartChoice::Waiting,
       "!",
       "",
       0},
      {"a click on the continue button's place without a kept game",
       kAccount,
       {ClickAt(200, 243), K(StartKey::Right), T("!")},
       StartChoice::Waiting,
       "Иванова Маша!",
       "",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new flow and form for each case, so no typed text, question or choice leaks into the next
    // one.
    Page page(c.offer);
    StartForm& form = page.form;
    Play(form, c.events);
    EXPECT_EQ(form.choice(), c.choice);
    EXPECT_EQ(form.name(), c.name);
    EXPECT_EQ(form.number(), c.number);
    // Without this condition a waiting form would be asked for the number of a game nobody has
    // chosen yet.
    if (c.choice == StartChoice::NewGame) {
      EXPECT_EQ(form.game_number(), c.game);
    }
    EXPECT_EQ(form.focus(), c.focus);
    EXPECT_EQ(form.line(), c.line);
    // No button may stay held down after any sequence, above all after the one that presses one
    // button and lets go over another.
    EXPECT_EQ(form.pressed(), StartItem::None);
  }
}

// Declared ahead because the next test counts pixels before the definition further down.
int CountColor(const std::vector<uint8_t>& pixels, const sdlhost::PageBox& b, uint8_t color);

// The sea with computer companies: its counts typed or clicked, Enter in one or its button;
// what the rules decide, the computers they chose, and where the focus goes for a refusal.
TEST(StartForm, TheSeaIsChosenByKeysAndClicks) {
  using model::ComputerBehaviour;
  constexpr ComputerBehaviour C = ComputerBehaviour::Careful, G = ComputerBehaviour::Greedy,
                              I = ComputerBehaviour::Imitator;
  // The computers are expected grouped in the order careful, greedy, imitators: counts 2, 2, 1
  // make C, C, G, G, I. Untouched fields hold 1, 2 and 1. A refused mix or a missing name must
  // leave the list empty.
  struct SeaCase {
    const char* what;
    app::StartFacts offer;
    std::vector<Event> events;
    StartChoice choice;
    std::vector<ComputerBehaviour> computers;
    uint32_t game;
    // Kept as text, since a count can be emptied: a Backspace in the greedy field leaves "" and
    // not "0".
    std::string counts[3];
    StartItem focus;
    std::string line;
  } cases[] = {
      {"Enter in a count starts the sea its counts make",
       kAccount,
       {Click(StartItem::Careful), T("2"), K(StartKey::Enter)},
       StartChoice::Sea,
       {C, C, G, G, I},
       0,
       {"2", "2", "1"},
       StartItem::Careful,
       ""},
      {"the button clicked with a number typed, the kept game left alone",
       kKept,
       {Click(StartItem::Number), T("417"), Click(StartItem::Sea)},
       StartChoice::Sea,
       {C, G, G, I},
       417,
       {"1", "2", "1"},
       StartItem::Sea,
       ""},
      {"too few: the reason, the first count to mend",
       kAccount,
       {Click(StartItem::Greedy), K(StartKey::Backspace), Click(StartItem::Sea)},
       StartChoice::Waiting,
       {},
       0,
       {"1", "", "1"},
       StartItem::Careful,
       app::kSeaMixRefusal},
      {"a count holds one digit, the newest; Space on the button",
       kAccount,
       {Click(StartItem::Imitators), T("x5"), T("9"), K(StartKey::Tab), K(StartKey::Space)},
       StartChoice::Waiting,
       {},
       0,
       {"1", "2", "9"},
       StartItem::Careful,
       app::kSeaMixRefusal},
      {"no name: the name first",
       kNobody,
       {Click(StartItem::Sea)},
       StartChoice::Waiting,
       {},
       0,
       {"1", "2", "1"},
       StartItem::Name,
       kNameMissing},
  };
  for (const SeaCase& c : cases) {
    SCOPED_TRACE(c.what);
    Page page(c.offer);
    Play(page.form, c.events);
    EXPECT_EQ(page.form.choice(), c.choice);
    // Read from the flow and not from the form, which also proves that the form passed its counts
    // on to the rules.
    EXPECT_EQ(page.flow.sea_computers(), c.computers);
    // A sea takes its number from the same field as a single game: 0 when it is empty, and 417
    // here when typed, without a question even though a game 417 is kept.
    if (c.choice == StartChoice::Sea) {
      EXPECT_EQ(page.form.game_number(), c.game);
    }
    for (int i = 0; i < 3; ++i) {
      // Must stand in the same order as the counts in the table, since both are indexed by i.
      const StartItem field[] = {StartItem::Careful, StartItem::Greedy, StartItem::Imitators};
      EXPECT_EQ(page.form.count(field[i]), c.counts[i]);
    }
    EXPECT_EQ(page.form.focus(), c.focus);
    EXPECT_EQ(page.form.line(), c.line);
  }
  // Each count is drawn in its field.
  Page page(kAccount);
  std::vector<uint8_t> pixels;
  // A font of all ones makes each glyph a full block, so characters can be counted by area. The
  // cursor is off, as its bar would add red pixels to the focused field.
  sdlhost::DrawStartPage(page.form, std::vector<uint8_t>(256 * 14, 0xFF), false, pixels);
  for (StartItem item : {StartItem::Careful, StartItem::Greedy, StartItem::Imitators}) {
    // Each count starts as a single digit, so its field holds exactly one block of 8 x 14 = 112
    // red pixels; a missing or a second digit would change the sum.
    EXPECT_EQ(CountColor(pixels, page.form.Box(item), 4), 8 * 14);
  }
}

// The field's text and the name played under can differ. Typing replaces the selected name in the
// field, but continuing a kept game that has a name still gives the kept one; the typed name
// counts for a new game or when the kept game has none.
TEST(StartForm, AContinuedGameIsPlayedUnderItsOwnName) {
  struct Named {
    app::StartFacts facts;
    std::vector<Event> events;
    const char* chosen;
  };
  // The second row needs two Enters: the first, in the number field, only asks about replacing
  // game 417, and the second agrees.
  const Named cases[] = {
      {kKeptNamed, {T("Сидоров"), K(StartKey::Enter)}, "Петров Пётр, 7Б"},
      {kKeptNamed, {T("Сидоров"), K(StartKey::Tab), T("3"), K(StartKey::Enter),
                    K(StartKey::Enter)}, "Сидоров"},  // a new game is the new name's
      {kKept, {T("Сидоров "), K(StartKey::Enter)}, "Сидоров"},  // kept without a name
  };
  for (const Named& c : cases) {
    Page page(c.facts);
    Play(page.form, c.events);
    // Makes sure the sequence really ended in a choice, since the name played under depends on
    // which choice was made.
    EXPECT_NE(page.form.choice(), StartChoice::Waiting) << c.chosen;
    EXPECT_EQ(page.form.chosen_name(), c.chosen);
  }
}

// The same texts go in by both ways a name can enter, typed and offered, and both must leave the
// same characters. Bad bytes are dropped one by one without taking the good letters around them.
TEST(StartForm, HostileTextStaysOutOfTheName) {
  struct Typed {
    const char* what;
    std::string text;
    std::string name;
  };
  // The zero byte is appended as a string of its own, because a plain literal would end there. The
  // literal before the letter A is split because A is a hexadecimal digit and would otherwise be
  // read as part of the escape.
  const Typed typed[] = {
      {"control characters", std::string("a\x01\tb\n\r\x1b\x7f", 8) + std::string(1, '\0') + "c",
       "abc"},
      {"C1 controls and a no-break space", "a\xC2\x85\xC2\x9B\xC2\xA0z", "az"},
      {"stray and impossible bytes", "\xFF\xFEx\x80\xBFy\xF8\x88\x80\x80\x80", "xy"},
      {"overlong forms", "\xC0\xC1\xC1\x81\xE0\x80\xAF\xF0\x80\x80\x81q", "q"},
      {"surrogates and beyond U+10FFFF", "\xED\xA0\x80\xED\xBF\xBF\xF4\x90\x80\x80r", "r"},
      {"a sequence cut short, then a letter",
       "\xE2\x84"
       "A\xD0",
       "A"},
      {"characters without a glyph or not of a name", "😀░№€ü\u202Eя", "я"},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.what);
    Page page(kNobody);
    page.form.Type(t.text);
    EXPECT_EQ(page.form.name(), t.name);
    Page offered(StartOffer{t.text, 0, 0}, kNobody);  // the same filter for the account's name
    EXPECT_EQ(offered.form.name(), t.name);
  }

  // A 10 KB paste fills the field and no more; the rest is dropped, not kept for later.
  std::string paste;
  while (paste.size() < 10 * 1024) paste += "Щука ";
  // The limit counts characters, not bytes: "Щука " is 5 characters in 9 bytes, and the field
  // takes eight of them, 40 characters in 72 bytes. A limit in bytes could cut a letter in half.
  Page pasted(kNobody);
  StartForm& form = pasted.form;
  form.Type(paste);
  EXPECT_EQ(form.name(), "Щука Щука Щука Щука Щука Щука Щука Щука ");
  // Frees one place, which the "!" then takes. Had the rest of the paste been kept waiting, its
  // next letter would stand there instead.
  form.Press(StartKey::Backspace);
  form.Type("!");
  EXPECT_EQ(form.name(), "Щука Щука Щука Щука Щука Щука Щука Щука!");
  form.Press(StartKey::Tab);
  form.Type(std::string(10 * 1024, '9'));
  EXPECT_EQ(form.number(), "99999");

  // Leading spaces of the account's name are dropped; the chosen name is trimmed.
  Page page(StartOffer{"  Аня  ", 0, 0}, kNobody);
  // Spaces at the end stay in the field, so the field shows "Аня  " with both of them, and only
  // the chosen name loses them.
  StartForm& spaced = page.form;
  EXPECT_EQ(spaced.name(), "Аня  ");
  spaced.Press(StartKey::Enter);
  EXPECT_EQ(spaced.choice(), StartChoice::NewGame);
  EXPECT_EQ(spaced.chosen_name(), "Аня");
}

// A full name that is blank up to its first comma counts as missing, and the login takes its
// place: " , room 4" gives "ivan". With both pointers null the result is an empty name, not a
// failure.
TEST(StartForm, AccountNameIsTheFullNameUpToItsFirstComma) {
  struct Account {
    const char* gecos;
    const char* login;
    const char* name;
  };
  const Account accounts[] = {
      {"Мария Иванова,,,", "masha", "Мария Иванова"},
      {"  Пётр  ,кабинет 12,+7", "petr", "Пётр"},
      {"", "ivan", "ivan"},
      {" , room 4", "ivan", "ivan"},
      {nullptr, "ivan", "ivan"},
      {nullptr, nullptr, ""},
  };
  for (const Account& a : accounts) {
    // The dash stands in for a null pointer, which must not be streamed as a C string.
    EXPECT_EQ(platform::AccountNameFrom(a.gecos, a.login), a.name) << (a.gecos ? a.gecos : "-");
  }
}

// The items lie inside the window, apart, and each is found at its own centre.
TEST(StartPage, ItemsAreApartAndFoundWhereTheyAreDrawn) {
  // Run without and with a kept game, since only the second has a continue button to fit in among
  // the rest.
  for (const app::StartFacts& offer : {kAccount, kKept}) {
    const Page page(offer);
    const StartForm& form = page.form;
    // Each box is compared with those before it only; overlap works both ways, so this covers
    // every pair.
    std::vector<sdlhost::PageBox> boxes;
    for (StartItem item :
         {StartItem::Name, StartItem::Number, StartItem::Continue, StartItem::NewGame,
          StartItem::Careful, StartItem::Greedy, StartItem::Imitators, StartItem::Sea}) {
      const sdlhost::PageBox b = form.Box(item);
      // An absent button is marked by a width of 0. It is skipped before the other checks, because
      // such a box has no inside where it could be found.
      if (item == StartItem::Continue && !form.can_continue()) {
        EXPECT_EQ(b.w, 0);
        continue;
      }
      ASSERT_GT(b.w, 0);
      EXPECT_GE(b.x, 80);
      EXPECT_LE(b.x + b.w, 560);
      EXPECT_EQ(form.ItemAt(b.x + b.w / 2, b.y + b.h / 2), item);
      for (const sdlhost::PageBox& o : boxes) {
        // Two boxes are apart if one ends at or before the start of the other, across or down. The
        // far edges are exclusive, so boxes that touch pass: one at x 80 with width 40 covers 80
        // to 119, and the next may start at 120.
        EXPECT_TRUE(b.x >= o.x + o.w || o.x >= b.x + b.w || b.y >= o.y + o.h || o.y >= b.y + b.h);
      }
      boxes.push_back(b);
    }
  }
  EXPECT_EQ(app::ContinueLabel(417, 9), "Продолжить: игра 417, год 9");
}

// Counts the pixels of one colour number in a box whose right and bottom edges are exclusive. Rows
// are 640 pixels apart and nothing is clipped, so the box has to lie inside the page and the
// pixels must already be drawn.
int CountColor(const std::vector<uint8_t>& pixels, const sdlhost::PageBox& b, uint8_t color) {
  int n = 0;
  for (int y = b.y; y < b.y + b.h; ++y) {
    for (int x = b.x; x < b.x + b.w; ++x) n += pixels[static_cast<size_t>(y) * 640 + x] == color;
  }
  return n;
}

TEST(StartPage, DrawsTheFormAsItStands) {
  const std::vector<uint8_t> no_font;               // the built-in glyphs
  const std::vector<uint8_t> font(256 * 14, 0xFF);  // every glyph a solid block
  // The name is offered unselected, so that it is drawn in red and with a cursor; the selected
  // look is tested further down on a form of its own.
  Page page(kKept, false);
  StartForm& form = page.form;
  std::vector<uint8_t> pixels;
  sdlhost::DrawStartPage(form, no_font, false, pixels);
  ASSERT_EQ(pixels.size(), 640u * 350u);
  // The page holds numbers of the 16 colours, not RGB values. ASSERT ends the test at the first
  // bad pixel instead of reporting up to 224000 of them.
  for (uint8_t p : pixels) ASSERT_LT(p, 16);
  constexpr uint8_t kRed = 4;
  const sdlhost::PageBox name = form.Box(StartItem::Name);
  const int with_name = CountColor(pixels, name, kRed);
  EXPECT_GT(with_name, 0);
  // The empty number field has no red at all, so neither its frame nor its background can disturb
  // the red counts in the name field.
  EXPECT_EQ(CountColor(pixels, form.Box(StartItem::Number), kRed), 0);

  // The cursor: an 8 x 2 bar after the text of the focused field.
  sdlhost::DrawStartPage(form, no_font, true, pixels);
  EXPECT_EQ(CountColor(pixels, name, kRed), with_name + 16);

  // The 8x14 font: each of the 12 characters a solid 8 x 14 block in the field.
  sdlhost::DrawStartPage(form, font, false, pixels);
  // "Иванова Маша" is 12 characters with its space, which is a solid block too in this font: 12 x
  // 112 = 1344.
  EXPECT_EQ(CountColor(pixels, name, kRed), 12 * 8 * 14);

  // Without a kept game, no continue button where it would be.
  const sdlhost::PageBox cont = form.Box(StartItem::Continue);
  constexpr uint8_t kWhite = 15, kGrey = 7;
  EXPECT_GT(CountColor(pixels, cont, kWhite), 0);
  // The button's box was taken from the form with a kept game, because this one gives it no width.
  // Any part of a button drawn there would break the even grey of the 40 columns.
  sdlhost::DrawStartPage(Page(kAccount).form, no_font, false, pixels);
  EXPECT_EQ(CountColor(pixels, sdlhost::PageBox{cont.x, cont.y, 40, cont.h}, kGrey), 40 * cont.h);

  // A name given is selected: white on blue, without a cursor, until typing replaces it.
  constexpr uint8_t kBlue = 1;
  Page selected(kKept);
  sdlhost::DrawStartPage(selected.form, no_font, true, pixels);
  EXPECT_EQ(CountColor(pixels, name, kRed), 0);
  // The first term is more than a blue frame two pixels thick could hold, so the count can pass
  // only if there is also blue behind the letters, at least 384 pixels of it.
  EXPECT_GT(CountColor(pixels, name, kBlue), 4 * (name.w + name.h) + 12 * 8 * 4);
  selected.form.Type("Я");
  sdlhost::DrawStartPage(selected.form, font, true, pixels);
  // Typing drops the selection and the whole old name with it, leaving one block of 112 pixels and
  // the cursor's 16, which is 128.
  EXPECT_EQ(CountColor(pixels, name, kRed), 8 * 14 + 16);  // the letter and the cursor

  // A line given from the start (another window plays the kept game) stands under the buttons.
  const sdlhost::PageBox under{80, 308, 480, 14};
  sdlhost::DrawStartPage(selected.form, font, false, pixels);
  // Shows first that this strip has no red without a line, so the count below comes from the line
  // alone.
  EXPECT_EQ(CountColor(pixels, under, kRed), 0);
  StartOffer busy = Page::Offer(selected.flow, true);
  busy.line = "Эта игра уже открыта в другом окне";
  const Page told(busy, kKept);
  sdlhost::DrawStartPage(told.form, font, false, pixels);
  // 34 characters take 272 of the strip's 480 pixels, so the line fits and none of its blocks are
  // cut off.
  EXPECT_EQ(CountColor(pixels, under, kRed), 34 * 8 * 14);  // its 34 characters, solid blocks
}

// The page in a real (dummy) window: SDL's events reach the form, and what is left of them
// after the choice does not reach the game.
class StartPageWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both variables have to be set before the host opens, since SDL picks its drivers when it is
    // initialised. The final 1 replaces a value already in the environment, so no real window or
    // sound device is used.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(host_.Open(error)) << error;
    // Opening the window can queue events of its own; they are thrown away so that the form sees
    // only what a test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { host_.Close(); }

  // The text is copied into the fixed buffer inside SDL's event and cut at its size, so one call
  // can carry only a short piece; longer names are sent in several.
  static void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
  }
  // Queues a press and its release from one event structure, which works because SDL copies the
  // event when it is pushed.
  static void Key(SDL_Keycode sym, uint16_t mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
  }

  sdlhost::SdlHost host_;
};

// All events are queued before the page opens, and the page then reads them in order. The pieces
// "0" and "42" join to "042", game 42. The keypad's Enter asks about replacing game 417, and the
// main Enter agrees.
TEST_F(StartPageWindow, TypedNameAndNumberStartANewGame) {
  Page page(kKept);
  StartForm& form = page.form;
  Key(SDLK_BACKSPACE);  // the name given goes at once
  Text("Ва");
  Text("ня");
  Key(SDLK_TAB);
  Text("0");
  Text("42");
  Key(SDLK_KP_ENTER);
  Key(SDLK_RETURN);  // yes, game 42 in place of the kept one
  // Comes after the choice, so neither this text nor F9 may reach the form or stay in the queue.
  Text("left over");
  Key(SDLK_F9);
  EXPECT_EQ(host_.ShowStartPage(form, {}), StartChoice::NewGame);
  EXPECT_EQ(form.chosen_name(), "Ваня");
  EXPECT_EQ(form.game_number(), 42u);
  // The range from SDL_KEYDOWN to SDL_TEXTINPUT also takes in key releases and text editing. The
  // events are only looked at, not removed, and 0 means none is waiting.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_TEXTINPUT), 0);
}

// The three parts share one open window and one queue but have a new form each, so the page must
// also be able to run again after it has ended.
TEST_F(StartPageWindow, ShiftTabEscAndClose) {
  {
    Page page(kKept);
    StartForm& form = page.form;
    // The five steps are the sea's button, its three counts and the new game's button. No number
    // is typed, so Enter starts without a question and the number stays 0, meaning any game.
    for (int i = 0; i < 5; ++i) Key(SDLK_TAB, KMOD_LSHIFT);  // back past the sea, to the new game
    Key(SDLK_RETURN);
    EXPECT_EQ(host_.ShowStartPage(form, {}), StartChoice::NewGame);
    EXPECT_EQ(form.game_number(), 0u);
  }
  {
    Page page(kKept);
    StartForm& form = page.form;
    Key(SDLK_ESCAPE);
    EXPECT_EQ(host_.ShowStartPage(form, {}), StartChoice::Quit);
  }
  {
    Page page(kKept);
    StartForm& form = page.form;
    // SDL sends this event when the program is asked to end; the page must answer it with the same
    // Quit as Esc.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(host_.ShowStartPage(form, {}), StartChoice::Quit);
  }
}

}  // namespace
