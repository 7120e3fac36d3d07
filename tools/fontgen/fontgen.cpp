// Placeholder generator: writes empty glyph tables.
#include <cstdio>

// Writes a source file with two zero-filled tables to the third argument's path, returning 2 for
// missing arguments and 1 when opening fails.
int main(int argc, char** argv) {
  if (argc < 4) return 2;
  FILE* f = std::fopen(argv[3], "w");
  if (f == nullptr) return 1;
  std::fprintf(f, "#include \"platform/graph.h\"\nnamespace graph {\nconst uint8_t kLowGlyphs8x8[128 * 8] = {};\nconst uint8_t kHighGlyphs8x8[128 * 8] = {};\n}\n");
  std::fclose(f);
  return 0;
}
