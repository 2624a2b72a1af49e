/*
 * Checks a rendering that scales XYZ channel by channel from the source white to a target white
 * chosen by user settings. Intent codes 21 to 25 read the mode and factor stored under
 * CustomIntent0 to CustomIntent4. Mode 0 moves the target from the source white towards the
 * destination white by the factor, and mode 1 multiplies the source white by it. The settings are
 * global and are read when a colour is transformed, so the tests clear them around each run and
 * query the mode after a transform.
 */
#include "ZtModels/ZtCustomRenderingXYZTrafo.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtData/ZtGlobalData.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcustomrenderingxyztrafo_test {

using zttest::VectorNear;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

const ZtVector kSrcWhite = XYZ(95, 100, 108.9);
const ZtVector kDstWhite = XYZ(96.42, 100, 82.49);
const ZtVector kColour = XYZ(30, 35, 40);

// Without the user's custom intents before and after.
class ZtCustomRenderingXYZTrafoTest : public zttest::QuietTest {
 protected:
  void SetUp() override { RemoveSettings(); }
  void TearDown() override { RemoveSettings(); }
  static void RemoveSettings() {
    // Removing the parent key has to take its mode and factor entries along, or a value set by one
    // test would reach the next.
    for (int n = 0; n < 5; ++n) ZtGlobalData::Remove(("CustomIntent" + std::to_string(n)).c_str());
  }

  // The rendering of an intent code between the two whites, with blacks that
  // play no part.
  static ZtCustomRenderingXYZTrafo Make(int code) {
    ZtCustomRenderingXYZTrafo trafo(1, code);
    trafo.Init(XYZ(1, 1, 1), kSrcWhite, XYZ(0.5, 0.5, 0.5), kDstWhite);
    return trafo;
  }

  // kColour scaled per channel from the source white to target.
  static ZtVector ScaledTo(const ZtVector& target) {
    ZtVector r = kColour;
    // With the midpoint white, X becomes 30 * 95.71 / 95, about 30.22.
    for (int i = 0; i < 3; ++i) r[i] *= target[i] / kSrcWhite[i];
    return r;
  }
};

TEST_F(ZtCustomRenderingXYZTrafoTest, SettingsChooseTheTargetWhite) {
  ZtVector midpoint = kSrcWhite;
  midpoint += kDstWhite;
  midpoint *= 0.5;
  ZtVector quarter = kDstWhite;
  quarter -= kSrcWhite;
  quarter *= 0.25;
  quarter += kSrcWhite;
  ZtVector half = kSrcWhite;
  half *= 0.5;
  struct Case {
    int code;
    const char* key;  // mode and factor of it set when not null
    int mode;
    double factor;
    ZtVector target;
  };
  // The first row expects the defaults, mode 0 with factor 0.5. In the last row the target X is 95
  // + 0.25 * (96.42 - 95) = 95.355.
  const Case cases[] = {
      {21, nullptr, 0, 0, midpoint},             // no settings at all
      {23, "CustomIntent2", 1, 1.0, kSrcWhite},  // the identity
      {23, "CustomIntent2", 1, 0.5, half},
      {25, "CustomIntent4", 0, 0.25, quarter},
  };
  for (const Case& c : cases) {
    // Two rows share CustomIntent2, and the row without a key needs an empty store.
    RemoveSettings();
    if (c.key) {
      ZtGlobalData::SetInt(std::string(c.key).append("/mode").c_str(), c.mode);
      ZtGlobalData::SetDouble(std::string(c.key).append("/factor").c_str(), c.factor);
    }
    ZtCustomRenderingXYZTrafo trafo = Make(c.code);
    EXPECT_TRUE(VectorNear(trafo.Transform(kColour), ScaledTo(c.target), 1e-9)) << c.code << " " << c.factor;
    EXPECT_EQ(trafo.GetMode(), c.mode);
  }
}

TEST_F(ZtCustomRenderingXYZTrafoTest, AChangedSettingTakesEffectAtTheNextColour) {
  ZtCustomRenderingXYZTrafo trafo = Make(22);
  // Init has run but no colour has been transformed, so the mode still has its unread value.
  EXPECT_EQ(trafo.GetMode(), -1);
  ZtGlobalData::SetInt("CustomIntent1/mode", 1);
  ZtGlobalData::SetDouble("CustomIntent1/factor", 1.0);
  EXPECT_TRUE(VectorNear(trafo.Transform(kColour), kColour, 1e-12));
  // The same object is used again without another Init, so a factor cached from the first colour
  // would fail here.
  ZtGlobalData::SetDouble("CustomIntent1/factor", 2.0);
  ZtVector doubled = kColour;
  doubled *= 2;
  EXPECT_TRUE(VectorNear(trafo.Transform(kColour), doubled, 1e-12));
}

TEST_F(ZtCustomRenderingXYZTrafoTest, AModeOtherThanZeroOrOneIsRefusedAtEveryColour) {
  for (int mode : {2, -1}) {
    ZtGlobalData::SetInt("CustomIntent0/mode", mode);
    ZtCustomRenderingXYZTrafo trafo = Make(21);
    EXPECT_ZT_ERROR(trafo.Transform(kColour), ZtErr::ArgErr) << mode;
    // The second call shows that a failed read is not taken as done: the error comes back instead
    // of a colour scaled with leftover values.
    EXPECT_ZT_ERROR(trafo.Transform(kColour), ZtErr::ArgErr) << mode;
    EXPECT_EQ(trafo.GetMode(), mode);
  }
  // A stored mode above 1 is refused even when the rendering was made clean
  // from outside.
  ZtGlobalData::SetInt("CustomIntent0/mode", 2);
  ZtCustomRenderingXYZTrafo trafo = Make(21);
  EXPECT_ZT_ERROR(trafo.Transform(kColour), ZtErr::ArgErr);
  trafo.SetDirty(false);
  EXPECT_ZT_ERROR(trafo.Transform(kColour), ZtErr::ArgErr);
}

}  // namespace ztcustomrenderingxyztrafo_test
