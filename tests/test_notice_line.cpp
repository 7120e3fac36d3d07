// How long the line beside the picture stays: until the next command or six seconds.
#include <gtest/gtest.h>

#include "platform/notice_line.h"

namespace {

TEST(NoticeLine, ShowsATellUntilTheNextCommandOrItsTimeIsUp) {
  platform::NoticeLine line;
  EXPECT_FALSE(line.Update(0)) << "nothing told, nothing to show";
  line.Tell("a", 1000);
  EXPECT_TRUE(line.Update(1000));
  EXPECT_EQ(line.text(), "a");
  EXPECT_FALSE(line.Update(1000 + platform::kNoticeShownMs - 1)) << "unchanged: no new show";
  EXPECT_EQ(line.text(), "a");
  EXPECT_TRUE(line.Update(1000 + platform::kNoticeShownMs));
  EXPECT_EQ(line.text(), "");

  line.Tell("b", 2000);
  line.InputDelivered();
  EXPECT_FALSE(line.Update(2000)) << "cleared before it was shown: the view still shows none";
  line.Tell("c", 3000);
  EXPECT_TRUE(line.Update(3000));
  line.InputDelivered();
  EXPECT_TRUE(line.Update(3001));
  EXPECT_EQ(line.text(), "");
  // The same line again after it was cleared is shown again (and read out again).
  line.Tell("c", 4000);
  EXPECT_TRUE(line.Update(4000));
  EXPECT_EQ(line.text(), "c");
}

}  // namespace
