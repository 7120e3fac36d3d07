// Replays every tests/e2e/NAME.script through the runner and checks NAME.expected.json:
//   {"exit_code": 0, "stdout": "exact text", "stdout_contains": ["..."],
//    "dumps": {"after.json": {<fields of the dump that must match>}}}
// In scripts, $OUT stands for the test's scratch directory (shots and dumps land there).
// Expected objects match a subset of keys; {"$range": [lo, hi]} matches a number in [lo, hi].
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Walks the expected tree and appends each mismatch to problems with its path, instead of stopping
// at the first, so one run reports them together. Values that only the dump has are ignored in
// objects but not in arrays.
void Match(const Json& expected, const Json& actual, const std::string& path,
           std::vector<std::string>& problems) {
  // Has to come before the plain object case, which would look for a key named $range in the dump.
  // Both ends are included: [1, 3] accepts 3 and reports 4. The number test comes first because
  // reading a double from another type would throw.
  if (expected.is_object() && expected.contains("$range")) {
    const Json& r = expected["$range"];
    if (!actual.is_number() || actual.get<double>() < r[0].get<double>() ||
        actual.get<double>() > r[1].get<double>()) {
      problems.push_back(path + ": " + actual.dump() + " not in " + r.dump());
    }
    return;
  }
  if (expected.is_object()) {
    if (!actual.is_object()) {
      problems.push_back(path + ": not an object");
      return;
    }
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      if (!actual.contains(it.key())) {
        problems.push_back(path + "." + it.key() + ": missing");
        // The missing key must be skipped here, since indexing a const object by an absent key is
        // not allowed.
        continue;
      }
      Match(it.value(), actual[it.key()], path + "." + it.key(), problems);
    }
    return;
  }
  if (expected.is_array()) {
    // Arrays must have equal length, as elements are paired by index; each pair may still match by
    // a subset of keys.
    if (!actual.is_array() || actual.size() != expected.size()) {
      problems.push_back(path + ": " + actual.dump() + " != " + expected.dump());
      return;
    }
    for (size_t i = 0; i < expected.size(); ++i) {
      Match(expected[i], actual[i], path + "[" + std::to_string(i) + "]", problems);
    }
    return;
  }
  // Numbers compare by value, so an expected 1 matches a dumped 1.0.
  if (expected != actual) problems.push_back(path + ": " + actual.dump() + " != " + expected.dump());
}

std::vector<std::string> ScriptNames() {
  std::vector<std::string> names;
  const fs::path dir = fs::path(testsupport::SourceDir()) / "tests" / "e2e";
  // This runs while tests are being registered, where the iterator would throw on a missing
  // directory. An empty list simply gives no replays.
  if (!fs::is_directory(dir)) return names;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".script") names.push_back(e.path().stem().string());
  }
  // Directory order is unspecified; sorting keeps the order of the tests the same between
  // machines.
  std::sort(names.begin(), names.end());
  return names;
}

class Replay : public testing::TestWithParam<std::string> {};

TEST_P(Replay, MatchesExpected) {
  const fs::path dir = fs::path(testsupport::SourceDir()) / "tests" / "e2e";
  std::string script_text, expected_text;
  ASSERT_TRUE(testsupport::ReadFileBytes((dir / (GetParam() + ".script")).string(), script_text));
  ASSERT_TRUE(
      testsupport::ReadFileBytes((dir / (GetParam() + ".expected.json")).string(), expected_text))
      << "missing " << GetParam() << ".expected.json";
  const Json expected = Json::parse(expected_text);
  const std::string scratch = testsupport::MakeScratchDir("e2e-" + GetParam());
  std::vector<std::string> lines;
  std::istringstream in(script_text);
  for (std::string line; std::getline(in, line);) {
    // Each search starts from the beginning of the line, so it ends only if the scratch path
    // itself does not contain $OUT.
    for (size_t p = line.find("$OUT"); p != std::string::npos; p = line.find("$OUT")) {
      line.replace(p, 4, scratch);
    }
    lines.push_back(line);
  }
  const testsupport::RunResult r = testsupport::RunScript(lines);
  // Each check is made only if its key is present, so an expected file states just what matters to
  // its script.
  if (expected.contains("exit_code")) {
    EXPECT_EQ(r.exit_code, expected["exit_code"].get<int>());
  }
  if (expected.contains("stdout")) {
    EXPECT_EQ(r.out, expected["stdout"].get<std::string>());
  }
  if (expected.contains("stdout_contains")) {
    for (const Json& s : expected["stdout_contains"]) {
      EXPECT_NE(r.out.find(s.get<std::string>()), std::string::npos) << s << " in " << r.out;
    }
  }
  if (expected.contains("dumps")) {
    for (auto it = expected["dumps"].begin(); it != expected["dumps"].end(); ++it) {
      std::string text;
      // The key is both the dump's file name in the scratch directory and the start of the paths
      // in the problem list.
      ASSERT_TRUE(testsupport::ReadFileBytes(scratch + "/" + it.key(), text))
          << "no dump " << it.key() << "; runner said: " << r.out;
      std::vector<std::string> problems;
      Match(it.value(), Json::parse(text), it.key(), problems);
      for (const std::string& p : problems) ADD_FAILURE() << p;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, Replay, testing::ValuesIn(ScriptNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param;
                           for (char& c : n) {
                             // Test names may hold only letters, digits and underscores. Two
                             // scripts that differ only in punctuation, such as a-b and a_b, would
                             // get the same name and clash. The cast is needed because isalnum is
                             // undefined for negative char values.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return n;
                         });
// Without this, GoogleTest reports a failure when the script list is empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Replay);

}  // namespace
