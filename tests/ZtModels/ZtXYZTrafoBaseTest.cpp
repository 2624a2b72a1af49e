#include "ZtModels/ZtXYZTrafoBase.h"

#include <gtest/gtest.h>

namespace ztxyztrafobase_test {

TEST(ZtXYZTrafoBaseTest, ExtendedRenderingsMapToTheirICCIntent) {
  const int absolute[] = {3, 11, 12, 18, 26};
  const int relative[] = {1, 17, 19, 27};
  for (int code : absolute) EXPECT_EQ(ZtGetStandardRendering(code), 3) << code;
  for (int code : relative) EXPECT_EQ(ZtGetStandardRendering(code), 1) << code;
  EXPECT_EQ(ZtGetStandardRendering(2), 2);
  const int perceptual[] = {0, 10, 13, 20, 28, 29, 30, 31, -1, 64 + 1};
  for (int code : perceptual) EXPECT_EQ(ZtGetStandardRendering(code), 0) << code;
}

}  // namespace ztxyztrafobase_test
