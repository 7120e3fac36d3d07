// What one address may hold and try: its connections' places, and its wrong codes and keys.
// Counted by the address ClientAddress gives, so that a class behind one proxy is many pupils.
#pragma once
#include <cstddef>
#include <deque>
#include <map>
#include <string>

namespace seaserver {

constexpr size_t kPlacesPerAddress = 8;
constexpr size_t kConsolePlaces = 10;           // of every server's places, only for consoles
constexpr size_t kConsolePlacesPerAddress = 2;  // beyond an address's own, only for consoles
constexpr size_t kMissesPerMinute = 10;
constexpr double kLockedSeconds = 60;
// Wrong codes over the whole server: a burst of this many, then this many an hour, so that even
// a thousand addresses, each within its own limit, search the 456 976 codes for months.
constexpr double kServerMissesPerHour = 100;

// The connections each address holds. A console that has given its key holds no place of its
// address: a teacher on a pupil's machine is never locked out by it.
class Places {
 public:
  explicit Places(size_t per_address = kPlacesPerAddress) : per_address_(per_address) {}
  enum class Place { None, Any, ConsoleOnly };
  // None when `address` holds its share already (the connection is then refused); ConsoleOnly
  // for one of the few places beyond it, closed unless its first word is the teacher's key.
  Place Take(const std::string& address);
  void Give(const std::string& address);
  size_t Held(const std::string& address) const;
  size_t Addresses() const { return held_.size(); }

 private:
  size_t per_address_;
  std::map<std::string, size_t> held_;
};

// Wrong guesses (codes that cannot be joined, wrong teacher keys): an address with
// kMissesPerMinute in a minute may not try for kLockedSeconds; once the server's own budget is
// spent, only addresses that have guessed right before may try. `now` in seconds, any epoch.
class Attempts {
 public:
  explicit Attempts(double per_hour = kServerMissesPerHour);
  bool MayTry(const std::string& address, double now);
  void Missed(const std::string& address, double now);
  void Succeeded(const std::string& address);
  // How many tries were refused, for the server's log and the tests.
  size_t Refused() const { return refused_; }

 private:
  struct Address {
    std::deque<double> misses;  // within the last minute
    double locked_until = 0;
    bool known = false;  // has guessed right
  };
  void Refill(double now);
  void Forget(double now);

  double per_hour_;
  double budget_;
  double last_ = -1;
  size_t refused_ = 0;
  std::map<std::string, Address> addresses_;
};

}  // namespace seaserver
