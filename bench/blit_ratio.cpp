// Blits off the byte grid against those on it, side by side: GetImage and PutImage of a
// window-sized area (408 x 231, the largest game window) at x 16 and at x 13, each pair timed in
// interleaved rounds. Ratio = the unaligned time / the aligned one, median (min-max).
//   blit_ratio [ROUNDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fastest.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"

namespace {

struct Case {
  const char* name;
  bool get;
  bool put;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  platform::ResetMachine();
  graph::InitGraph();
  for (int p = 0; p < platform::kPlanes; ++p) {
    for (int i = 0; i < platform::kPlaneBytes; ++i)
      platform::Display.planes[0][p][i] = static_cast<uint8_t>(i * 7 + p * 13);
  }
  const int aligned_x = 16;
  const int unaligned_x = 13;
  std::vector<uint8_t> a(graph::ImageSize(aligned_x, 15, aligned_x + 407, 245));
  std::vector<uint8_t> u(graph::ImageSize(unaligned_x, 15, unaligned_x + 407, 245));
  const Case cases[] = {{"GetImage", true, false},
                        {"PutImage", false, true},
                        {"GetImage + PutImage elsewhere", true, true}};
  std::printf("408 x 231 at x %d against x %d: medians of %d interleaved rounds, ratio = "
              "unaligned / aligned, median (min-max)\n",
              unaligned_x, aligned_x, rounds);
  std::printf("%-32s %12s %12s %22s\n", "blit", "aligned µs", "unaligned µs", "ratio (min-max)");
  graph::GetImage(aligned_x, 15, aligned_x + 407, 245, a.data());
  graph::GetImage(unaligned_x, 15, unaligned_x + 407, 245, u.data());
  double worst = 0;
  for (const Case& c : cases) {
    auto run = [&](int x, std::vector<uint8_t>& block) {
      if (c.get) graph::GetImage(x, 15, x + 407, 245, block.data());
      // Put 8 pixels to the right, so that an unaligned put stays unaligned.
      if (c.put) graph::PutImage(x + 8, 20, block.data());
    };
    const benchtime::AB ab = benchtime::Interleaved([&] { run(aligned_x, a); },
                                                    [&] { run(unaligned_x, u); }, rounds);
    worst = std::max(worst, ab.ratio.median);
    std::printf("%-32s %12.1f %12.1f %8.2f× (%.2f-%.2f)\n", c.name, ab.ours.median * 1e6,
                ab.theirs.median * 1e6, ab.ratio.median, ab.ratio.min, ab.ratio.max);
  }
  std::printf("largest ratio: %.2f×\n", worst);
  return 0;
}
