// Our implode codec against StormLib's copy of the compression library: the library decodes
// what our encoder makes back to the input, and decodes the library's own streams as we do.
#include <gtest/gtest.h>

#ifdef FISHERY_HAVE_STORMLIB
#include <cstring>
#include <string>
#include <vector>

#include "implode_corpus.h"
#include "implode_encoder.h"
#include "implode_pipe.h"
#include "resources/implode.h"
#include "stormlib_peer.h"
#include "support.h"
#endif

namespace {

#ifdef FISHERY_HAVE_STORMLIB

using resources::implode::LiteralMode;

// Our decoder's output of the last OurExplode.
std::string ours;

resources::ExplodeResult OurExplode(const std::string& stream) {
  return fuzzpipe::Decode(stream, ours);
}

struct Input {
  std::string name;
  std::string data;
  bool ascii = false;
  int dict = 4096;
};

// The rules text as Thelp.cmp holds it, the fixtures' payloads in the settings the library
// made them with, and data made of runs of one byte, which the encoder matches in its own way.
std::vector<Input> Inputs() {
  std::vector<Input> inputs;
  const std::string rules = implode_corpus::RulesText(testsupport::SourceDir());
  if (!rules.empty()) inputs.push_back({"rules", rules, true, 4096});
  const std::string fixtures = testsupport::FixturesDir();
  if (!fixtures.empty()) {
    for (const auto& f : implode_corpus::Fixtures(fixtures)) {
      inputs.push_back({f.name, f.decoded, f.stream[0] == 1, 64 << f.stream[1]});
    }
  }
  std::string runs;
  for (int i = 0; runs.size() < 60000; ++i) {
    runs += std::string(static_cast<size_t>(1 + i * 37 % 300), static_cast<char>(i % 3));
    if (i % 5 == 0) runs += "end of a run";
  }
  inputs.push_back({"runs", runs, false, 4096});
  inputs.push_back({"runs ascii 1024", runs, true, 1024});
  inputs.push_back({"mixed", implode_corpus::MixedBinary(300000), false, 2048});
  return inputs;
}

TEST(ImplodeWithStormLib, TheLibraryDecodesOurStreams) {
  for (const Input& in : Inputs()) {
    std::string stream;
    ASSERT_TRUE(makedata::Implode(in.data, in.ascii ? LiteralMode::Ascii : LiteralMode::Binary,
                                  in.dict, stream))
        << in.name;
    std::string back;
    EXPECT_EQ(stormlib_peer::Explode(stream, back), 0u) << in.name;
    EXPECT_TRUE(back == in.data) << in.name;
    // The encoder is meant to be no worse than the library at its own format.
    std::string theirs;
    ASSERT_EQ(stormlib_peer::Implode(in.data, in.ascii, static_cast<unsigned>(in.dict), theirs), 0u)
        << in.name;
    EXPECT_LE(stream.size(), theirs.size()) << in.name;
  }
}

TEST(ImplodeWithStormLib, WeDecodeTheLibrarysStreamsAsItDoes) {
  std::vector<implode_corpus::Fixture> streams;
  const std::string fixtures = testsupport::FixturesDir();
  if (fixtures.empty()) {
    std::printf("shared fixtures not found: only streams StormLib makes now are checked\n");
  } else {
    streams = implode_corpus::Fixtures(fixtures);
  }
  for (const Input& in : Inputs()) {
    implode_corpus::Fixture made;
    made.name = in.name + " made by StormLib";
    made.decoded = in.data;
    ASSERT_EQ(
        stormlib_peer::Implode(in.data, in.ascii, static_cast<unsigned>(in.dict), made.stream), 0u)
        << in.name;
    streams.push_back(made);
  }
  for (const auto& s : streams) {
    std::string theirs;
    EXPECT_EQ(stormlib_peer::Explode(s.stream, theirs), 0u) << s.name;
    EXPECT_EQ(OurExplode(s.stream), resources::ExplodeResult::Ok) << s.name;
    EXPECT_TRUE(ours == theirs) << s.name;
    EXPECT_TRUE(ours == s.decoded) << s.name;
  }
}

#else

TEST(ImplodeWithStormLib, NeedsStormLib) {
  GTEST_SKIP() << "StormLib not found at configure time (libstorm-dev): nothing to compare with";
}

#endif

}  // namespace
