/*
 * Checks the emulated machine layer: code page conversion, the four display planes, heap
 * accounting, the clock, random draws, game numbers and program end. This state is global to the
 * platform namespace, so tests set or drain what they depend on before checking it. Where a local
 * host is installed it is taken out again before the test returns. A game number of 0 leaves the
 * choice to the clock, and Randomize then turns the number in force into the random sequence.
 */
#include <gtest/gtest.h>

#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/machine.h"

// The check of one raw byte pins the real code page; a round trip alone would pass with any
// reversible mapping.
TEST(Cp866, RoundTripsRussianAndBoxDrawing) {
  const std::string utf8 = "Ошибка при загрузке файла сообщений №° ─│";
  const std::string cp = platform::Cp866(utf8);
  EXPECT_EQ(static_cast<unsigned char>(cp[0]), 0x8E);  // О
  EXPECT_EQ(platform::Utf8FromCp866(cp), utf8);
}

TEST(Display, DirectWritesGoThroughTheMapMask) {
  platform::ResetDisplay();
  // Mask 0x05 has bits 0 and 2 set, so planes 0 and 2 take the byte and plane 1 keeps its 0.
  platform::SetMapMask(0x05);
  platform::WriteByte(0, 10, 0xF0);
  EXPECT_EQ(platform::Display.planes[0][0][10], 0xF0);
  EXPECT_EQ(platform::Display.planes[0][1][10], 0x00);
  EXPECT_EQ(platform::Display.planes[0][2][10], 0xF0);
  platform::SetReadMap(2);
  EXPECT_EQ(platform::ReadByte(0, 10), 0xF0);
  // Valid offsets end at kPlaneBytes - 1, so this is the first one past the plane.
  platform::WriteByte(0, platform::kPlaneBytes, 0xFF);  // dropped
  platform::WriteByte(1, -1, 0xFF);                     // dropped
  EXPECT_EQ(platform::ReadByte(0, platform::kPlaneBytes), 0);
  platform::CopyByte(0, 10, 1, 5);
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(platform::Display.planes[1][p][5], platform::Display.planes[0][p][10]);
}

// The low three bits add 0xAA to blue, green and red, the high three add 0x55. So 14 (binary
// 001110) is green and red at 0xAA with blue at 0x55, which gives 0xAAAA55.
TEST(Display, EgaPaletteValuesGiveTheirColours) {
  EXPECT_EQ(platform::EgaColorRgb(63), 0xFFFFFFu);
  EXPECT_EQ(platform::EgaColorRgb(0), 0x000000u);
  EXPECT_EQ(platform::EgaColorRgb(14), 0xAAAA55u);
  EXPECT_EQ(platform::EgaColorRgb(4), 0xAA0000u);
  EXPECT_EQ(platform::EgaColorRgb(56), 0x555555u);
}

TEST(Heap, AccountsBlocksAndRefusesBeyondCapacity) {
  platform::HeapReset(1000);
  void* a = platform::HeapTake(600);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(platform::HeapFree(), 400u);
  // One byte more than the 400 left is refused, and the refusal must not change the balance, since
  // 400 still fits afterwards.
  EXPECT_EQ(platform::HeapTake(401), nullptr);
  void* b = platform::HeapTake(400);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(platform::HeapFree(), 0u);
  platform::HeapGive(a, 600);
  platform::HeapGive(b, 400);
  EXPECT_EQ(platform::HeapInUse(), 0u);
  platform::HeapReset();
}

TEST(Clock, HundredthsSinceMidnight) {
  platform::NullHost host;
  // 10:11 is 36660000 ms, or 3666000 hundredths.
  host.now_ms = (10 * 3600 + 11 * 60) * 1000;
  platform::SetHost(&host);
  EXPECT_EQ(platform::TimeHundredths(), 3666000u);
  platform::SetHost(nullptr);
}

// A poll loop that reads the clock waits for a time: the hosts then keep polling finely.
TEST(Clock, EveryWayOfReadingItCountsAsARead) {
  // Drains a read left by an earlier test, so that the next call must report false.
  platform::TakeClockRead();
  EXPECT_FALSE(platform::TakeClockRead());
  // The unary plus turns each lambda into a plain function pointer; without it the three would
  // have different types and the list could not be deduced.
  for (auto read : {+[] { platform::NowMs(); }, +[] { platform::GetTime(); },
                    +[] { platform::TimeHundredths(); }}) {
    read();
    EXPECT_TRUE(platform::TakeClockRead());
    EXPECT_FALSE(platform::TakeClockRead()) << "taken once";
  }
}

TEST(Random, StaysInRangeAndRepeatsForASeed) {
  platform::RandSeed(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) {
    const int r = platform::Random(6);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 6);
    first.push_back(r);
  }
  platform::RandSeed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(platform::Random(6), first[i]);
}

std::vector<int> Draws(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(platform::Random(1000));
  return v;
}

TEST(GameNumber, AClockDrawnGameIsReplayedByItsNumber) {
  platform::NullHost host;
  platform::SetHost(&host);
  struct Case {
    uint32_t ms;
    uint32_t number;
  };
  // The expected numbers fit hundredths modulo 99999, plus 1: 3570000 leaves 70035 and so gives
  // 70036.
  const Case cases[] = {
      {0, 1},                                // midnight
      {(9 * 3600 + 55 * 60) * 1000, 70036},  // 3570000 hundredths
      {86399990, 40086},                     // the last hundredth of the day
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    host.now_ms = c.ms;
    platform::SetGameNumber(0);
    platform::Randomize();
    const uint32_t number = platform::GameNumber();
    EXPECT_EQ(number, c.number);
    EXPECT_GE(number, 1u);
    EXPECT_LE(number, platform::kMaxGameNumber);
    const std::vector<int> by_clock = Draws(50);

    host.now_ms += 12345;  // another time of day: the number alone decides
    platform::SetGameNumber(number);
    platform::Randomize();
    EXPECT_EQ(platform::GameNumber(), number);
    EXPECT_EQ(Draws(50), by_clock);
  }
  platform::SetGameNumber(0);
  platform::SetHost(nullptr);
}

TEST(GameNumber, NeighbouringNumbersDrawDifferentGamesAndBadNumbersFallBackToTheClock) {
  platform::SetGameNumber(500);
  platform::Randomize();
  const std::vector<int> a = Draws(20);
  platform::SetGameNumber(501);
  platform::Randomize();
  EXPECT_NE(Draws(20), a);
  for (uint32_t bad : {0u, platform::kMaxGameNumber + 1, 0xFFFFFFFFu}) {
    platform::SetGameNumber(bad);
    EXPECT_EQ(platform::GameNumber(), 0u) << bad;
  }
  platform::SetGameNumber(0);
}

namespace {
int Hooked = 0;
void Hook() {
  ++Hooked;
}
void EndWithSeven() {
  platform::EndProgram(7);
}
}  // namespace

TEST(ProgramEnd, UnwindsToTheEntryAndRunsHooks) {
  platform::ClearExitHooks();
  // Hooked is a global counter, and with the older hooks cleared too the final count of 1 belongs
  // to this run.
  Hooked = 0;
  platform::AddExitHook(Hook);
  EXPECT_EQ(platform::RunProgram(EndWithSeven), 7);
  EXPECT_EQ(Hooked, 1);
}
