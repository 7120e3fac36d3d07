// Timing for the plain comparison programs: the fastest of many batches, each long enough for
// the clock, so that a side's figure is what the machine gives it at its least loaded moment.
#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

namespace benchtime {

using Clock = std::chrono::steady_clock;

// Runs f reps times and keeps in best the fastest seconds per call seen so far; returns this
// batch's.
template <typename F>
double Fastest(F&& f, int reps, double& best) {
  const auto start = Clock::now();
  for (int i = 0; i < reps; ++i) f();
  const double t = std::chrono::duration<double>(Clock::now() - start).count() / reps;
  if (best == 0 || t < best) best = t;
  return t;
}

// Calls in a batch of about 2 ms.
inline int RepsFor(double seconds_per_call) {
  const double target = 2e-3;
  const int reps = static_cast<int>(target / (seconds_per_call > 0 ? seconds_per_call : 1e-9));
  return reps < 1 ? 1 : reps;
}

// The fastest seconds per call of f over `rounds` batches, sized by a first call.
template <typename F>
double FastestOf(F&& f, int rounds) {
  double best = 0;
  const int reps = RepsFor(Fastest(f, 1, best));
  for (int r = 0; r < rounds; ++r) Fastest(f, reps, best);
  return best;
}

// A side by side comparison over interleaved rounds: each round times a batch of ours and one
// of theirs (the order alternating), so both see the same load; the ratio is theirs / ours.
struct Spread {
  double median = 0;
  double min = 0;
  double max = 0;
};

inline Spread SpreadOf(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  s.median = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  s.min = v.front();
  s.max = v.back();
  return s;
}

struct AB {
  Spread ours;    // seconds per call
  Spread theirs;  // seconds per call
  Spread ratio;   // theirs / ours, round by round
};

template <typename F, typename G>
AB Interleaved(F&& ours, G&& theirs, int rounds) {
  double unused = 0;
  const int our_reps = RepsFor(Fastest(ours, 1, unused));
  const int their_reps = RepsFor(Fastest(theirs, 1, unused));
  std::vector<double> a;
  std::vector<double> b;
  std::vector<double> r;
  for (int i = 0; i < rounds; ++i) {
    double x = 0;
    double y = 0;
    if (i % 2 == 0) {
      x = Fastest(ours, our_reps, unused);
      y = Fastest(theirs, their_reps, unused);
    } else {
      y = Fastest(theirs, their_reps, unused);
      x = Fastest(ours, our_reps, unused);
    }
    a.push_back(x);
    b.push_back(y);
    r.push_back(y / x);
  }
  return {SpreadOf(a), SpreadOf(b), SpreadOf(r)};
}

}  // namespace benchtime
