/*
 * Checks how the channel selection and the channel mode change a colour on its way through
 * ZtColorChannelTrafo. Each test builds its own transform, sets the selection and compares the
 * outcome with expected values, mostly at a tolerance of 0. The selection stays in the object from
 * call to call, so the order of the Select and Toggle calls within a test matters.
 */
#include "ZtCharts/ZtColorChannelTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolorchanneltrafo_test {

using zttest::VectorNear;

TEST(ZtColorChannelTrafoTest, OneCmykChannelInBothModes) {
  ZtColorChannelTrafo t;
  t.Select1Channel(1);
  const ZtVector cmyk(4, ZtSpace::CMYK, 20, 40, 60, 80);
  // Deselected inks are expected at the white of CMYK rather than at their input values, so of the
  // input only the 40 of channel 1 survives.
  const ZtVector white = GetWhite(ZtSpace::CMYK);
  EXPECT_TRUE(VectorNear(t.Transform(cmyk), ZtVector(4, ZtSpace::CMYK, white[0], 40, white[2], white[3]), 0));
  EXPECT_EQ(t.GetDstType(ZtSpace::CMYK), ZtSpace::CMYK);

  t.SetChannelMode(1);
  EXPECT_EQ(t.GetDstType(ZtSpace::CMYK), ZtSpace::GRAY);
  // 40 % of the magenta range, as a gray, shown in CMYK.
  const ZtVector gray = ZtColorConversion(ZtSpace::CMYK, ZtVector(1, ZtSpace::GRAY, 40));
  EXPECT_TRUE(VectorNear(t.Transform(cmyk), gray, 1e-12));
  // A channel the colour does not have leaves it alone.
  t.Select1Channel(5);
  EXPECT_TRUE(VectorNear(t.Transform(cmyk), cmyk, 0));
}

TEST(ZtColorChannelTrafoTest, LChChannels) {
  struct Case {
    int channel;
    ZtVector expected;
  };
  // The input is 60, 30, 120. Channel 0 keeps lightness and drops chroma; channel 1 shows chroma
  // as lightness, 100 - 30 = 70; channel 2 keeps the hue and puts lightness and chroma at 50.
  const Case cases[] = {
      {0, ZtVector(3, ZtSpace::LCh, 60, 0, 120)},
      {1, ZtVector(3, ZtSpace::LCh, 70, 0, 120)},
      {2, ZtVector(3, ZtSpace::LCh, 50, 50, 120)},
  };
  ZtColorChannelTrafo t;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    t.Select1Channel(c.channel);
    EXPECT_TRUE(VectorNear(t.Transform(ZtVector(3, ZtSpace::LCh, 60, 30, 120)), c.expected, 0));
  }
  // Chroma above 100 does not make lightness negative.
  t.Select1Channel(1);
  // 100 - 130 would be -30, so the result is held at 0.
  EXPECT_EQ(t.Transform(ZtVector(3, ZtSpace::LCh, 60, 130, 10))[0], 0);
}

TEST(ZtColorChannelTrafoTest, UnselectedChannelsTakeTheNeutralColour) {
  ZtColorChannelTrafo t;
  EXPECT_TRUE(VectorNear(t.Transform(ZtVector(3, ZtSpace::Lab, 30, 40, -50)), ZtVector(3, ZtSpace::Lab, 30, 40, -50), 0));
  // The neutral lightness of Lab is 50, so 30 turns into 50 while a and b pass.
  t.SelectChannel(0, false);
  EXPECT_TRUE(VectorNear(t.Transform(ZtVector(3, ZtSpace::Lab, 30, 40, -50)), ZtVector(3, ZtSpace::Lab, 50, 40, -50), 0));
  t.SelectAllChannels(false);
  t.SelectChannel(2, true);
  t.SelectChannel(1, true);
  t.SelectChannel(99, true);  // ignored
  EXPECT_TRUE(VectorNear(t.Transform(ZtVector(3, ZtSpace::RGB, 10, 20, 30)), ZtVector(3, ZtSpace::RGB, 255, 20, 30), 0));
  // More channels than the type's neutral colour.
  t.SelectAllChannels(false);
  EXPECT_ZT_ERROR(t.Transform(ZtVector(5, ZtSpace::RGB, 1, 2, 3, 4, 5)), ZtErr::IndexError);
}

TEST(ZtColorChannelTrafoTest, ToggleCyclesAloneAllButAndAll) {
  ZtColorChannelTrafo t;
  // Probes indexes 0 to 15, which is why a full selection counts 16 and all but one counts 15.
  auto selected = [&] {
    std::vector<int> on;
    for (int i = 0; i < 16; ++i)
      if (t.IsChannelSelected(i)) on.push_back(i);
    return on;
  };
  t.ToggleChannelSelection(2);
  EXPECT_EQ(selected(), std::vector<int>{2});
  t.ToggleChannelSelection(2);
  EXPECT_EQ(selected().size(), 15u);
  EXPECT_FALSE(t.IsChannelSelected(2));
  t.ToggleChannelSelection(7);
  EXPECT_EQ(selected().size(), 16u);
  // One channel selected, another toggled: that one alone.
  t.Select1Channel(3);
  t.ToggleChannelSelection(4);
  EXPECT_EQ(selected(), std::vector<int>{4});
  t.Select1Channel(-1);
  EXPECT_TRUE(selected().empty());
  t.ToggleChannelSelection(0);
  EXPECT_EQ(selected(), std::vector<int>{0});
}

}  // namespace ztcolorchanneltrafo_test
