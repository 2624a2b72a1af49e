/*
 * Checks a transform that moves ink channels into the order cyan, magenta, yellow, black. Init
 * finds these roles from the measured solids and stores, for each output position, the channel to
 * take. Transform then gathers the channels in mode 0 and puts them back in mode 1. The order can
 * also be set by hand, in which case a bad entry shows up in Transform and not in SetOrder.
 */
#include "ZtCharts/ZtChannelOrderTrafo.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZtCharts/ZtColorTools.h"
#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztchannelordertrafo_test {

std::vector<int> OrderOf(const ZtChannelOrderTrafo& t, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(t.GetOrder(i));
  return out;
}

// Paper, the four solids of channels 0 .. 3 and their measurements: channel 2
// measures as black, 0 as cyan, 3 as magenta and 1 as yellow.
void PermutedInkChart(ZtMatrix& device, ZtMatrix& measured) {
  // Columns are patches and pair up with the columns of measured.
  device = zttest::Mat(4, 5, {0, 100, 0, 0, 0,  //
                              0, 0, 100, 0, 0,  //
                              0, 0, 0, 100, 0,  //
                              0, 0, 0, 0, 100},
                       ZtSpace::CMYK);
  measured = zttest::Mat(3, 5, {95, 55, 89, 16, 48,  //
                                0, -37, -5, 0, 74,   //
                                -2, -50, 93, 1, -3},
                         ZtSpace::Lab);
}

TEST(ZtChannelOrderTrafoTest, InitFindsTheInksAndGathersThem) {
  ZtMatrix device, measured;
  PermutedInkChart(device, measured);
  ZtChannelOrderTrafo t;
  EXPECT_EQ(OrderOf(t, 16), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  t.Init(device, measured);
  // Magenta, position 1, comes from channel 3; positions past the four inks keep their own index.
  EXPECT_EQ(OrderOf(t, 6), (std::vector<int>{0, 3, 1, 2, 4, 5}));
  EXPECT_TRUE(t.HasBlack());
  const ZtVector x(4, ZtSpace::CMYK, 10, 11, 12, 13);
  const ZtVector gathered = t.Transform(x);
  // Values are moved and not computed, so the tolerance can be 0.
  EXPECT_TRUE(zttest::VectorNear(gathered, ZtVector(4, ZtSpace::CMYK, 10, 13, 11, 12), 0));
  t.SetMode(1);
  EXPECT_TRUE(zttest::VectorNear(t.Transform(gathered), x, 0));
}

TEST(ZtChannelOrderTrafoTest, ChannelsWithoutARoleFillTheGapsInOrder) {
  // Six inks: channel 4 is the cyan, 1 the magenta, 5 the yellow, no black
  // (0, 2 and 3 are reds); the others follow in increasing order.
  ZtMatrix device(6, 7, ZtSpace::MultiColor(6));
  device.Fill(0);
  // Column 0 stays paper, which shifts the solid of channel i to column i + 1.
  for (int i = 0; i < 6; ++i) device(i, i + 1) = 100;
  ZtMatrix measured = zttest::Mat(3, 7, {95, 50, 48, 50, 50, 55, 89,    //
                                         0, 70, 74, 70, 70, -37, -5,   //
                                         -2, 50, -3, 50, 50, -50, 93},
                                  ZtSpace::Lab);
  ZtChannelOrderTrafo t;
  t.Init(device, measured);
  // With no black found, position 3 is not reserved but goes to channel 0, the first one left
  // over.
  EXPECT_EQ(OrderOf(t, 7), (std::vector<int>{4, 1, 5, 0, 2, 3, 6}));
  EXPECT_FALSE(t.HasBlack());
}

TEST(ZtChannelOrderTrafoTest, BadOrderAndMode) {
  ZtChannelOrderTrafo t;
  t.SetOrder(1, 5);
  EXPECT_ZT_ERROR(t.Transform(ZtVector(4, ZtSpace::CMYK, 1, 2, 3, 4)), ZtErr::IndexError);
  t.SetOrder(1, -1);
  EXPECT_ZT_ERROR(t.Transform(ZtVector(4, ZtSpace::CMYK, 1, 2, 3, 4)), ZtErr::IndexError);
  // Restores a valid order, so that the next error can come from the mode alone.
  t.SetOrder(1, 1);
  t.SetMode(2);
  EXPECT_ZT_ERROR(t.Transform(ZtVector(4, ZtSpace::CMYK, 1, 2, 3, 4)), ZtErr::ArgErr);
  t.SetMode(0);
  // The earlier failures must leave the transform usable, here with the identity order.
  EXPECT_TRUE(zttest::VectorNear(t.Transform(ZtVector(4, ZtSpace::CMYK, 1, 2, 3, 4)),
                                 ZtVector(4, ZtSpace::CMYK, 1, 2, 3, 4), 0));
}

}  // namespace ztchannelordertrafo_test
