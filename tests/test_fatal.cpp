/*
 * Checks that an image fits only if the heap is strictly larger than its need, and that a fatal
 * error ends the program with code 1, printing only when messages are loaded.
 */
#include <gtest/gtest.h>

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "resources/messages.h"
#include "services/fatal.h"

namespace {

void Fatal5() {
  services::FatalError(5, platform::Cp866("Окно с данным номером уже существует"));
}

}  // namespace

// Both needs come to 4 bytes for 8 pixels of a row, plus 6, plus the reserve: 408 by 231 pixels
// give 204 * 231 + 6 + 5000 = 52130.
TEST(EnoughMemoryFor, NeedsStrictlyMoreThanTheImagePlusReserve) {
  platform::HeapReset(11);
  EXPECT_TRUE(services::EnoughMemoryFor(0, 0, 7, 0, 0));  // 10 needed
  platform::HeapReset(10);
  EXPECT_FALSE(services::EnoughMemoryFor(0, 0, 7, 0, 0));
  platform::HeapReset(52131);
  EXPECT_TRUE(services::EnoughMemoryFor(16, 15, 423, 245, 5000));  // 52130 needed
  platform::HeapReset(52130);
  EXPECT_FALSE(services::EnoughMemoryFor(16, 15, 423, 245, 5000));
  platform::HeapReset();
}

TEST(FatalError, PrintsMessageExplanationAndEmptyLineThenEndsWithOne) {
  platform::ResetMachine();
  resources::MessageFile = resources::MessageTable{};
  resources::MessageFile.MessagesLoaded = true;
  resources::MessageFile.Messages[5] = platform::Cp866("Пояснение");
  graph::InitGraph();
  testing::internal::CaptureStdout();
  const int code = platform::RunProgram(Fatal5);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out, "Окно с данным номером уже существует\nПояснение\n\n");
}

TEST(FatalError, SaysNothingWithoutMessages) {
  platform::ResetMachine();
  // A fresh table is not marked as loaded, so even the text passed by the caller stays unprinted.
  resources::MessageFile = resources::MessageTable{};
  testing::internal::CaptureStdout();
  EXPECT_EQ(platform::RunProgram(Fatal5), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}
