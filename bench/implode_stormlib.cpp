// Our implode codec against StormLib's copy of the compression library, as one table:
//   decoding: for each stream made by the library, our time, the library's, and their ratio;
//   encoding: for each input, our stream's size, the library's, their ratio, and our time.
// Times are the medians of interleaved rounds, so both sides see the same machine load; each
// ratio comes with its least and greatest round.
//   implode_stormlib [ROUNDS] [--streams DIR]
// --streams writes the library's streams, what they decode to and both sides' times into DIR,
// for the browser build's run of the same decoder on the same streams (implode_web.sh).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fastest.h"
#include "implode_corpus.h"
#include "implode_encoder.h"
#include "implode_pipe.h"
#include "resources/implode.h"
#include "stormlib_peer.h"

namespace {

using resources::implode::LiteralMode;

resources::ExplodeResult OurExplode(const std::string& stream, std::string& out) {
  return fuzzpipe::Decode(stream, out);
}

using benchtime::Fastest;
using benchtime::RepsFor;

// The decoded text is the expected answer: both decoders' output is compared with it before the
// stream is timed.
struct Stream {
  std::string name;
  std::string stream;
  std::string decoded;
};

// The file is closed even after a short write, because fclose is evaluated before ok. A failure
// that only shows when buffered bytes are flushed at the close counts as a failed write too.
bool WriteAll(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

const char* ModeName(bool ascii) {
  return ascii ? "ascii" : "binary";
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  std::string streams_dir;
  for (int i = 1; i < argc; ++i) {
    // The option is recognised only with a word after it, which the increment consumes as the
    // directory. Every other argument is read as the round count, and the last one wins.
    if (std::strcmp(argv[i], "--streams") == 0 && i + 1 < argc) {
      streams_dir = argv[++i];
    } else {
      rounds = std::atoi(argv[i]);
    }
  }
  // atoi gives 0 for a word that is not a number. At least one round is needed, since with none
  // the medians and ratios would all come out as zero.
  if (rounds < 1) rounds = 1;
  FILE* index = nullptr;
  if (!streams_dir.empty()) {
    // Opened before anything is measured, so that an unwritable directory ends the run at once.
    // fopen creates no directories, so this one must exist already.
    index = std::fopen((streams_dir + "/index.tsv").c_str(), "w");
    if (index == nullptr) {
      std::printf("cannot write %s/index.tsv\n", streams_dir.c_str());
      return 1;
    }
  }
  const std::string rules = implode_corpus::RulesText(FISHERY_SOURCE_DIR);
  const std::vector<implode_corpus::Fixture> fixtures =
      implode_corpus::Fixtures(FISHERY_SOURCE_DIR "/../shared/fixtures");
  // Absent fixtures or rules only shorten the tables. The mixed and byte-run inputs are generated
  // from fixed seeds, so both tables still have rows and repeated runs measure the same bytes.
  if (fixtures.empty())
    std::printf("(fixtures not found: the library's own streams are left out)\n");
  if (rules.empty()) std::printf("(data/rules.txt not found: the rules text is left out)\n");
  const std::string repeated = implode_corpus::Repeated(rules, implode_corpus::kLargeSize);
  const std::string mixed = implode_corpus::MixedBinary(implode_corpus::kLargeSize);
  // Gives a pointer into the fixtures, valid as long as that vector is, or null when no fixture
  // has the name.
  auto fixture = [&](const char* name) -> const std::string* {
    for (const auto& f : fixtures)
      if (f.name == name) return &f.decoded;
    return nullptr;
  };

  // Streams of the library: the fixtures, and what it makes of our inputs in various settings.
  std::vector<Stream> streams;
  for (const auto& f : fixtures) streams.push_back({f.name + ".pk", f.stream, f.decoded});
  struct Made {
    const char* name;
    // Borrowed, not owned. It is null for a fixture that was not found and points to an empty
    // string when there is no rules text; the loop over the table skips both.
    const std::string* data;
    bool ascii;
    unsigned dict;
  };
  const Made made[] = {
      {"rules", &rules, true, 4096},
      {"rules", &rules, true, 2048},
      {"rules", &rules, true, 1024},
      {"rules", &rules, false, 4096},
      {"rules×222", &repeated, true, 4096},
      {"rules×222", &repeated, false, 4096},
      {"mixed", &mixed, false, 4096},
      {"mixed", &mixed, true, 4096},
      {"sb-binary", fixture("sb-binary"), true, 4096},
      {"sb-large", fixture("sb-large"), false, 1024},
  };
  for (const Made& m : made) {
    if (m.data == nullptr || m.data->empty()) continue;
    Stream s;
    s.name = std::string(m.name) + " " + ModeName(m.ascii) + " " + std::to_string(m.dict);
    s.decoded = *m.data;
    if (stormlib_peer::Implode(*m.data, m.ascii, m.dict, s.stream) != 0) {
      std::printf("StormLib's implode failed on %s\n", s.name.c_str());
      return 1;
    }
    streams.push_back(s);
  }

  std::printf("Decoding: medians of %d interleaved rounds; ratio = StormLib's time / ours, "
              "median (min-max over the rounds)\n", rounds);
  std::printf("%-28s %9s %9s %11s %11s %22s\n", "stream", "bytes", "decoded", "ours µs",
              "StormLib µs", "ratio (min-max)");
  // Starts above any ratio to be expected, so the first stream replaces it. This one follows the
  // medians, worst_min the single slowest round.
  double worst = 1e9;
  double worst_min = 1e9;
  std::string out;
  for (const Stream& s : streams) {
    std::string theirs_out;
    // Both decoders must reproduce the expected bytes before they are timed, so a fast but wrong
    // decoder never gets a row. One mismatch ends the whole run.
    if (OurExplode(s.stream, out) != resources::ExplodeResult::Ok || out != s.decoded ||
        stormlib_peer::Explode(s.stream, theirs_out) != 0 || theirs_out != s.decoded) {
      std::printf("%s: decoded wrong\n", s.name.c_str());
      return 1;
    }
    // Ours goes first because the ratio is the second side's time over the first's: 2 µs for ours
    // and 5 µs for StormLib give 2.5, and above 1 means ours is faster.
    const benchtime::AB ab = benchtime::Interleaved(
        [&] { OurExplode(s.stream, out); },
        [&] { stormlib_peer::Explode(s.stream, theirs_out); }, rounds);
    const double ours = ab.ours.median;
    const double theirs = ab.theirs.median;
    worst = std::min(worst, ab.ratio.median);
    worst_min = std::min(worst_min, ab.ratio.min);
    std::printf("%-28s %9zu %9zu %11.2f %11.2f %8.2f× (%.2f-%.2f)\n", s.name.c_str(),
                s.stream.size(), s.decoded.size(), ours * 1e6, theirs * 1e6, ab.ratio.median,
                ab.ratio.min, ab.ratio.max);
    if (index != nullptr) {
      // The stream's position in the vector names its files, 0.pk and 0.out for the first; its
      // display name may hold spaces and goes into the index instead. The subtraction works only
      // while the loop takes s by reference, as a copy would not lie in the vector.
      const std::string base = streams_dir + "/" + std::to_string(&s - streams.data());
      if (!WriteAll(base + ".pk", s.stream) || !WriteAll(base + ".out", s.decoded)) {
        std::printf("cannot write %s.pk or .out\n", base.c_str());
        return 1;
      }
      // Tab-separated: the two paths, StormLib's median, ours, both in microseconds, then the
      // name. The times stand in the opposite order to the printed table.
      std::fprintf(index, "%s.pk\t%s.out\t%.4f\t%.4f\t%s\n", base.c_str(), base.c_str(),
                   theirs * 1e6, ours * 1e6, s.name.c_str());
    }
  }
  std::printf("least speed-up: %.2f× (least of any round %.2f×)\n\n", worst, worst_min);
  // Index rows may still be buffered, so an error in writing them can first appear at this close.
  if (index != nullptr && std::fclose(index) != 0) return 1;

  // Inputs of the encoder, each in the settings it is used or was made with.
  struct Input {
    std::string name;
    // Borrowed like the pointers of the decoding table, but never null; the strings it refers to
    // must outlive the encoding loop.
    const std::string* data;
    bool ascii;
    int dict;
  };
  std::vector<Input> inputs;
  if (!rules.empty()) inputs.push_back({"rules (Thelp.cmp)", &rules, true, 4096});
  for (const auto& f : fixtures) {
    // The settings are read back from the fixture's own first two bytes: 1 in the first selects
    // ascii, and the second is a shift, so 4 gives 64 << 4 = 1024 and 6 gives 4096. Fixtures()
    // accepts only streams of at least two bytes, which keeps both reads in range.
    inputs.push_back({f.name + ".out", &f.decoded, f.stream[0] == 1, 64 << f.stream[1]});
  }
  if (!repeated.empty()) inputs.push_back({"rules×222", &repeated, true, 4096});
  inputs.push_back({"mixed", &mixed, false, 4096});
  const std::string runs[] = {implode_corpus::ByteRuns(102400, 0),
                              implode_corpus::ByteRuns(102400, 1),
                              implode_corpus::ByteRuns(102400, 2)};
  inputs.push_back({"short runs of 3 bytes", &runs[0], false, 4096});
  inputs.push_back({"runs of 60..159", &runs[1], false, 4096});
  inputs.push_back({"2000 spaces, a line", &runs[2], false, 4096});
  std::printf("Encoding: medians of %d interleaved rounds; time ratio = StormLib's time / "
              "ours, median (min-max); size ratio = ours / StormLib's\n", rounds);
  std::printf("%-24s %8s %8s %8s %6s %10s %10s %22s\n", "input", "bytes", "ours", "StormLib",
              "size", "ours µs", "StormLib µs", "time ratio (min-max)");
  double largest = 0;
  double slowest = 1e9;
  double slowest_min = 1e9;
  for (const Input& in : inputs) {
    const auto mode = in.ascii ? LiteralMode::Ascii : LiteralMode::Binary;
    std::string ours;
    std::string theirs;
    // The inputs of about 4 MiB get a third of the rounds, rounded up: 15 become 5, and 1 stays 1,
    // so there is still a round to take the median of.
    const bool large = in.data->size() > 1000000;
    // Each call leaves its stream in ours or theirs, and the checks and sizes below use what the
    // last timed call left there.
    const benchtime::AB ab = benchtime::Interleaved(
        [&] { makedata::Implode(*in.data, mode, in.dict, ours); },
        [&] { stormlib_peer::Implode(*in.data, in.ascii, static_cast<unsigned>(in.dict), theirs); },
        large ? (rounds + 2) / 3 : rounds);
    std::string back;
    // Checked with StormLib's decoder first: an encoder and decoder of our own could share a
    // mistake and still agree with each other.
    if (stormlib_peer::Explode(ours, back) != 0 || back != *in.data) {
      std::printf("%s: StormLib does not decode our stream to the input\n", in.name.c_str());
      return 1;
    }
    if (OurExplode(ours, back) != resources::ExplodeResult::Ok || back != *in.data) {
      std::printf("%s: our decoder does not decode our stream to the input\n", in.name.c_str());
      return 1;
    }
    // Ours is on top here, the reverse of the time ratio: 950 bytes against 1000 give 0.95, and
    // below 1 means our stream is smaller. The summary therefore keeps the largest size ratio but
    // the smallest time ratio.
    const double ratio = static_cast<double>(ours.size()) / static_cast<double>(theirs.size());
    largest = std::max(largest, ratio);
    slowest = std::min(slowest, ab.ratio.median);
    slowest_min = std::min(slowest_min, ab.ratio.min);
    std::printf("%-24s %8zu %8zu %8zu %6.3f %10.1f %10.1f %8.2f× (%.2f-%.2f)\n", in.name.c_str(),
                in.data->size(), ours.size(), theirs.size(), ratio, ab.ours.median * 1e6,
                ab.theirs.median * 1e6, ab.ratio.median, ab.ratio.min, ab.ratio.max);
  }
  std::printf("least speed-up: %.2f× (least of any round %.2f×)\n", slowest, slowest_min);
  std::printf("largest size ratio: %.3f\n", largest);
  return 0;
}
