/*
 * Turns a game in progress into a checksummed text and back, in two forms: the figures, with each
 * field spelt out, and the decisions, with the trades and ships sent out of each closed year.
 * EncodeKeptGame writes decisions, and reading them plays the years again from the game's seed in
 * GameState, which is put back afterwards. A text of figures is read field by field, then its
 * decisions are derived and replayed in the same way. Signed and CheckedBody frame both forms. The
 * decoders change `kept` only on success.
 */
#include "model/kept_game.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/player_text.h"
#include "model/year_transition.h"
#include "platform/random.h"

namespace model {
namespace {

constexpr std::string_view kMagic = "fishery-kept";
constexpr std::string_view kVersion = "1";      // the figures
constexpr std::string_view kPlayVersion = "2";  // the decisions
constexpr std::string_view kCheckKey = "check=";
// A stock recovers towards its zone's capacity in floating point: it may end an ulp above it.
constexpr Real48 kRoundingMargin = 1e-6;
// Below 2^53 a double holds each whole number exactly. AppendReal and ParseReal both use this
// limit to choose between decimal and hexadecimal, so they must change together.
constexpr uint64_t kExactIntegers = uint64_t{1} << 53;

// Every field in the order of the text, with its plausible range. One list serves the writer,
// the reader and the range check, so they cannot disagree.
// A kept game is one of year 2 or later (the first year is never kept); a game's figures as
// such may be of any year.
template <class Kept, class Visitor>
void VisitFields(Kept& k, Visitor& v, int first_year = 2) {
  // The names and their order are the text format itself: renaming, moving or adding a field makes
  // texts already written unreadable. Arrays are visited whole, so the unused entry 0 must lie in
  // range as well.
  v.Int("game", k.game, 1, 99999);
  v.Int("rand", k.rand_state, 0, std::numeric_limits<uint32_t>::max());
  auto& g = k.state;
  v.Int("Year", g.Year, first_year, LastYear);
  v.Int("SelectedZone", g.SelectedZone, 1, 2);
  v.Real("Money", g.Money, -kMaxKeptMoney, kMaxKeptMoney);
  v.Real("ShipPrice", g.ShipPrice, 0, kMaxKeptMoney);
  v.Int("Ships", g.Ships, 0, kMaxKeptShips);
  v.Int("ShipsBought", g.ShipsBought, 0, kMaxKeptShips);
  v.Int("ShipsSold", g.ShipsSold, 0, kMaxKeptShips);
  v.Int("OtherShipsA", g.OtherShipsA, 0, 5);
  v.Int("OtherShipsB", g.OtherShipsB, 0, 5);
  v.Ints("FleetByYear", g.FleetByYear, 0, kMaxKeptShips);
  v.Ints("ShipsInZoneA", g.ShipsInZoneA, 0, kMaxKeptShips);
  v.Ints("ShipsInZoneB", g.ShipsInZoneB, 0, kMaxKeptShips);
  v.Reals("MoneyByYear", g.MoneyByYear, -kMaxKeptMoney, kMaxKeptMoney);
  v.Reals("PopulationA", g.PopulationA, 0, CapacityA + kRoundingMargin);
  v.Reals("PopulationB", g.PopulationB, 0, CapacityB + kRoundingMargin);
  v.Reals("StartPopulationA", g.StartPopulationA, 0, CapacityA + kRoundingMargin);
  v.Reals("StartPopulationB", g.StartPopulationB, 0, CapacityB + kRoundingMargin);
  v.Reals("CatchPerShipA", g.CatchPerShipA, 0, 200);
  v.Reals("CatchPerShipB", g.CatchPerShipB, 0, 200);
  v.Reals("RevenueByYear", g.RevenueByYear, 0, kMaxKeptMoney);
}

// The 32-bit FNV-1a hash, wrapping modulo 2^32. The cast to uint8_t matters for bytes from 0x80
// up, such as Cyrillic letters in a name: where char is signed they would otherwise be
// sign-extended and give another checksum.
uint32_t Fnv1a(std::string_view text) {
  uint32_t h = 2166136261u;
  for (const char c : text) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

const char kHex[] = "0123456789abcdef";

// Always eight lower-case digits, filled from the last one: 255 gives 000000ff. CheckedBody relies
// on this fixed length.
std::string Hex32(uint32_t v) {
  std::string s(8, '0');
  for (int i = 7; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kHex[v & 15];
  return s;
}

// Integral reals as decimal integers, the others as hexadecimal floating point built from the
// bits: exact, and free of the locale's decimal point.
void AppendReal(std::string& out, Real48 v) {
  // signbit rather than v < 0, so that negative zero is written as -0 and read back with its sign.
  if (std::signbit(v)) out += '-';
  const Real48 a = std::fabs(v);
  // Whole numbers from 2^53 up take the hexadecimal form, as do infinities and NaN; those two get
  // the exponent 1024, which ParseReal refuses.
  if (a == std::floor(a) && a < static_cast<Real48>(kExactIntegers)) {
    out += std::to_string(static_cast<uint64_t>(a));
    return;
  }
  uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  // fabs has cleared the sign, so the top bits are the exponent alone.
  const int biased = static_cast<int>(bits >> 52);
  uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  out += biased == 0 ? "0x0" : "0x1";
  if (fraction != 0) {
    // The 52 fraction bits are exactly 13 hexadecimal digits. Trailing zeros are dropped to give
    // one spelling per value: 2.5 is 0x1.4p+1 and 0.5 is 0x1p-1.
    std::string digits(13, '0');
    for (int i = 12; i >= 0; --i, fraction >>= 4)
      digits[static_cast<size_t>(i)] = kHex[fraction & 15];
    digits.erase(digits.find_last_not_of('0') + 1);
    out += '.';
    out += digits;
  }
  // A biased exponent of 0 marks a subnormal number, which has a leading 0 and the fixed exponent
  // -1022.
  const int exponent = biased == 0 ? -1022 : biased - 1023;
  out += 'p';
  out += exponent < 0 ? '-' : '+';
  out += std::to_string(exponent < 0 ? -exponent : exponent);
}

// Refuses an empty text, leading zeros and signs. Callers keep max_digits at 16 or less, so the
// sum cannot overflow 64 bits.
bool ParseDigits(std::string_view s, size_t max_digits, uint64_t& value) {
  if (s.empty() || s.size() > max_digits || (s.size() > 1 && s[0] == '0')) return false;
  value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

bool ParseInt(std::string_view s, int64_t& value) {
  const bool negative = !s.empty() && s[0] == '-';
  uint64_t magnitude = 0;
  // Ten digits are enough for the largest uint32_t, 4294967295, which the generator's state may
  // reach.
  if (!ParseDigits(s.substr(negative ? 1 : 0), 10, magnitude)) return false;
  if (negative && magnitude == 0) return false;  // one spelling per value
  value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Exactly the forms AppendReal writes.
bool ParseReal(std::string_view s, Real48& value) {
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  Real48 magnitude = 0;
  if (s.substr(0, 2) != "0x") {
    uint64_t n = 0;
    // 2^53 has 16 digits; from there on AppendReal writes hexadecimal, so a decimal spelling is
    // refused.
    if (!ParseDigits(s, 16, n) || n >= kExactIntegers) return false;
    magnitude = static_cast<Real48>(n);
  } else {
    s.remove_prefix(2);
    if (s.empty() || (s[0] != '0' && s[0] != '1')) return false;
    const bool normal = s[0] == '1';
    s.remove_prefix(1);
    uint64_t fraction = 0;
    if (!s.empty() && s[0] == '.') {
      s.remove_prefix(1);
      size_t n = 0;
      for (; n < s.size() && HexDigit(s[n]) >= 0; ++n) {
        // A fourteenth digit would not fit into the 52 bits.
        if (n == 13) return false;
        fraction = fraction << 4 | static_cast<uint64_t>(HexDigit(s[n]));
      }
      // A point without digits or a trailing zero is never written by AppendReal.
      if (n == 0 || s[n - 1] == '0') return false;
      // Moves the digits to the top of the fraction, since the zeros after them were dropped: in
      // 0x1.4p+1 the single 4 is shifted by 48 bits.
      fraction <<= 4 * (13 - n);
      s.remove_prefix(n);
    }
    if (s.size() < 3 || s[0] != 'p' || (s[1] != '+' && s[1] != '-')) return false;
    uint64_t e = 0;
    if (!ParseDigits(s.substr(2), 4, e)) return false;
    const int exponent = s[1] == '-' ? -static_cast<int>(e) : static_cast<int>(e);
    // A zero exponent is written p+0, so p-0 would be a second spelling.
    if (s[1] == '-' && e == 0) return false;
    uint64_t bits = 0;
    if (normal) {
      // These bounds keep the biased exponent in 1..2046, clear of the patterns for subnormals,
      // infinities and NaN.
      if (exponent < -1022 || exponent > 1023) return false;
      bits = static_cast<uint64_t>(exponent + 1023) << 52 | fraction;
    } else {
      // A zero fraction would be the value 0, whose spelling is the decimal one.
      if (exponent != -1022 || fraction == 0) return false;
      bits = fraction;
    }
    std::memcpy(&magnitude, &bits, sizeof magnitude);
    // An integral value has its decimal form; a second spelling would be a foreign writer.
    if (magnitude == std::floor(magnitude) && magnitude < static_cast<Real48>(kExactIntegers)) {
      return false;
    }
    if (!std::isfinite(magnitude)) return false;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

std::string RangeText(int64_t lo, int64_t hi) {
  return std::to_string(lo) + ".." + std::to_string(hi);
}

std::string RealText(Real48 v) {
  std::string s;
  AppendReal(s, v);
  return s;
}

// A visitor for VisitFields that keeps the first fault found; the visit still runs through the
// remaining fields, but they no longer change the reason.
struct Checker {
  std::string reason;
  template <class T>
  void Int(const char* name, const T& v, int64_t lo, int64_t hi) {
    const auto x = static_cast<int64_t>(v);
    if (reason.empty() && (x < lo || x > hi)) {
      reason = std::string(name) + " " + std::to_string(x) + " is outside " + RangeText(lo, hi);
    }
  }
  void Real(const std::string& name, Real48 v, Real48 lo, Real48 hi) {
    if (!reason.empty()) return;
    // Must come before the range test: both comparisons are false for NaN, which would pass as in
    // range.
    if (!std::isfinite(v)) {
      reason = name + " is not a finite number";
    } else if (v < lo || v > hi) {
      reason = name + " " + RealText(v) + " is outside " + RealText(lo) + ".." + RealText(hi);
    }
  }
  template <class T, size_t N>
  void Ints(const char* name, const T (&v)[N], int64_t lo, int64_t hi) {
    for (size_t i = 0; i < N; ++i)
      Int((std::string(name) + "[" + std::to_string(i) + "]").c_str(), v[i], lo, hi);
  }
  template <size_t N>
  void Reals(const char* name, const Real48 (&v)[N], Real48 lo, Real48 hi) {
    for (size_t i = 0; i < N; ++i)
      Real(std::string(name) + "[" + std::to_string(i) + "]", v[i], lo, hi);
  }
};

// Writes one name=value line per field and ignores the ranges. List items are parted by exactly
// one space with none at the end, which is what Reader::List demands.
struct Writer {
  std::string out;
  void Key(const char* name) {
    out += name;
    out += '=';
  }
  template <class T>
  void Int(const char* name, const T& v, int64_t, int64_t) {
    Key(name);
    out += std::to_string(static_cast<int64_t>(v));
    out += '\n';
  }
  void Real(const char* name, Real48 v, Real48, Real48) {
    Key(name);
    AppendReal(out, v);
    out += '\n';
  }
  template <class T, size_t N>
  void Ints(const char* name, const T (&v)[N], int64_t, int64_t) {
    Key(name);
    for (size_t i = 0; i < N; ++i) {
      if (i != 0) out += ' ';
      out += std::to_string(static_cast<int64_t>(v[i]));
    }
    out += '\n';
  }
  template <size_t N>
  void Reals(const char* name, const Real48 (&v)[N], Real48, Real48) {
    Key(name);
    for (size_t i = 0; i < N; ++i) {
      if (i != 0) out += ' ';
      AppendReal(out, v[i]);
    }
    out += '\n';
  }
};

// Reads the fields in order from the body's lines; ranges are left to the Checker.
struct Reader {
  std::string_view rest;
  int line = 1;  // the magic line was the first
  std::string reason;

  // The value of the next line, which must be `name`=...
  bool Value(const char* name, std::string_view& value) {
    // After the first fault nothing more is consumed, so `line` and `reason` stay at it while
    // VisitFields goes on through the other fields.
    if (!reason.empty()) return false;
    ++line;
    const size_t end = rest.find('\n');
    const std::string_view text = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const size_t n = std::strlen(name);
    // The length is tested first so that text[n] exists; the = right after the name keeps a longer
    // name from matching.
    if (text.size() <= n || text.substr(0, n) != name || text[n] != '=') {
      reason = "line " + std::to_string(line) + ": " + name + "= expected";
      return false;
    }
    value = text.substr(n + 1);
    return true;
  }
  void Bad(const char* name, const char* what) {
    reason = "line " + std::to_string(line) + ": " + name + " is not " + what;
  }
  template <class T>
  bool ParseOne(std::string_view s, T& v) {
    int64_t x = 0;
    // The type's own limits are tested before the cast, so 70000 for a 16-bit field is reported as
    // no integer instead of wrapping into a plausible value.
    if (!ParseInt(s, x) || x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        x > static_cast<int64_t>(std::numeric_limits<T>::max())) {
      return false;
    }
    v = static_cast<T>(x);
    return true;
  }
  // Being no template, this overload wins for Real48, and so List serves both integers and reals.
  bool ParseOne(std::string_view s, Real48& v) { return ParseReal(s, v); }

  template <class T>
  void Int(const char* name, T& v, int64_t, int64_t) {
    std::string_view s;
    if (Value(name, s) && !ParseOne(s, v)) Bad(name, "an integer");
  }
  void Real(const char* name, Real48& v, Real48, Real48) {
    std::string_view s;
    if (Value(name, s) && !ParseOne(s, v)) Bad(name, "a number");
  }
  template <class T, size_t N>
  void List(const char* name, T (&v)[N], const char* what) {
    std::string_view s;
    if (!Value(name, s)) return;
    // Parsed aside first, so a list with a fault in it leaves the field untouched.
    T parsed[N] = {};
    for (size_t i = 0; i < N; ++i) {
      const size_t space = s.find(' ');
      const bool last = i + 1 == N;
      // Only the last item may lack a space after it, which makes the count exactly N. A doubled
      // space yields an empty item, and that fails to parse.
      if (last != (space == std::string_view::npos) || !ParseOne(s.substr(0, space), parsed[i])) {
        Bad(name, what);
        return;
      }
      s.remove_prefix(last ? s.size() : space + 1);
    }
    for (size_t i = 0; i < N; ++i) v[i] = parsed[i];
  }
  template <class T, size_t N>
  void Ints(const char* name, T (&v)[N], int64_t, int64_t) {
    // The 17 in this text and in the one for numbers is kYearSlots written out; all three must
    // agree.
    List(name, v, "a list of 17 integers");
  }
  template <size_t N>
  void Reals(const char* name, Real48 (&v)[N], Real48, Real48) {
    List(name, v, "a list of 17 numbers");
  }
};

// The lines between the magic line of `version` and the checksum line, once the checksum holds.
bool CheckedBody(std::string_view text, std::string_view version, std::string_view& fields,
                 std::string& reason) {
  if (text.size() > kMaxKeptGameText) {
    reason = "longer than " + std::to_string(kMaxKeptGameText) + " characters";
    return false;
  }
  const size_t first_end = text.find('\n');
  const std::string_view first = text.substr(0, first_end);
  if (first.substr(0, kMagic.size() + 1) != std::string(kMagic) + " ") {
    reason = "not a kept game (no \"fishery-kept\" first line)";
    return false;
  }
  // The test above proved that the line is long enough; substr throws when it starts past the end.
  if (first.substr(kMagic.size() + 1) != version) {
    reason = "a kept game of another version";
    return false;
  }
  // The checksum line is the last, so a text cut anywhere has none.
  const size_t check_at = text.rfind(std::string("\n") + std::string(kCheckKey));
  const size_t check_end = check_at + 1 + kCheckKey.size() + 8;
  // When nothing was found, check_end has wrapped around, so the npos test stands first. The
  // length must fit exactly: eight digits and one line end after the key, with nothing behind
  // them.
  if (check_at == std::string_view::npos || check_at < first_end || text.size() != check_end + 1 ||
      text.back() != '\n') {
    reason = "cut short or damaged (no checksum at its end)";
    return false;
  }
  // Includes the line end before the checksum line, just as Signed hashed it.
  const std::string_view body = text.substr(0, check_at + 1);
  if (text.substr(check_at + 1 + kCheckKey.size(), 8) != Hex32(Fnv1a(body))) {
    reason = "damaged (its checksum does not match)";
    return false;
  }
  fields = body.substr(first_end + 1);
  return true;
}

// The body must end with a line end, or CheckedBody will not find the checksum line. The checksum
// covers the magic line too.
std::string Signed(std::string body) {
  const uint32_t check = Fnv1a(body);
  body += kCheckKey;
  body += Hex32(check);
  body += '\n';
  return body;
}

// The trades of closed year y that turn the money and fleet before it into those after it.
YearDecision DecisionOfYear(const GameStateRecord& g, const GameStateRecord& start, int y) {
  // Year 1 has no closed year before it, so the new game's figures serve as its start.
  const int64_t fleet_before = y == 1 ? start.Ships : g.FleetByYear[y - 1];
  const Real48 money_before = y == 1 ? start.Money : g.MoneyByYear[y - 1];
  const Real48 price = y == 1 ? start.ShipPrice : NewShipPrice(static_cast<int32_t>(fleet_before));
  const int64_t in_a = g.ShipsInZoneA[y], in_b = g.ShipsInZoneB[y];
  const int64_t change = static_cast<int64_t>(g.FleetByYear[y]) - fleet_before;
  const Real48 costs = CostInZoneA * static_cast<Real48>(in_a) +
                       CostInZoneB * static_cast<Real48>(in_b) +
                       CostInPort * static_cast<Real48>(g.FleetByYear[y] - in_a - in_b);
  // What closing the year added is taken off, leaving the money moved by trades. Two ships in A
  // and one in B cost 25000; with revenue 40000 the year adds 15000, so going from 11000 to 20000
  // means cash of -6000. At a price of 6000 and one ship more, that is one bought and none sold.
  const Real48 cash = (g.MoneyByYear[y] - (g.RevenueByYear[y] - costs)) - money_before;
  // bought - sold = change; sold * price / 2 - bought * price = cash.
  Real48 sold = -(cash + static_cast<Real48>(change) * price) * 2 / price;
  // -1 is a count that PlayYear refuses, so figures without a solution are turned away there and
  // not here.
  if (!std::isfinite(sold)) sold = -1;
  // Keeps llround and the casts in range, while one step beyond each limit stays open so that an
  // impossible count is still seen as impossible.
  sold = std::clamp(sold, -1.0, static_cast<Real48>(kMaxKeptShips) + 1);
  const int64_t s = std::llround(sold);
  YearDecision d;
  d.sold = static_cast<int32_t>(s);
  d.bought = static_cast<int32_t>(std::clamp<int64_t>(change + s, -1, kMaxKeptShips + 1));
  d.zone_a = static_cast<int32_t>(in_a);
  d.zone_b = static_cast<int32_t>(in_b);
  return d;
}

// Plays one year's decision into GameState: the sales the fleet allows first (their money may
// pay for the purchases), then the purchases, then sales of ships just bought; empty or the
// reason no play makes it.
std::string PlayYear(const YearDecision& d, int y) {
  GameStateRecord& g = GameState;
  const std::string year = "year " + std::to_string(y) + ": ";
  // Bounds the loops below and catches the -1 and kMaxKeptShips + 1 that DecisionOfYear may hand
  // over.
  for (const int32_t n : {d.bought, d.sold, d.zone_a, d.zone_b}) {
    if (n < 0 || n > kMaxKeptShips)
      return year + "a count outside 0.." + std::to_string(kMaxKeptShips);
  }
  // With three ships in port, five sold and four bought, three are sold first, then four bought,
  // then two more sold. Buying first could fail for want of the money that the sales bring.
  const int32_t early_sales = std::min(d.sold, PortShipsOf(g));
  for (int32_t i = 0; i < early_sales; ++i) SellOneShip(g);
  for (int32_t i = 0; i < d.bought; ++i) {
    if (!BuyOneShip(g)) return year + "ships bought without the money";
  }
  for (int32_t i = early_sales; i < d.sold; ++i) {
    if (!SellOneShip(g)) return year + "more ships sold than the company had";
  }
  if (static_cast<int64_t>(d.zone_a) + d.zone_b > g.Ships)
    return year + "more ships sent out than the company had";
  // Set only after the trades, because SellOneShip sells from the port and a ship already in a
  // zone is not there.
  g.ShipsInZoneA[y] = d.zone_a;
  g.ShipsInZoneB[y] = d.zone_b;
  return "";
}

// The lines of a text of decisions, in their order: each must be `key`=VALUE.
struct PlayReader {
  // Unlike Reader it is asked for one key at a time, since the number of year lines varies, and it
  // checks ranges as it reads. Once a reason is set, Next refuses to go on.
  std::string_view rest;
  int line = 1;
  std::string reason;

  bool Next(const std::string& key, std::string_view& value) {
    if (!reason.empty()) return false;
    ++line;
    const size_t end = rest.find('\n');
    const std::string_view text = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    // The = must follow the key at once, so year1 does not match a line for year10.
    if (text.size() < key.size() + 1 || text.substr(0, key.size()) != key ||
        text[key.size()] != '=') {
      reason = "line " + std::to_string(line) + ": " + key + "= expected";
      return false;
    }
    value = text.substr(key.size() + 1);
    return true;
  }
  bool Number(const std::string& key, std::string_view s, int64_t lo, int64_t hi, int64_t& v) {
    if (!ParseInt(s, v)) {
      reason = "line " + std::to_string(line) + ": " + key + " is not an integer";
      return false;
    }
    if (v < lo || v > hi) {
      reason = key + " " + std::to_string(v) + " is outside " + RangeText(lo, hi);
      return false;
    }
    return true;
  }
  bool Int(const std::string& key, int64_t lo, int64_t hi, int64_t& v) {
    std::string_view s;
    return Next(key, s) && Number(key, s, lo, hi, v);
  }
  bool Year(int y, YearDecision& d) {
    const std::string key = "year" + std::to_string(y);
    std::string_view s;
    if (!Next(key, s)) return false;
    int64_t v[4] = {};
    for (int i = 0; i < 4; ++i) {
      const size_t space = s.find(' ');
      // The fourth number must be the last and the first three must not be, so three or five
      // numbers are refused.
      if ((i == 3) != (space == std::string_view::npos)) {
        reason = "line " + std::to_string(line) + ": " + key + " is not four integers";
        return false;
      }
      if (!Number(key, s.substr(0, space), 0, kMaxKeptShips, v[i])) return false;
      s.remove_prefix(i == 3 ? s.size() : space + 1);
    }
    // Filled by position: the order of YearDecision's fields has to match the order in which
    // EncodeKeptGame writes them.
    d = YearDecision{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                     static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3])};
    return true;
  }
};

bool DecodeKeptPlay(std::string_view text, KeptGame& kept, std::string& reason) {
  std::string_view fields;
  if (!CheckedBody(text, kPlayVersion, fields, reason)) return false;
  PlayReader r;
  r.rest = fields;
  int64_t game = 0, zone = 0, earlier = 0;
  std::string_view name;
  // Each step runs only if the one before succeeded; a failure leaves its reason in `r`.
  r.Int("game", 1, 99999, game) && r.Next("name", name) && r.Int("zone", 1, 2, zone) &&
      r.Int("earlier", 0, 1, earlier);
  // The writer cleans the name, so one that cleaning would still change was not written by
  // EncodeKeptGame.
  if (r.reason.empty() && CleanPlayerName(std::string(name)) != name)
    r.reason = "line 3: name is not a name as the game keeps it";
  std::vector<YearDecision> years;
  for (int y = 1; r.reason.empty() && !r.rest.empty(); ++y) {
    // At most 14 closed years can be read; a line in the place of year 15 is refused.
    if (y == LastYear) {
      r.reason = "line " + std::to_string(r.line + 1) + ": unexpected";
      break;
    }
    YearDecision d;
    if (r.Year(y, d)) years.push_back(d);
  }
  if (!r.reason.empty()) {
    reason = r.reason;
    return false;
  }
  KeptGame read;
  if (!ReplayDecisions(static_cast<uint32_t>(game), years, static_cast<int16_t>(zone), read,
                       reason)) {
    return false;
  }
  // Set after the replay, because ReplayDecisions overwrites the whole of `read`.
  read.name = std::string(name);
  read.from_figures = earlier != 0;
  kept = read;
  return true;
}

}  // namespace

// An empty result means that each field lies in its range; it does not show that a play leads to
// these figures.
std::string CheckKeptGame(const KeptGame& kept) {
  Checker c;
  VisitFields(kept, c);
  return c.reason;
}

std::string CheckGameFigures(const GameStateRecord& g) {
  // Game 1 and generator state 0 lie within their ranges, so only the figures can give a reason.
  const KeptGame k{1, g, 0};
  Checker c;
  VisitFields(k, c, 1);
  return c.reason;
}

// VisitFields covers the game number, the generator's state and the figures; the name and
// from_figures are not part of this text.
std::string EncodeKeptFigures(const KeptGame& kept) {
  Writer w;
  w.out.reserve(kMaxKeptGameText);
  w.out += kMagic;
  w.out += ' ';
  w.out += kVersion;
  w.out += '\n';
  VisitFields(kept, w);
  return Signed(std::move(w.out));
}

bool DecodeKeptFigures(std::string_view text, KeptGame& kept, std::string& reason) {
  std::string_view fields;
  if (!CheckedBody(text, kVersion, fields, reason)) return false;
  Reader r;
  r.rest = fields;
  KeptGame read;
  VisitFields(read, r);
  // Lines left over after the last field are refused, and ranges are looked at only once the whole
  // text has been read.
  if (r.reason.empty() && !r.rest.empty())
    r.reason = "line " + std::to_string(r.line + 1) + ": unexpected";
  if (r.reason.empty()) r.reason = CheckKeptGame(read);
  if (!r.reason.empty()) {
    reason = r.reason;
    return false;
  }
  kept = read;
  return true;
}

std::vector<YearDecision> DecisionsOfGame(const GameStateRecord& g) {
  GameStateRecord start;
  InitGameRecord(start);
  std::vector<YearDecision> years;
  // Years before g.Year are the closed ones: in year 4 there are three decisions. Impossible
  // figures still give decisions, which the replay then refuses.
  for (int y = 1; y < g.Year && y < LastYear; ++y) years.push_back(DecisionOfYear(g, start, y));
  return years;
}

bool ReplayDecisions(uint32_t game, const std::vector<YearDecision>& years, int16_t zone,
                     KeptGame& kept, std::string& reason) {
  if (game < 1 || game > platform::kMaxGameNumber) {
    reason = "game " + std::to_string(game) + " is outside 1..99999";
    return false;
  }
  if (years.empty() || years.size() >= static_cast<size_t>(LastYear)) {
    reason = "no closed year to continue after";
    return false;
  }
  if (zone != 1 && zone != 2) {
    reason = "zone " + std::to_string(zone) + " is outside 1..2";
    return false;
  }
  // The refusals above return before anything is touched. From here to the line that puts the
  // figures back there must be no return, or the caller's game would be lost.
  const GameStateRecord saved = GameState;
  const platform::KeptRandState draws;
  ResetGameState();
  // Seeded before the new game is set up, so that all draws of the replay follow from the game
  // number.
  platform::RandSeed(platform::SeedOfGame(game));
  InitGameState();
  std::string why;
  // Stops at the first year that cannot be played; that year is not closed.
  for (size_t i = 0; i < years.size() && why.empty(); ++i) {
    why = PlayYear(years[i], static_cast<int>(i) + 1);
    if (why.empty()) CloseYear();
  }
  // The zone is no part of a year's decision, so it is set after the years have been played.
  GameState.SelectedZone = zone;
  if (why.empty()) why = CheckKeptGame(KeptGame{game, GameState, 0});
  // Taken before the figures are put back and while `draws` still lives, so it holds the
  // generator's state as the replay left it.
  const KeptGame played{game, GameState, platform::RandState()};
  GameState = saved;
  if (!why.empty()) {
    reason = why;
    return false;
  }
  kept = played;
  return true;
}

std::string EncodeKeptGame(const KeptGame& kept) {
  std::string out;
  out.reserve(1024);
  out += kMagic;
  out += ' ';
  out += kPlayVersion;
  out += "\ngame=" + std::to_string(kept.game);
  out += "\nname=" + CleanPlayerName(kept.name);
  out += "\nzone=" + std::to_string(kept.state.SelectedZone);
  out += std::string("\nearlier=") + (kept.from_figures ? "1" : "0");
  out += '\n';
  int y = 1;
  // Only the decisions derived from the figures are written; the figures themselves come back
  // through the replay. The year numbers follow the list from 1, in the order DecodeKeptPlay
  // expects.
  for (const YearDecision& d : DecisionsOfGame(kept.state)) {
    out += "year" + std::to_string(y++) + "=" + std::to_string(d.bought) + " " +
           std::to_string(d.sold) + " " + std::to_string(d.zone_a) + " " +
           std::to_string(d.zone_b) + "\n";
  }
  return Signed(std::move(out));
}

bool DecodeKeptGame(std::string_view text, KeptGame& kept, std::string& reason) {
  const std::string figures = std::string(kMagic) + " " + std::string(kVersion) + "\n";
  // The line end is part of the comparison, so a version that merely begins with 1 does not match.
  // Anything else goes to DecodeKeptPlay, which gives the reason if it is no kept game.
  if (text.substr(0, figures.size()) != figures) return DecodeKeptPlay(text, kept, reason);
  // An earlier version's game: its figures are only where its decisions are read from.
  KeptGame read;
  if (!DecodeKeptFigures(text, read, reason)) return false;
  // `read` is both source and target: its decisions are copied into a list, and the game number
  // and zone are passed by value, before the result overwrites it.
  if (!ReplayDecisions(read.game, DecisionsOfGame(read.state), read.state.SelectedZone, read,
                       reason)) {
    reason = "its figures are no play of the game (" + reason + ")";
    return false;
  }
  read.from_figures = true;
  kept = read;
  return true;
}

}  // namespace model
