/*
 * Turns the text of a script into a list of checked commands, or into one message about the first
 * bad line. ReadScriptFile splits a file into raw lines; ParseScript trims and screens each one,
 * and ParseLine looks its first word up in kVerbs, checks the argument count given there and
 * parses the arguments for that verb. Failure travels as text: a non-empty `what` means the line
 * is refused, and ParseScript adds the line number and the quoted line to it. Rules that span
 * several lines are kept in ParseScript, since ParseLine sees one line at a time.
 */
#include "platform/headless/script_parser.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp866.h"
#include "platform/data_file.h"
#include "platform/display.h"
#include "platform/game_number.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace headless {
namespace {

struct NamedKey {
  const char* name;
  platform::PcKey key;
};
const NamedKey kKeys[] = {
    {"F1", platform::PcKey::F1},         {"F2", platform::PcKey::F2},
    {"F3", platform::PcKey::F3},         {"F4", platform::PcKey::F4},
    {"F5", platform::PcKey::F5},         {"F6", platform::PcKey::F6},
    {"F7", platform::PcKey::F7},         {"F8", platform::PcKey::F8},
    {"F9", platform::PcKey::F9},         {"F10", platform::PcKey::F10},
    {"Up", platform::PcKey::Up},         {"Down", platform::PcKey::Down},
    {"Left", platform::PcKey::Left},     {"Right", platform::PcKey::Right},
    {"Tab", platform::PcKey::Tab},       {"Enter", platform::PcKey::Enter},
    {"Esc", platform::PcKey::Esc},       {"Home", platform::PcKey::Home},
    {"End", platform::PcKey::End},       {"PgUp", platform::PcKey::PgUp},
    {"PgDn", platform::PcKey::PgDn},     {"Insert", platform::PcKey::Insert},
    {"Delete", platform::PcKey::Delete}, {"Backspace", platform::PcKey::Backspace},
};

// How each command is written: its arguments are single words, except that a text or a file
// name takes the rest of the line.
struct VerbForm {
  const char* name;
  ScriptVerb verb;
  const char* usage;
  // An exact count, or a minimum when rest_of_line is set: `name` alone is refused, `name A B` is
  // accepted.
  size_t arguments;
  bool rest_of_line;
};
const VerbForm kVerbs[] = {
    {"clock", ScriptVerb::Clock, "clock HH:MM:SS.hh", 1, false},
    {"heap", ScriptVerb::Heap, "heap BYTES", 1, false},
    {"nomouse", ScriptVerb::NoMouse, "nomouse", 0, false},
    {"game", ScriptVerb::Game, "game N", 1, false},
    {"name", ScriptVerb::Name, "name TEXT", 1, true},
    {"sea", ScriptVerb::Sea, "sea careful|greedy|imitator ...", 1, true},
    {"key", ScriptVerb::Key, "key NAME", 1, false},
    {"scrolllock", ScriptVerb::ScrollLock, "scrolllock on|off", 1, false},
    {"text", ScriptVerb::Text, "text CHARACTERS", 1, true},
    {"mouse", ScriptVerb::Mouse, "mouse X Y", 2, false},
    {"down", ScriptVerb::Down, "down", 0, false},
    {"up", ScriptVerb::Up, "up", 0, false},
    {"click", ScriptVerb::Click, "click X Y", 2, false},
    {"wheel", ScriptVerb::Wheel, "wheel N", 1, false},
    {"wait", ScriptVerb::Wait, "wait MS", 1, false},
    {"shot", ScriptVerb::Shot, "shot FILE.png", 1, true},
    {"dump", ScriptVerb::Dump, "dump FILE.json", 1, true},
    {"keep", ScriptVerb::Keep, "keep FILE", 1, true},
    {"continue", ScriptVerb::Continue, "continue FILE", 1, true},
};

// Line ends need no test here: ParseScript trims them from both ends and refuses them inside a
// line as control characters.
bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  // A blank string has no first character to cut from; substr would throw on npos.
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !IsSpace(s[i])) ++i;
    // Blanks at the end of the string leave an empty run, which must not become a word.
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// Decimal digits only (no sign, no spaces), at most max.
bool ParseNumber(const std::string& s, uint64_t max, uint64_t& value) {
  // Nineteen digits reach at most 9999999999999999999, which still fits in 64 bits, so the loop
  // cannot wrap and max can be checked once at the end. Leading zeros count towards the nineteen.
  if (s.empty() || s.size() > 19) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value <= max;
}

// Takes exactly two digits: "07" gives 7, "7:" fails. The length is tested first so that the
// indexing stays inside the string.
bool ParseTwoDigits(const std::string& s, size_t at, int max, int& value) {
  if (at + 2 > s.size() || s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') {
    return false;
  }
  value = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return value <= max;
}

// H:MM:SS or H:MM:SS.hh, hours 0..23.
bool ParseClock(const std::string& s, uint64_t& ms) {
  const size_t colon = s.find(':');
  // The hour may have one or two digits; minutes and seconds need two each.
  if (colon == 0 || colon > 2 || colon == std::string::npos) return false;
  uint64_t h = 0;
  int m = 0, sec = 0, hs = 0;
  if (!ParseNumber(s.substr(0, colon), 23, h)) return false;
  // The order matters: each length test comes before the character it protects is read.
  if (!ParseTwoDigits(s, colon + 1, 59, m) || s.size() < colon + 4 || s[colon + 3] != ':' ||
      !ParseTwoDigits(s, colon + 4, 59, sec)) {
    return false;
  }
  // In "9:05:07.25" the colon is at 1, so after is 7 and the size must be 10: a fraction is a dot
  // and exactly two digits.
  const size_t after = colon + 6;
  if (s.size() != after) {
    if (s.size() != after + 3 || s[after] != '.' || !ParseTwoDigits(s, after + 1, 99, hs)) {
      return false;
    }
  }
  // 9:05:07.25 gives (9 * 60 + 5) * 60 + 7 = 32707 seconds, so 32707000 + 25 * 10 = 32707250 ms.
  ms = ((h * 60 + static_cast<uint64_t>(m)) * 60 + static_cast<uint64_t>(sec)) * 1000 +
       static_cast<uint64_t>(hs) * 10;
  return true;
}

// Code page 866 text: every character must have a place in it (no '?' stand-ins, no broken
// UTF-8).
bool ToCp866(const std::string& utf8, std::string& cp) {
  // Converting back and comparing reveals any loss. cp is filled even when the result is false.
  cp = platform::Cp866(utf8);
  return platform::Utf8FromCp866(cp) == utf8;
}

// Strips modifiers from the left and looks up what remains: "ctrl+alt+F1" sets two flags and
// leaves "F1". Flags may already be set in c when the key turns out to be bad; ParseScript then
// drops the whole command.
bool ParseKey(const std::string& chord, ScriptCommand& c, std::string& what) {
  std::string name = chord;
  for (;;) {
    const size_t plus = name.find('+');
    // A plus at the very end belongs to the key: "ctrl++" loses "ctrl+" and leaves "+", which is
    // then taken as a character.
    if (plus == std::string::npos || plus + 1 >= name.size()) break;
    const std::string mod = name.substr(0, plus);
    if (mod == "lshift") {
      c.modifiers |= platform::kFlagLeftShift;
    } else if (mod == "rshift") {
      c.modifiers |= platform::kFlagRightShift;
    } else if (mod == "ctrl") {
      c.modifiers |= platform::kFlagCtrl;
    } else if (mod == "alt") {
      c.modifiers |= platform::kFlagAlt;
    } else {
      // An unknown prefix stays in the name, so "shift+A" ends below as an unknown key.
      break;
    }
    name = name.substr(plus + 1);
  }
  // Names go before single characters and must match in case: "Up" is the arrow, "up" is an
  // unknown key.
  for (const NamedKey& k : kKeys) {
    if (name == k.name) {
      c.key = k.key;
      return true;
    }
  }
  std::string cp;
  if (!ToCp866(name, cp)) {
    what = "character outside code page 866";
    return false;
  }
  // Counted after the conversion, where one byte is one character; a Cyrillic letter takes two
  // bytes in UTF-8 but passes here.
  if (cp.size() != 1) {
    what = "unknown key";
    return false;
  }
  c.key = platform::PcKey::Character;
  c.character = static_cast<uint8_t>(cp[0]);
  return true;
}

// Reads args[0] and args[1] unchecked; the argument count in kVerbs guarantees both. c changes
// only when both numbers are good.
bool ParseCoordinates(const std::vector<std::string>& args, ScriptCommand& c, std::string& what) {
  uint64_t x = 0, y = 0;
  if (!ParseNumber(args[0], platform::kScreenWidth - 1, x)) {
    what = "X is not a number from 0 to " + std::to_string(platform::kScreenWidth - 1);
    return false;
  }
  if (!ParseNumber(args[1], platform::kScreenHeight - 1, y)) {
    what = "Y is not a number from 0 to " + std::to_string(platform::kScreenHeight - 1);
    return false;
  }
  c.x = static_cast<int>(x);
  c.y = static_cast<int>(y);
  return true;
}

// Checks one non-empty, non-comment line; fills c or says what is wrong.
bool ParseLine(const std::string& line, ScriptCommand& c, std::string& what) {
  // The line must be trimmed and not empty, as ParseScript ensures; otherwise words[0] would not
  // exist.
  const std::vector<std::string> words = Words(line);
  const VerbForm* form = nullptr;
  for (const VerbForm& v : kVerbs) {
    if (words[0] == v.name) form = &v;
  }
  if (form == nullptr) {
    what = "unknown command";
    return false;
  }
  c.verb = form->verb;
  const std::vector<std::string> args(words.begin() + 1, words.end());
  const bool rest_of_line = form->rest_of_line;
  const size_t wanted = form->arguments;
  // `mouse 5` is missing an argument and `mouse 5 6 7` has an extra one; with rest_of_line,
  // further words belong to the text.
  if (args.size() < wanted || (!rest_of_line && args.size() > wanted)) {
    what =
        std::string(args.size() < wanted ? "missing" : "extra") + " argument (" + form->usage + ")";
    return false;
  }
  // Cut from the line itself instead of joined from the words, so that runs of blanks inside a
  // text or a file name survive. The cut is right because the line starts with its first word.
  const std::string rest = rest_of_line ? Trim(line.substr(words[0].size())) : std::string();
  // Each case reports a fault by filling `what`, which is why the results of ParseKey and
  // ParseCoordinates can be ignored.
  switch (c.verb) {
    case ScriptVerb::Clock:
      if (!ParseClock(args[0], c.number)) what = "not a time of day from 0:00:00.00 to 23:59:59.99";
      break;
    case ScriptVerb::Heap:
      if (!ParseNumber(args[0], platform::kDefaultHeapCapacity, c.number) || c.number == 0) {
        what = "not a number of bytes from 1 to " + std::to_string(platform::kDefaultHeapCapacity);
      }
      break;
    case ScriptVerb::Game:
      if (uint32_t game = 0; platform::ParseGameNumber(args[0], game)) {
        c.number = game;
      } else {
        what = "not a game number from 1 to " + std::to_string(platform::kMaxGameNumber);
      }
      break;
    case ScriptVerb::Key:
      ParseKey(args[0], c, what);
      break;
    case ScriptVerb::ScrollLock:
      if (args[0] != "on" && args[0] != "off") what = "not on or off";
      c.on = args[0] == "on";
      break;
    case ScriptVerb::Text:
      if (!ToCp866(rest, c.text)) what = "character outside code page 866";
      break;
    case ScriptVerb::Mouse:
    case ScriptVerb::Click:
      ParseCoordinates(args, c, what);
      break;
    case ScriptVerb::Wheel: {
      // A signed count: positive turns the wheel towards the user, as for reading on.
      const bool negative = !args[0].empty() && args[0][0] == '-';
      uint64_t turns = 0;
      // ParseNumber takes digits only, so the sign is removed first: "-3" gives 3 and is negated
      // below, while "+3" and "--3" are refused.
      if (!ParseNumber(negative ? args[0].substr(1) : args[0], kMaxWheelTurns, turns) ||
          turns == 0) {
        what = "not a number of turns from -" + std::to_string(kMaxWheelTurns) + " to " +
               std::to_string(kMaxWheelTurns) + " other than 0";
      }
      c.turns = negative ? -static_cast<int>(turns) : static_cast<int>(turns);
      break;
    }
    case ScriptVerb::Wait:
      if (!ParseNumber(args[0], kMaxWaitMs, c.number)) {
        what = "not a number of milliseconds from 0 to " + std::to_string(kMaxWaitMs);
      }
      break;
    case ScriptVerb::Sea: {
      size_t count = 0;
      bool known = true;
      for (size_t at = 0; at < rest.size();) {
        // The last word has no blank after it, so npos is cut down to the size. For "careful
        // greedy" the words are 0 to 7 and 8 to 14, then `at` becomes 15 and the loop ends.
        const size_t end = std::min(rest.find_first_of(" \t", at), rest.size());
        const std::string word = rest.substr(at, end - at);
        // Two blanks in a row give an empty word, which is not counted as a company.
        if (!word.empty()) {
          ++count;
          known = known && (word == "careful" || word == "greedy" || word == "imitator");
        }
        at = end + 1;
      }
      if (!known || count == 0 || count > kMaxSeaComputers) {
        what = "not a list of 1 to " + std::to_string(kMaxSeaComputers) +
               " computer companies (careful, greedy, imitator)";
      }
      c.text = rest;
      break;
    }
    case ScriptVerb::Shot:
    case ScriptVerb::Dump:
    case ScriptVerb::Keep:
    case ScriptVerb::Continue:
    case ScriptVerb::Name:
      c.text = rest;
      break;
    case ScriptVerb::NoMouse:
    case ScriptVerb::Down:
    case ScriptVerb::Up:
      break;
  }
  // Relies on the caller passing `what` in empty.
  return what.empty();
}

// A verb not listed here counts as an event in ParseScript and closes the settings part of the
// script; Keep is the one exception made there.
bool IsSetting(ScriptVerb v) {
  return v == ScriptVerb::Clock || v == ScriptVerb::Heap || v == ScriptVerb::NoMouse ||
         v == ScriptVerb::Game || v == ScriptVerb::Continue || v == ScriptVerb::Name ||
         v == ScriptVerb::Sea;
}

}  // namespace

namespace {
// Length of the valid UTF-8 sequence starting at line[i], or 0 when the byte starts none.
size_t Utf8SequenceLength(const std::string& line, size_t i) {
  const auto b = static_cast<unsigned char>(line[i]);
  size_t n = 0;
  // C0 and C1 could only begin overlong forms, and lead bytes above F4 would pass the last Unicode
  // code point.
  if (b >= 0xC2 && b <= 0xDF)
    n = 2;
  else if (b >= 0xE0 && b <= 0xEF)
    n = 3;
  else if (b >= 0xF0 && b <= 0xF4)
    n = 4;
  // Also 0 when the line ends in the middle of a sequence, so the loop below stays inside it.
  if (n == 0 || i + n > line.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}
}  // namespace

// Every character counts once, and a byte that is not part of valid UTF-8 is escaped as one,
// so a quote never grows past the limit whatever the line holds.
std::string QuoteLine(const std::string& line) {
  constexpr int kMaxCharacters = 80;
  std::string out;
  int characters = 0;
  for (size_t i = 0; i < line.size();) {
    // Tested only while input remains: a line of exactly 80 characters is quoted whole, and the
    // 81st brings the dots.
    if (characters++ == kMaxCharacters) return out + "...";
    const auto b = static_cast<unsigned char>(line[i]);
    const size_t sequence = b >= 0x80 ? Utf8SequenceLength(line, i) : 1;
    if (sequence > 1) {
      out.append(line, i, sequence);
      i += sequence;
      continue;
    }
    // The quote mark and the backslash are escaped too, so that the end of the quote and real
    // escapes stay unambiguous. A tab comes out as \x09.
    if (b < 0x20 || b >= 0x7F || b == '"' || b == '\\') {
      char esc[8] = {};
      std::snprintf(esc, sizeof esc, "\\x%02X", b);
      out += esc;
    } else {
      out += static_cast<char>(b);
    }
    ++i;
  }
  return out;
}

namespace {
const std::string kUtf8Mark = "\xEF\xBB\xBF";
}  // namespace

bool ParseScript(const std::vector<std::string>& lines, std::vector<ScriptCommand>& commands,
                 std::string& error) {
  // After a failure, commands still holds those parsed before the bad line.
  commands.clear();
  bool event_seen = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& raw = lines[i];
    std::string what;
    // Editors that save UTF-8 with a byte-order mark put it before the first line.
    const bool marked = i == 0 && raw.rfind(kUtf8Mark, 0) == 0;
    const std::string line = Trim(marked ? raw.substr(kUtf8Mark.size()) : raw);
    for (char ch : line) {
      const auto b = static_cast<unsigned char>(ch);
      // A NUL replaces an earlier finding, while another control character does not, so a line
      // with both is reported for its NUL. Tabs pass because they separate words.
      if (ch == '\0')
        what = "NUL byte";
      else if (what.empty() && ((b < 0x20 && ch != '\t') || b == 0x7F)) {
        what = "control character";
      }
    }
    // A comment with a control character in it is not skipped but refused.
    if (what.empty() && (line.empty() || line[0] == '#')) continue;
    ScriptCommand c;
    c.line = static_cast<int>(i + 1);
    if (what.empty() && ParseLine(line, c, what)) {
      // Either line may come first, so each of the two kinds looks for the other among the
      // commands already accepted.
      const auto kept = [](const ScriptCommand& k) {
        return k.verb == ScriptVerb::Keep || k.verb == ScriptVerb::Continue;
      };
      const auto sea = [](const ScriptCommand& k) { return k.verb == ScriptVerb::Sea; };
      if (IsSetting(c.verb) && event_seen) {
        what = "allowed only before the first event";
      } else if ((kept(c) && std::any_of(commands.begin(), commands.end(), sea)) ||
                 (sea(c) && std::any_of(commands.begin(), commands.end(), kept))) {
        // A kept game holds one company's game, not the sea it fished.
        what = "a sea with computer companies is not kept or continued";
      } else {
        // Keep is neither a setting nor an event: it may stand after events, and settings may
        // still follow it.
        event_seen = event_seen || (!IsSetting(c.verb) && c.verb != ScriptVerb::Keep);
        commands.push_back(std::move(c));
        continue;
      }
    }
    // Quotes the raw line, before trimming, so that stray bytes at its ends show up escaped.
    error = "line " + std::to_string(i + 1) + ": " + what + ": \"" + QuoteLine(raw) + "\"";
    return false;
  }
  return true;
}

}  // namespace headless

namespace headless {

// Splits at line feeds and keeps empty lines, so that ParseScript's line numbers match the file.
// "a\n\nb\n" gives three lines: the final line feed adds none. A carriage return stays on its line
// until ParseScript trims it.
bool ReadScriptFile(const std::string& path, std::vector<std::string>& lines, std::string& why) {
  lines.clear();
  std::string text;
  if (!platform::ReadSmallFile(path, platform::kScriptFileLimit, text, why)) return false;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

}  // namespace headless
