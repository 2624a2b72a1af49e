// Writes the control-strip page's reference profile from the strip's chart:
// ZtMakeStripProfile <strip chart> <output profile>. The build runs it and
// places the profile in the stage's Resources beside the strip.
//
// The profile is a CMYK-to-Lab table (a device link from the chart's colour
// pairs, one lut16 'A2B0', with the description, copyright and profile
// sequence a device link carries). Its grid of 21 points per channel has a node at
// every multiple of 5 %, where every CMYK value of the strip lies, so the
// table gives the strip's own Lab there.
#include <cstdio>

#include "ZtCharts/ZtColorChart.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfileLink.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"

namespace ztmakestripprofile {

constexpr int kGridPoints = 21;

struct Released {
  ZtICCDeviceProfileLink* profile;
  ~Released() { profile->Delete(); }
};

void MakeProfile(const ZtString& chartPath, const ZtString& profilePath) {
  ZtColorChart chart;
  chart.ReadFromFile(ZtFileSpec(chartPath));
  const ZtMatrix cmyk = chart.GetMatrix(ZtSpace::CMYK);
  const ZtMatrix lab = chart.GetMatrix(ZtSpace::Lab);
  if (cmyk.Width() == 0 || cmyk.Width() != lab.Width())
    ZT_THROW_MSG(ZtErr::IllegalMeasurementData, "the chart needs CMYK and Lab for every patch");
  Released link{new ZtICCDeviceProfileLink()};
  link.profile->Fill(cmyk, lab, nullptr, kGridPoints, false, nullptr);
  link.profile->AddDescriptionTag(ZtString("Control strip reference (CMYK to Lab)"), 0);
  link.profile->AddCopyrightTag(ZtString("No copyright, use freely"), 0);
  link.profile->WriteFile(ZtFileSpec(profilePath), ZtICCProfileBasic::kFormatKeep, 0, true);
}

}  // namespace ztmakestripprofile

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ZtMakeStripProfile <strip chart> <output profile>\n");
    return 2;
  }
  try {
    ztmakestripprofile::MakeProfile(ZtString(argv[1]), ZtString(argv[2]));
  } catch (const ZtError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
