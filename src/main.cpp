// The game's entry on the desktop (placeholder until the SDL backend lands).
#include <cstdio>

int main() {
  std::fprintf(stderr, "fishery: the desktop backend is not built yet\n");
  return 1;
}
