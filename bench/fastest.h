// Timing for the plain comparison programs: the fastest of many batches, each long enough for
// the clock, so that a side's figure is what the machine gives it at its least loaded moment.
#pragma once
#include <chrono>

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

}  // namespace benchtime
