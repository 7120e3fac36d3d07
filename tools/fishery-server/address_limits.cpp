/*
 * Counts what each address holds and how often it guessed wrong, and grants or refuses from that.
 * Each place granted by Take needs one Give, and a None needs none. A guess is asked for with
 * MayTry, then reported with Missed or Succeeded; MayTry itself charges nothing. The budget is
 * shared by the whole server and refilled from the `now` passed in.
 */
#include "address_limits.h"

#include <algorithm>

namespace seaserver {

namespace {
// Addresses remembered at most: a sweep of many addresses forgets the quiet ones first.
constexpr size_t kMaxRemembered = 65536;
}  // namespace

Places::Place Places::Take(const std::string& address) {
  size_t& n = held_[address];
  // With the defaults 8 and 2, connections one to eight get Any, nine and ten ConsoleOnly, and the
  // eleventh None, the count staying at ten.
  if (n >= per_address_ + kConsolePlacesPerAddress) return Place::None;
  return ++n > per_address_ ? Place::ConsoleOnly : Place::Any;
}

void Places::Give(const std::string& address) {
  const auto it = held_.find(address);
  if (it == held_.end()) return;
  if (--it->second == 0) held_.erase(it);
}

size_t Places::Held(const std::string& address) const {
  const auto it = held_.find(address);
  return it == held_.end() ? 0 : it->second;
}

Attempts::Attempts(double per_hour) : per_hour_(per_hour), budget_(per_hour) {}

void Attempts::Refill(double now) {
  if (last_ >= 0 && now > last_) {
    // At 100 an hour, 36 seconds give back one miss, up to the cap of 100.
    budget_ = std::min(per_hour_, budget_ + (now - last_) * per_hour_ / 3600);
  }
  if (now > last_) last_ = now;
}

void Attempts::Forget(double now) {
  if (addresses_.size() < kMaxRemembered) return;
  for (auto it = addresses_.begin(); it != addresses_.end();) {
    const Address& a = it->second;
    const bool quiet = a.locked_until <= now && (a.misses.empty() || a.misses.back() < now - 60);
    it = quiet && !a.known ? addresses_.erase(it) : std::next(it);
  }
}

bool Attempts::MayTry(const std::string& address, double now) {
  Refill(now);
  const auto it = addresses_.find(address);
  const bool known = it != addresses_.end() && it->second.known;
  const bool locked = it != addresses_.end() && it->second.locked_until > now;
  // A spent budget refuses every stranger alike, so that the refusal says nothing of the code.
  if (locked || (budget_ < 1 && !known)) {
    ++refused_;
    return false;
  }
  return true;
}

void Attempts::Missed(const std::string& address, double now) {
  Refill(now);
  budget_ = std::max(0.0, budget_ - 1);
  Forget(now);
  // Looked up after Forget, which may erase this very entry and would leave an earlier reference
  // dangling.
  Address& a = addresses_[address];
  while (!a.misses.empty() && a.misses.front() <= now - 60) a.misses.pop_front();
  a.misses.push_back(now);
  if (a.misses.size() >= kMissesPerMinute) {
    // The lock replaces the misses that led to it, so counting starts from zero afterwards.
    a.locked_until = now + kLockedSeconds;
    a.misses.clear();
  }
}

void Attempts::Succeeded(const std::string& address) {
  addresses_[address].known = true;
}

}  // namespace seaserver
