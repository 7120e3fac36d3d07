// Damaged data files, each started through the runner: every loader either stops the program in
// order with its own message or lets the game run, and a picture it cannot use leaves its page
// exactly as a missing file would. A crash or a sanitizer report shows as a non-zero exit code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "implode_encoder.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

// Deterministic noise; `avoid` is a byte value never produced (-1: none).
std::string Noise(size_t size, uint32_t seed, int avoid = -1) {
  std::string s;
  s.reserve(size);
  uint32_t x = seed;
  while (s.size() < size) {
    x = x * 1664525u + 1013904223u;
    const int b = static_cast<int>(x >> 24);
    if (b != avoid) s += static_cast<char>(b);
  }
  return s;
}

std::string Lines(int count, const std::string& line) {
  std::string s;
  for (int i = 0; i < count; ++i) s += line + "\r\n";
  return s;
}

std::string Repeat(char c, size_t n) {
  return std::string(n, c);
}

// A 4-byte rules-text header claiming n decoded bytes.
std::string CompressedHeader(uint16_t n) {
  return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), '\0', '\0'};
}

constexpr size_t kPictureHeader = 2048;

enum class Expect {
  Runs,           // the game starts and takes every key
  Stops,          // exit 1 with the loader's message, nothing else
  PageUntouched,  // runs, and both pages look as with the file missing
  PageIntact,     // runs, and both pages look as with the file unchanged
};

// What stands in the data file's place.
enum class Place { File, Directory, Fifo, NullDevice, ZeroDevice };

struct Case {
  std::string name;
  const char* file;
  // The damaged file made from the original (for Place::File).
  std::string (*make)(const std::string& original);
  Expect expect;
  const char* message;  // for Stops (UTF-8)
  Place place;
};

std::string Empty(const std::string&) {
  return "";
}
std::string First1(const std::string& o) {
  return o.substr(0, 1);
}
std::string First3(const std::string& o) {
  return o.substr(0, 3);
}
std::string First4(const std::string& o) {
  return o.substr(0, 4);
}
std::string Half(const std::string& o) {
  return o.substr(0, o.size() / 2);
}
std::string Garbage(const std::string& o) {
  return Noise(o.size(), 7);
}

std::string PictureHeaderOnly(const std::string& o) {
  return o.substr(0, kPictureHeader);
}
// A control byte whose literal bytes or run byte are missing.
std::string PictureLonePacket(const std::string& o) {
  return o.substr(0, kPictureHeader + 1);
}
std::string PictureGarbageData(const std::string& o) {
  return o.substr(0, kPictureHeader) + Noise(60000, 11);
}
// Data of exactly 64 KiB or more does not fit one block.
std::string PictureData64K(const std::string& o) {
  return o.substr(0, kPictureHeader) + Noise(65536, 13);
}
std::string PictureData70000(const std::string& o) {
  return o.substr(0, kPictureHeader) + Noise(70000, 17);
}
// The largest data that fits: the real stream, then zeros that are never reached.
std::string PictureDataPadded(const std::string& o) {
  std::string s = o;
  s.resize(kPictureHeader + 65535, '\0');
  return s;
}

std::string MessagesEleven(const std::string&) {
  return Lines(11, "x");
}
std::string MessagesEleventhEmpty(const std::string&) {
  return Lines(10, "x") + "\r\n";
}
std::string MessagesTen(const std::string&) {
  return Lines(10, Repeat('y', 70));
}
std::string MessagesLongLine(const std::string&) {
  return Lines(1, Repeat('z', 300));
}
std::string MessagesHugeLine(const std::string&) {
  return Repeat('w', 100000);
}
std::string MessagesCtrlZ(const std::string&) {
  return Lines(2, "a") + "\x1a" + Lines(20, "b");
}
// One endless line of bytes other than line ends.
std::string NoLineEnds(std::string s) {
  for (char& c : s) {
    if (c == '\r' || c == '\n' || c == '\x1a') c = '.';
  }
  return s;
}
std::string MessagesNoLineEnds(const std::string&) {
  return NoLineEnds(Noise(5000, 19));
}
// Binary noise has dozens of line ends and no end-of-file mark.
std::string MessagesBinary(const std::string&) {
  return Noise(4000, 23, 26);
}

std::string FontOversized(const std::string& o) {
  return o + Noise(70000 - o.size(), 29);
}

std::string TextHeaderBig(const std::string&) {
  return CompressedHeader(65535);
}
std::string TextBigShortStream(const std::string& o) {
  return CompressedHeader(65535) + o.substr(4, 100);
}
std::string TextBigCorruptStream(const std::string& o) {
  std::string s = CompressedHeader(65535) + o.substr(4);
  for (size_t i = s.size() / 3; i < s.size(); i += 97) s[i] = static_cast<char>(s[i] ^ 0x5A);
  return s;
}
std::string TextBigGarbageStream(const std::string&) {
  return CompressedHeader(65535) + Noise(3000, 31);
}
std::string TextZeroLength(const std::string& o) {
  return CompressedHeader(0) + o.substr(4);
}
std::string TextSmallN(const std::string& o) {
  return CompressedHeader(10) + o.substr(4);
}

// Well-formed files whose text is hostile to the help window.
std::string Compressed(const std::string& text) {
  std::string stream;
  makedata::Implode(text, resources::implode::LiteralMode::Binary, 4096, stream);
  return CompressedHeader(static_cast<uint16_t>(text.size())) + stream;
}
std::string TextOnlyLineEnds(const std::string&) {
  return Compressed(Lines(32767, "") + "\r");
}
// One line of 65533 characters, longer than a 16-bit column number reaches.
std::string TextOneEndlessLine(const std::string&) {
  return Compressed(NoLineEnds(Noise(65533, 37)) + "\r\n");
}
std::string TextNoLineEnd(const std::string&) {
  return Compressed(Noise(65535, 37, 13));
}
std::string TextStrayLineEnds(const std::string&) {
  return Compressed("\n\n\r\r" + Repeat('a', 300) + "\r\n\r" + Repeat('b', 255) + "\n\r\n");
}
std::string TextBinary(const std::string&) {
  return Compressed(Noise(65535, 41));
}

const char kMessageError[] = "Ошибка при загрузке файла сообщений";
const char kTextReadError[] = "Ошибка чтения файла Thelp.cmp";
// What cannot be opened as a file is reported as missing.
const char kFontNotFound[] = "Файл не найден";
const char kTextNotFound[] = "Не найден файл Thelp.cmp";

const Case kDamaged[] = {
    {"MessagesEmpty", "Message.txt", Empty, Expect::Runs, "", Place::File},
    {"Messages1Byte", "Message.txt", First1, Expect::Runs, "", Place::File},
    {"Messages3Bytes", "Message.txt", First3, Expect::Runs, "", Place::File},
    {"Messages4Bytes", "Message.txt", First4, Expect::Runs, "", Place::File},
    {"MessagesHalf", "Message.txt", Half, Expect::Runs, "", Place::File},
    {"MessagesTenLines", "Message.txt", MessagesTen, Expect::Runs, "", Place::File},
    {"MessagesElevenLines", "Message.txt", MessagesEleven, Expect::Stops, kMessageError,
     Place::File},
    {"MessagesEleventhEmpty", "Message.txt", MessagesEleventhEmpty, Expect::Stops, kMessageError,
     Place::File},
    {"Messages300Characters", "Message.txt", MessagesLongLine, Expect::Runs, "", Place::File},
    {"MessagesHugeLine", "Message.txt", MessagesHugeLine, Expect::Runs, "", Place::File},
    {"MessagesCtrlZEndsFile", "Message.txt", MessagesCtrlZ, Expect::Runs, "", Place::File},
    {"MessagesNoLineEnds", "Message.txt", MessagesNoLineEnds, Expect::Runs, "", Place::File},
    {"MessagesBinary", "Message.txt", MessagesBinary, Expect::Stops, kMessageError, Place::File},

    {"FontEmpty", "ega!font.fnt", Empty, Expect::Runs, "", Place::File},
    {"Font1Byte", "ega!font.fnt", First1, Expect::Runs, "", Place::File},
    {"Font3Bytes", "ega!font.fnt", First3, Expect::Runs, "", Place::File},
    {"Font4Bytes", "ega!font.fnt", First4, Expect::Runs, "", Place::File},
    {"FontHalf", "ega!font.fnt", Half, Expect::Runs, "", Place::File},
    {"FontGarbage", "ega!font.fnt", Garbage, Expect::Runs, "", Place::File},
    {"Font70000Bytes", "ega!font.fnt", FontOversized, Expect::Runs, "", Place::File},

    {"TitleEmpty", "fish_pic.pic", Empty, Expect::PageUntouched, "", Place::File},
    {"Title1Byte", "fish_pic.pic", First1, Expect::PageUntouched, "", Place::File},
    {"Title3Bytes", "fish_pic.pic", First3, Expect::PageUntouched, "", Place::File},
    {"Title4Bytes", "fish_pic.pic", First4, Expect::PageUntouched, "", Place::File},
    {"TitleHeaderOnly", "fish_pic.pic", PictureHeaderOnly, Expect::PageUntouched, "", Place::File},
    {"TitleLonePacket", "fish_pic.pic", PictureLonePacket, Expect::PageUntouched, "", Place::File},
    {"TitleHalf", "fish_pic.pic", Half, Expect::Runs, "", Place::File},
    {"TitleGarbageData", "fish_pic.pic", PictureGarbageData, Expect::Runs, "", Place::File},
    {"TitleData64K", "fish_pic.pic", PictureData64K, Expect::PageUntouched, "", Place::File},
    {"TitleData70000", "fish_pic.pic", PictureData70000, Expect::PageUntouched, "", Place::File},
    {"TitleDataPadded", "fish_pic.pic", PictureDataPadded, Expect::PageIntact, "", Place::File},

    {"MapEmpty", "karta.pic", Empty, Expect::PageUntouched, "", Place::File},
    {"Map1Byte", "karta.pic", First1, Expect::PageUntouched, "", Place::File},
    {"Map3Bytes", "karta.pic", First3, Expect::PageUntouched, "", Place::File},
    {"Map4Bytes", "karta.pic", First4, Expect::PageUntouched, "", Place::File},
    {"MapHeaderOnly", "karta.pic", PictureHeaderOnly, Expect::PageUntouched, "", Place::File},
    {"MapLonePacket", "karta.pic", PictureLonePacket, Expect::PageUntouched, "", Place::File},
    {"MapHalf", "karta.pic", Half, Expect::Runs, "", Place::File},
    {"MapGarbageData", "karta.pic", PictureGarbageData, Expect::Runs, "", Place::File},
    {"MapData64K", "karta.pic", PictureData64K, Expect::PageUntouched, "", Place::File},
    {"MapData70000", "karta.pic", PictureData70000, Expect::PageUntouched, "", Place::File},
    {"MapDataPadded", "karta.pic", PictureDataPadded, Expect::PageIntact, "", Place::File},

    {"TextEmpty", "Thelp.cmp", Empty, Expect::Stops, kTextReadError, Place::File},
    {"Text1Byte", "Thelp.cmp", First1, Expect::Stops, kTextReadError, Place::File},
    {"Text3Bytes", "Thelp.cmp", First3, Expect::Stops, kTextReadError, Place::File},
    {"TextHeaderOnly", "Thelp.cmp", First4, Expect::Runs, "", Place::File},
    {"TextHalf", "Thelp.cmp", Half, Expect::Runs, "", Place::File},
    {"TextGarbage", "Thelp.cmp", Garbage, Expect::Runs, "", Place::File},
    {"Text65535NoStream", "Thelp.cmp", TextHeaderBig, Expect::Runs, "", Place::File},
    {"Text65535ShortStream", "Thelp.cmp", TextBigShortStream, Expect::Runs, "", Place::File},
    {"Text65535CorruptStream", "Thelp.cmp", TextBigCorruptStream, Expect::Runs, "", Place::File},
    {"Text65535GarbageStream", "Thelp.cmp", TextBigGarbageStream, Expect::Runs, "", Place::File},
    {"TextZeroLength", "Thelp.cmp", TextZeroLength, Expect::Runs, "", Place::File},
    {"TextLongerThanItsHeader", "Thelp.cmp", TextSmallN, Expect::Runs, "", Place::File},
    {"TextOnlyLineEnds", "Thelp.cmp", TextOnlyLineEnds, Expect::Runs, "", Place::File},
    {"TextOneEndlessLine", "Thelp.cmp", TextOneEndlessLine, Expect::Runs, "", Place::File},
    {"TextNoLineEnd", "Thelp.cmp", TextNoLineEnd, Expect::Runs, "", Place::File},
    {"TextStrayLineEnds", "Thelp.cmp", TextStrayLineEnds, Expect::Runs, "", Place::File},
    {"TextBinary", "Thelp.cmp", TextBinary, Expect::Runs, "", Place::File},
};

// Something other than a regular file in the place of each data file: never read, never waited
// for (a FIFO without a writer would block an ordinary open for ever), each treated as that
// loader treats a file it cannot read.
std::vector<Case> AllCases() {
  std::vector<Case> cases(std::begin(kDamaged), std::end(kDamaged));
  struct Loader {
    const char* prefix;
    const char* file;
    Expect expect;
    const char* message;
  };
  const Loader loaders[] = {
      {"Messages", "Message.txt", Expect::Stops, kMessageError},
      {"Font", "ega!font.fnt", Expect::Stops, kFontNotFound},
      {"Title", "fish_pic.pic", Expect::PageUntouched, ""},
      {"Map", "karta.pic", Expect::PageUntouched, ""},
      {"Text", "Thelp.cmp", Expect::Stops, kTextNotFound},
  };
  const std::pair<const char*, Place> places[] = {{"Directory", Place::Directory},
                                                  {"Fifo", Place::Fifo},
                                                  {"DevNull", Place::NullDevice},
                                                  {"DevZero", Place::ZeroDevice}};
  for (const Loader& l : loaders) {
    for (const auto& [suffix, place] : places) {
      cases.push_back(
          {std::string(l.prefix) + suffix, l.file, nullptr, l.expect, l.message, place});
    }
  }
  return cases;
}

// A copy of the data directory with one file replaced (or removed when keep is false).
std::string DataWith(const std::string& name, const std::string& bytes, bool keep,
                     Place place = Place::File) {
  const std::string dir = testsupport::MakeScratchDir("hostile");
  for (const auto& e : fs::directory_iterator(testsupport::DataDir())) {
    if (e.path().filename() != name) fs::copy_file(e.path(), fs::path(dir) / e.path().filename());
  }
  const fs::path target = fs::path(dir) / name;
  if (place == Place::Directory) {
    fs::create_directory(target);
  } else if (place == Place::Fifo) {
    EXPECT_EQ(mkfifo(target.c_str(), 0600), 0) << target;
  } else if (place == Place::NullDevice || place == Place::ZeroDevice) {
    fs::create_symlink(place == Place::NullDevice ? "/dev/null" : "/dev/zero", target);
  } else if (keep) {
    std::FILE* f = std::fopen(target.c_str(), "wb");
    if (f != nullptr) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  return dir;
}

struct Played {
  testsupport::RunResult run;
  std::string title_shot;
  std::string map_shot;
  nlohmann::json help_open;  // dumped with the help window open
  nlohmann::json dump;       // at the end, every window closed again
};

nlohmann::json ReadDump(const std::string& path) {
  std::string text;
  if (!testsupport::ReadFileBytes(path, text) || text.empty()) return nlohmann::json();
  return nlohmann::json::parse(text, nullptr, false);
}

// The title is shot before its key, the map after it; then the key help is shown and put away,
// the help window is opened and scrolled, the allocation window opened, both closed, and the
// state dumped.
Played Play(const std::string& dir) {
  const std::string out = testsupport::MakeScratchDir("hostile-out");
  Played p;
  p.run = testsupport::RunScript(
      {"shot " + out + "/title.png", "key x", "shot " + out + "/map.png", "key ctrl+F1", "key Esc",
       "key F1", "key Down", "key PgDn", "key Right", "key End", "dump " + out + "/help.json",
       "key Esc", "key F4", "key Up", "key Esc", "dump " + out + "/d.json"},
      dir);
  testsupport::ReadFileBytes(out + "/title.png", p.title_shot);
  testsupport::ReadFileBytes(out + "/map.png", p.map_shot);
  p.help_open = ReadDump(out + "/help.json");
  p.dump = ReadDump(out + "/d.json");
  return p;
}

// Reference runs, one per picture file and variant, made once.
const Played& Reference(const std::string& file, bool missing) {
  static std::map<std::string, Played> runs;
  const std::string key = file + (missing ? "-missing" : "-intact");
  auto it = runs.find(key);
  if (it == runs.end()) {
    std::string original;
    testsupport::ReadFileBytes(testsupport::DataDir() + "/" + file, original);
    it = runs.emplace(key, Play(DataWith(file, original, !missing))).first;
  }
  return it->second;
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class HostileData : public testing::TestWithParam<Case> {};

TEST_P(HostileData, StopsInOrderOrRuns) {
  const Case& c = GetParam();
  std::string original;
  ASSERT_TRUE(testsupport::ReadFileBytes(testsupport::DataDir() + "/" + c.file, original))
      << "no data file " << c.file;
  const Played p =
      Play(DataWith(c.file, c.make != nullptr ? c.make(original) : std::string(), true, c.place));
  if (c.expect == Expect::Stops) {
    EXPECT_EQ(p.run.exit_code, 1) << p.run.out;
    EXPECT_EQ(p.run.out, std::string(c.message) + "\n");
    return;
  }
  ASSERT_EQ(p.run.exit_code, 0) << p.run.out;
  EXPECT_EQ(p.run.out, "script ended\n");
  ASSERT_TRUE(p.help_open.is_object() && p.dump.is_object()) << "no state dump";
  EXPECT_EQ(p.help_open["Windows"]["ActiveWindow"], 1);
  EXPECT_EQ(p.dump["Windows"]["OpenCount"], 0);
  EXPECT_EQ(p.dump["VisualPage"], 0);
  if (c.expect == Expect::PageUntouched || c.expect == Expect::PageIntact) {
    const Played& ref = Reference(c.file, c.expect == Expect::PageUntouched);
    ASSERT_EQ(ref.run.exit_code, 0) << ref.run.out;
    ASSERT_FALSE(ref.title_shot.empty() || ref.map_shot.empty()) << "no shots";
    EXPECT_TRUE(p.title_shot == ref.title_shot) << "title page differs";
    EXPECT_TRUE(p.map_shot == ref.map_shot) << "map page differs";
  }
}

INSTANTIATE_TEST_SUITE_P(DataFiles, HostileData, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The thumb dragged to the far right of a line longer than 32767 characters, then one more
// step right: the first shown column must stay a column of the line.
TEST(HostileHelpText, TheViewOfAnEndlessLineStaysWithinIt) {
  const std::string out = testsupport::MakeScratchDir("hostile-out");
  const std::string dir = DataWith("Thelp.cmp", TextOneEndlessLine(""), true);
  const testsupport::RunResult r = testsupport::RunScript(
      {"key x", "key F1", "mouse 44 234", "down", "wait 50", "mouse 395 234", "wait 50", "up",
       "dump " + out + "/dragged.json", "key Right", "dump " + out + "/stepped.json", "key Left",
       "dump " + out + "/back.json"},
      dir);
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const nlohmann::json dragged = ReadDump(out + "/dragged.json")["Windows"]["1"];
  const nlohmann::json stepped = ReadDump(out + "/stepped.json")["Windows"]["1"];
  const nlohmann::json back = ReadDump(out + "/back.json")["Windows"]["1"];
  ASSERT_EQ(dragged["MaxLineLength"], 65533);
  EXPECT_GT(dragged["FirstColumn"].get<int>(), 30000) << "the drag did not reach the far right";
  EXPECT_GE(stepped["FirstColumn"].get<int>(), dragged["FirstColumn"].get<int>());
  EXPECT_EQ(back["FirstColumn"].get<int>(), stepped["FirstColumn"].get<int>() - 1);
}

// A picture whose data is not smaller than the largest free block is not loaded: with the heap
// exactly that size the map page stays as with no map file; one byte more and it loads.
TEST(HostilePictures, AMapTooLargeForMemoryLeavesItsPage) {
  std::string map;
  ASSERT_TRUE(testsupport::ReadFileBytes(testsupport::DataDir() + "/karta.pic", map));
  const size_t data = map.size() - kPictureHeader;
  ASSERT_FALSE(Reference("karta.pic", false).map_shot == Reference("karta.pic", true).map_shot);
  for (const bool fits : {false, true}) {
    const std::string out = testsupport::MakeScratchDir("hostile-out");
    const testsupport::RunResult r =
        testsupport::RunScript({"heap " + std::to_string(fits ? data + 1 : data),
                                "shot " + out + "/title.png", "key x", "shot " + out + "/map.png"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out, "script ended\n");
    std::string title, shown;
    testsupport::ReadFileBytes(out + "/title.png", title);
    testsupport::ReadFileBytes(out + "/map.png", shown);
    EXPECT_TRUE(title == Reference("karta.pic", false).title_shot) << "the title must load";
    EXPECT_TRUE(shown == Reference("karta.pic", !fits).map_shot) << (fits ? "fits" : "too large");
  }
}

}  // namespace
