// Helpers shared by the tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

std::string SourceDir();  // the project's source tree
std::string BinaryDir();  // the build tree
std::string DataDir();    // build/data
// ../shared/fixtures beside the project, or "" when absent (tests then skip).
std::string FixturesDir();

// Runs fishery-script on the given lines in DIR (default: the data directory); returns the exit
// code, with standard output in out. Each call gets its own scratch directory for shots/dumps.
// A card_dir asks the runner for the result card of a game played to its end.
struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;      // standard error
  std::string scratch;  // where relative shot/dump names land: use ScratchPath
};
RunResult RunScript(const std::vector<std::string>& lines, const std::string& dir = "",
                    const std::string& card_dir = "");

// Runs the program args[0] on the other args, with the NAME=value settings in env added to its
// environment: standard output in out, standard error (kept in scratch/stderr) in err.
RunResult RunProgram(const std::vector<std::string>& args, const std::string& scratch,
                     const std::vector<std::string>& env = {});

std::string MakeScratchDir(const std::string& tag);
bool ReadFileBytes(const std::string& path, std::string& bytes);

// An RGB picture read from a PNG file; width 0 when it cannot be read.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return static_cast<uint32_t>(rgb[i]) << 16 | static_cast<uint32_t>(rgb[i + 1]) << 8 |
           rgb[i + 2];
  }
  bool operator==(const Image& o) const {
    return width == o.width && height == o.height && rgb == o.rgb;
  }
};
Image ReadPng(const std::string& path);

// The fishery model of one zone in one year, written from its rules for tests to check the game
// against: catch per ship, the stock left and the next year's start population.
struct ZoneYear {
  double catch_per_ship = 0;
  double left = 0;
  double next = 0;
};
ZoneYear FishZone(double population, long ships, double capacity, double recovery);
// A year's running costs of the ships in zones A and B and of those left in port.
double YearlyCosts(long in_a, long in_b, long in_port);
// The price of a new ship for the next year, with a fleet of this size.
double ShipPrice(long ships);
// The grade's text number for a final capital and the stocks left in zones A and B.
int Verdict(double capital, double a, double b);

}  // namespace testsupport
