// A lut8 table with Lab input whose nodes are known: the PCS-to-device
// transform of a profile built here, against the table evaluated by hand in
// the 8-bit ICC Lab encoding and against lcms2's transform of the same file.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICCLutBytes.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafo.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtTestKit.h"

namespace zticcluttrafopeer_test {

using zticc_test::Be32;
using zticc_test::LutParts;

// A six-point grid: node i of an axis lies at encoded input i / 5, and the
// node bytes 51 i are exact. Red follows L*, green a* through a bent row of
// values, blue falls with b*; input and output tables are identities.
constexpr int kGrid = 6;
const int kGreen[kGrid] = {0, 20, 60, 120, 190, 255};

std::string Lut8LabToRGB() {
  LutParts p;
  p.inputs = 3;
  p.outputs = 3;
  p.grid = kGrid;
  const std::vector<uint16_t> ramp = zticc_test::Ramp(256, 255);
  for (int c = 0; c < 3; ++c) p.in.insert(p.in.end(), ramp.begin(), ramp.end());
  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      for (int k = 0; k < kGrid; ++k) {
        p.clut.push_back(static_cast<uint16_t>(51 * i));
        p.clut.push_back(static_cast<uint16_t>(kGreen[j]));
        p.clut.push_back(static_cast<uint16_t>(255 - 51 * k));
      }
    }
  }
  p.out = p.in;
  return zticc_test::Lut8Block(p);
}

// A version 2 RGB output profile on a Lab connection space with a D50 media
// white, whose 'B2A0' and 'B2A1' are the lut8 above.
std::string Lut8Profile() {
  std::string header = zticc_test::Header();
  zticc_test::Put32(header, 12, ZtICCSig("prtr"));
  zticc_test::Put32(header, 20, ZtICCSig("Lab "));
  const std::string d50 = Be32(0x0000F6D6) + Be32(0x00010000) + Be32(0x0000D32D);
  const std::string table = Lut8LabToRGB();
  return zticc_test::Profile({{ZtICCSig("desc"), ZtICCSig("desc"), zticc_test::DescData("lut8 Lab")},
                              {ZtICCSig("wtpt"), ZtICCSig("XYZ "), d50},
                              {ZtICCSig("B2A0"), ZtICCSig("mft1"), table},
                              {ZtICCSig("B2A1"), ZtICCSig("mft1"), table}},
                             header);
}

// Linear interpolation in a row of node values at position x (0..1).
double Interpolate(const std::vector<double>& nodes, double x) {
  const int last = static_cast<int>(nodes.size()) - 1;
  const double t = std::clamp(x, 0.0, 1.0) * last;
  const int i = std::min(static_cast<int>(t), last - 1);
  return nodes[i] + (t - i) * (nodes[i + 1] - nodes[i]);
}

// The table by hand: the 8-bit ICC Lab encoding L* / 100, (a* + 128) / 255,
// (b* + 128) / 255, then the CLUT, whose channels each follow one input (so
// that every interpolation scheme gives the same), on RGB 0..255.
ZtVector ByHand(double L, double a, double b) {
  std::vector<double> red, green, blue;
  for (int i = 0; i < kGrid; ++i) {
    red.push_back(51.0 * i);
    green.push_back(kGreen[i]);
    blue.push_back(255.0 - 51.0 * i);
  }
  return ZtVector(3, ZtSpace::RGB, Interpolate(red, L / 100.0), Interpolate(green, (a + 128.0) / 255.0),
                  Interpolate(blue, (b + 128.0) / 255.0));
}

TEST(ZtICCLutTrafoPeerTest, Lut8LabInputIsReadInTheEightBitEncoding) {
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("lut8lab.icc", Lut8Profile());
  ZtICCProfile* ours = ZtICCProfile::NewFromFile(ZtFileSpec(path.c_str()));
  ZtTrafo* toDevice = ours->GetPCS2DCSTrafo(1);
  zttest::LcmsProfilePtr theirs = zttest::OpenLcmsProfile(path.c_str());
  ASSERT_TRUE(theirs);
  zttest::LcmsProfilePtr lab(cmsCreateLab4Profile(nullptr));
  zttest::LcmsTrafo peer(lab.get(), theirs.get(), INTENT_RELATIVE_COLORIMETRIC, false);
  ASSERT_TRUE(peer.Ready());

  // Neutrals (27.06 lies between nodes), the encoding's ends (a* 127 is the
  // last entry, 128 clips to it; -128 the first) and colours between nodes.
  const double colours[][3] = {{27.06, 0, 0},     {50, 0, 0},     {80, -128, 127},
                               {40, 127, -128},   {60, 128, 128}, {10, -64.3, 33.7},
                               {95, 21.5, -97.2}, {0, 5, -5},     {100, -30, 90}};
  for (const auto& c : colours) {
    const ZtVector lab3(3, ZtSpace::Lab, c[0], c[1], c[2]);
    const ZtVector expected = ByHand(c[0], c[1], c[2]);
    const ZtVector mine = toDevice->Transform(lab3);
    const ZtVector lcms = peer.Transform(lab3);
    ASSERT_EQ(mine.GetDim(), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) +
                   " channel " + std::to_string(i));
      // lcms2 reads the 8-bit tables as 16-bit curves and the CLUT as 16-bit
      // nodes: the same values to float noise.
      EXPECT_NEAR(lcms[i], expected[i], 0.01);
      EXPECT_NEAR(mine[i], expected[i], 1e-6);
    }
  }
  toDevice->Delete();
  ours->Delete();
}

}  // namespace zticcluttrafopeer_test
