// Every ICC profile that Debian's libgs-common, icc-profiles-free and
// colord-data install, as dpkg lists them: each reads whole, and its relative
// colorimetric transforms, device to PCS and back, stay within ΔE2000 1.0
// of lcms2's on a coarse grid of the device space.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtICC/ZtICCDeviceGrid.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafo.h"
#include "support/ZtFigures.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtTestKit.h"

namespace zticcprofileinstalled_test {

constexpr double kTarget = 1.0;  // ΔE2000 against lcms2

// The profiles a package installs ('.icc' and '.icm' in any case), as dpkg
// lists its files; empty when dpkg does not know the package.
std::vector<std::string> ProfilesOf(const std::string& package) {
  const zttest::ToolResult listed = zttest::RunTool({"dpkg-query", "-L", package}, "", 60);
  std::vector<std::string> profiles;
  if (listed.exitCode != 0) return profiles;
  for (const std::string& line : zttest::SplitLines(listed.out)) {
    std::string extension = std::filesystem::path(line).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if ((extension == ".icc" || extension == ".icm") && std::filesystem::is_regular_file(line))
      profiles.push_back(line);
  }
  return profiles;
}

// The device space's grid on the type's own scale: 33 steps for one channel,
// 9 for three, 5 for four. The four-channel steps lie on the nodes of the
// 5-point tables of Ghostscript's CMYK profiles (and of 9- and 17-point ones):
// between nodes our ink interpolation (linear along the last input) and
// lcms2's (linear along the first) part by design.
std::vector<ZtVector> Grid(unsigned long type) {
  const int dim = ZtColorType::GetDim(type);
  return zticc_test::DeviceGrid(type, dim == 1 ? 33 : dim == 3 ? 9 : 5);
}

double DeltaE2000(const ZtVector& a, const ZtVector& b) {
  const ZtVector la = ZtColorConversion(ZtSpace::Lab, a), lb = ZtColorConversion(ZtSpace::Lab, b);
  const cmsCIELab x = {la[0], la[1], la[2]}, y = {lb[0], lb[1], lb[2]};
  return cmsCIE2000DeltaE(&x, &y, 1, 1, 1);
}

// The worst ΔE2000 of both directions over the grid, or -1 for a direction
// the profile does not have.
struct Worst {
  double forward = -1;
  double backward = -1;
};

// Device to Lab: ours against lcms2's. Lab back to the device, from the
// colours lcms2 makes of the grid (inside the gamut): both devices' colours
// judged through lcms2's forward transform, so that inks that differ but
// print alike count as alike.
Worst Compare(ZtICCProfile& ours, cmsHPROFILE theirs, bool backward) {
  zttest::LcmsProfilePtr lab(cmsCreateLab4Profile(nullptr));
  zttest::LcmsTrafo forwardPeer(theirs, lab.get(), INTENT_RELATIVE_COLORIMETRIC, false);
  EXPECT_TRUE(forwardPeer.Ready());
  Worst worst;
  if (!forwardPeer.Ready()) return worst;
  ZtSmartPtr<ZtTrafo> forward;
  forward.Set(ours.GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled), true);
  const std::vector<ZtVector> grid = Grid(forwardPeer.GetSrcType());
  std::vector<ZtVector> inside;
  worst.forward = 0;
  for (const ZtVector& device : grid) {
    const ZtVector expected = forwardPeer.Transform(device);
    inside.push_back(expected);
    worst.forward = std::max(worst.forward, DeltaE2000(forward->Transform(device), expected));
  }
  if (!backward) return worst;
  zttest::LcmsTrafo backwardPeer(lab.get(), theirs, INTENT_RELATIVE_COLORIMETRIC, false);
  EXPECT_TRUE(backwardPeer.Ready());
  if (!backwardPeer.Ready()) return worst;
  ZtSmartPtr<ZtTrafo> back;
  back.Set(ours.GetPCS2DCSTrafo(1), true);
  worst.backward = 0;
  for (const ZtVector& colour : inside) {
    ZtVector mine = back->Transform(colour);
    mine.SetType(backwardPeer.GetDstType(0));
    worst.backward = std::max(
        worst.backward,
        DeltaE2000(forwardPeer.Transform(mine), forwardPeer.Transform(backwardPeer.Transform(colour))));
  }
  return worst;
}

TEST(ZtICCProfileInstalledTest, EveryInstalledProfileTransformsAsLcms2Does) {
  if (!zttest::HaveTool("dpkg-query")) ZT_SKIP_WITHOUT_TOOL() << "dpkg-query (dpkg) is missing";
  std::vector<std::string> files;
  for (const char* package : {"libgs-common", "icc-profiles-free", "colord-data"}) {
    const std::vector<std::string> own = ProfilesOf(package);
    if (own.empty()) ZT_SKIP_WITHOUT_TOOL() << package << " is not installed";
    files.insert(files.end(), own.begin(), own.end());
  }
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  int compared = 0;
  for (const std::string& file : files) {
    const std::string name = std::filesystem::path(file).filename().string();
    SCOPED_TRACE(file);
    ZtSmartPtr<ZtICCProfile> ours;
    ours.Set(ZtICCProfile::NewFromFile(ZtFileSpec(file.c_str())), true);
    EXPECT_EQ(zttest::Bytes(ours->GetReadNotes()), "");
    zttest::LcmsProfilePtr theirs = zttest::OpenLcmsProfile(file.c_str());
    ASSERT_TRUE(theirs);
    EXPECT_EQ(ours->GetTagCount(), cmsGetTagCount(theirs.get()));
    const icSignature deviceClass = ours->GetDeviceClass();
    if (deviceClass == ZtICCSig("nmcl")) {
      // A list of named colours: no device transform to compare.
      EXPECT_NE(ours->GetTag(ZtICCSig("ncl2"), true), nullptr);
      continue;
    }
    // An abstract profile or a link has one direction, which lcms2 reads as a
    // link whichever side it stands on.
    const bool backward = deviceClass != ZtICCSig("abst") && deviceClass != ZtICCSig("link");
    const Worst worst = Compare(*ours, theirs.get(), backward);
    zttest::Figure(name + " device to Lab, worst ΔE2000", worst.forward, kTarget);
    if (backward) zttest::Figure(name + " Lab to device, worst ΔE2000", worst.backward, kTarget);
    ++compared;
  }
  std::printf("  %d profiles read, %d compared with lcms2\n", static_cast<int>(files.size()), compared);
  EXPECT_GE(compared, 40);
}

}  // namespace zticcprofileinstalled_test
