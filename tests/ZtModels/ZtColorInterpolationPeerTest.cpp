// The colour interpolation model, the gray balance and the fast ink
// transform against outside data: lcms2 with Ghostscript's default_cmyk.icc
// plays a printer (relative colorimetric to lcms2's Lab, D50), whose colours
// of FOGRA39L's 1617 device values make a chart; and FOGRA39L's own
// measurements. Models are built with every tenth patch held out; Delta E
// 2000 is lcms2's (cmsCIE2000DeltaE).
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtCharts/ZtColorTools.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtRandom.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtColorInterpolationTrafo.h"
#include "ZtModels/ZtFastInkTrafo.h"
#include "ZtModels/ZtGrayBalance.h"
#include "support/ZtFigures.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtTestKit.h"

namespace ztcolorinterpolationpeer_test {

using namespace ZtSpace;

const char* const kFogra = "/usr/share/color/icc/FOGRA39L.ti3";
const char* const kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr int kHoldOutStep = 10;

double DeltaE2000(const ZtVector& a, const ZtVector& b) {
  const cmsCIELab x{a[0], a[1], a[2]}, y{b[0], b[1], b[2]};
  return cmsCIE2000DeltaE(&x, &y, 1, 1, 1);
}

ZtMatrix ReadSet(const char* path, unsigned long space) {
  ZtMatrix m;
  IT8Format2MatrixReader reader(m, space, nullptr);
  reader.ReadFromFile(ZtFileSpec(ZtString(path)));
  return m;
}

// The printer: default_cmyk.icc to lcms2's Lab (null when missing).
zttest::LcmsTrafo* NewPrinter() {
  zttest::LcmsProfilePtr device = zttest::OpenLcmsProfile(kDefaultCMYK);
  if (!device) return nullptr;
  zttest::LcmsProfilePtr lab(cmsCreateLab4Profile(nullptr));
  auto* printer = new zttest::LcmsTrafo(device.get(), lab.get(), INTENT_RELATIVE_COLORIMETRIC, false);
  if (!printer->Ready()) {
    printer->Delete();
    return nullptr;
  }
  return printer;
}

struct Split {
  ZtMatrix trainDevice, trainLab, heldDevice, heldLab;
};

Split SplitChart(const ZtMatrix& device, const ZtMatrix& lab) {
  Split s{ZtMatrix(4, 0, device.GetType()), ZtMatrix(3, 0, Lab), ZtMatrix(4, 0, device.GetType()),
          ZtMatrix(3, 0, Lab)};
  std::vector<int> train, held;
  for (int j = 0; j < device.Width(); ++j) (j % kHoldOutStep == kHoldOutStep - 1 ? held : train).push_back(j);
  auto fill = [&](const std::vector<int>& columns, ZtMatrix& d, ZtMatrix& l) {
    d.SetSize(4, static_cast<int>(columns.size()));
    l.SetSize(3, static_cast<int>(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) {
      d.SetColVector(static_cast<int>(i), device.GetColVector(columns[i]));
      l.SetColVector(static_cast<int>(i), lab.GetColVector(columns[i]));
    }
  };
  fill(train, s.trainDevice, s.trainLab);
  fill(held, s.heldDevice, s.heldLab);
  return s;
}

struct Errors {
  double mean = 0, p95 = 0, max = 0;
};

Errors ErrorsOf(ZtTrafo& model, const ZtMatrix& device, const ZtMatrix& lab) {
  std::vector<double> e;
  for (int j = 0; j < device.Width(); ++j)
    e.push_back(DeltaE2000(model.Transform(device.GetColVector(j)), lab.GetColVector(j)));
  std::sort(e.begin(), e.end());
  Errors r;
  for (double v : e) r.mean += v / e.size();
  r.p95 = e[static_cast<size_t>(0.95 * (e.size() - 1))];
  r.max = e.back();
  return r;
}

// Bounds per method: reproduction (mean, largest) of the patches the model
// was built from, prediction (mean, 95th percentile) of the held-out ones.
struct MethodBounds {
  int method;
  double reproduceMean, reproduceMax, predictMean, predictP95;
};

void CheckMethods(const char* set, const ZtMatrix& device, const ZtMatrix& lab, const MethodBounds* bounds,
                  int count) {
  const Split s = SplitChart(device, lab);
  for (int i = 0; i < count; ++i) {
    const MethodBounds& b = bounds[i];
    ZtSmartPtr<ZtTrafoList> model;
    model.Set(ColorInterpolationTrafo(s.trainDevice, s.trainLab, b.method, nullptr), true);
    const std::string name = std::string(set) + ", method " + std::to_string(b.method) + ": ";
    const Errors own = ErrorsOf(*model, s.trainDevice, s.trainLab);
    const Errors held = ErrorsOf(*model, s.heldDevice, s.heldLab);
    zttest::Figure(name + "mean dE2000 of its patches", own.mean, b.reproduceMean);
    zttest::Figure(name + "largest dE2000 of its patches", own.max, b.reproduceMax);
    zttest::Figure(name + "mean dE2000 held out", held.mean, b.predictMean);
    zttest::Figure(name + "95th pct dE2000 held out", held.p95, b.predictP95);
  }
}

class ColorInterpolationPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kFogra)) return;
    device = ReadSet(kFogra, CMYK);
    measured = ReadSet(kFogra, Lab);
    printer.Set(NewPrinter(), true);
    if (printer) printed = printer->TransformMatrix(device, nullptr);
  }

  ZtMatrix device, measured, printed;
  ZtSmartPtr<zttest::LcmsTrafo> printer;
};

TEST_F(ColorInterpolationPeer, ModelsOfThePrinterReproduceAndPredict) {
  if (!printer || device.Width() == 0)
    ZT_SKIP_WITHOUT_TOOL() << "libgs-common's default_cmyk.icc and icc-profiles-free are needed";
  ASSERT_EQ(device.Width(), 1617);
  const MethodBounds bounds[] = {
      {0, 0.01, 0.01, 0.3, 0.6}, {1, 0.01, 0.01, 0.4, 1.0}, {3, 3.5, 15, 3.5, 7}, {4, 0.25, 3.5, 0.4, 0.9}};
  CheckMethods("printer", device, printed, bounds, 4);
}

TEST_F(ColorInterpolationPeer, ModelsOfTheRealMeasurementsPredictHeldOutPatches) {
  if (device.Width() == 0) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free's FOGRA39L.ti3 is needed";
  const MethodBounds bounds[] = {
      {0, 0.01, 0.01, 0.3, 0.6}, {1, 0.01, 0.01, 0.4, 1.0}, {3, 3.5, 15, 3.5, 7}, {4, 0.25, 3, 0.4, 0.9}};
  CheckMethods("FOGRA39L", device, measured, bounds, 4);
}

// The largest |a*| and |b*| (lcms2's Lab) of the 21 balanced grays, over
// all of them and over the first levels; the black curve (kept as it was:
// the identity) ramps with the three inks.
struct GrayFigures {
  double all = 0;
  double first = 0;
};

GrayFigures BalancedGrays(ZtTrafo& model, ZtTrafo& printer, int channels, int firstLevels) {
  ZtGrayBalance balance(&model, false);
  ZtColorLinearization lin;
  balance.CalcCurves(lin);
  EXPECT_EQ(lin.GetDim(), channels);
  GrayFigures f;
  for (int i = 0; i <= 20; ++i) {
    ZtVector cmyk(4, CMYK, 0, 0, 0, 0);
    for (int c = 0; c < channels; ++c) cmyk[c] = 100 * lin.GetCurve(c).Linearize(i / 20.0);
    const ZtVector lab = printer.Transform(cmyk);
    const double chroma = std::max(std::fabs(lab[1]), std::fabs(lab[2]));
    f.all = std::max(f.all, chroma);
    if (i < firstLevels) f.first = std::max(f.first, chroma);
  }
  return f;
}

TEST_F(ColorInterpolationPeer, GrayBalanceOfThePrinterModelIsNeutral) {
  if (!printer || device.Width() == 0)
    ZT_SKIP_WITHOUT_TOOL() << "libgs-common's default_cmyk.icc and icc-profiles-free are needed";
  ZtMatrix cmy(device), cmyLab(printed);
  ZtExtractData(cmy, cmyLab, CMY);
  ZtSmartPtr<ZtTrafoList> cmyModel;
  cmyModel.Set(ColorInterpolationTrafo(cmy, cmyLab, 0, nullptr), true);
  // The targets run from the paper to the measured three-ink black, whose
  // own b* is -1.36: the darkest grays follow it.
  const GrayFigures cmyGrays = BalancedGrays(*cmyModel, *printer, 3, 17);
  zttest::Figure("gray balance, black-free model: |a*|, |b*| of levels 0-16", cmyGrays.first, 1);
  zttest::FigureBeyondReach("gray balance, black-free model: |a*|, |b*| of 21 grays", cmyGrays.all, 1, 1.45);

  // With four channels black ramps with the inks, and the balancing search
  // keeps the third ink at most at 100 minus black: from level 11 on yellow
  // cannot rise to where the gray is neutral.
  ZtSmartPtr<ZtTrafoList> model;
  model.Set(ColorInterpolationTrafo(device, printed, 0, nullptr), true);
  const GrayFigures cmykGrays = BalancedGrays(*model, *printer, 4, 6);
  zttest::Figure("gray balance, CMYK model: |a*|, |b*| of levels 0-5", cmykGrays.first, 1);
  zttest::FigureBeyondReach("gray balance, CMYK model: |a*|, |b*| of 21 grays", cmykGrays.all, 1, 12.5);
}

TEST_F(ColorInterpolationPeer, TheFastInkTransformFollowsTheFullModel) {
  if (!printer || device.Width() == 0)
    ZT_SKIP_WITHOUT_TOOL() << "libgs-common's default_cmyk.icc and icc-profiles-free are needed";
  ZtSmartPtr<ZtTrafoList> model;
  model.Set(ColorInterpolationTrafo(device, printed, 0, nullptr), true);
  ZtFastInkTrafo fast;
  fast.Init(device, printed, nullptr);
  EXPECT_EQ(fast.GetSrcType(), CMYK);
  ZtRandom random(42);
  double sum = 0, worst = 0, worstPrinter = 0;
  const int n = 400;
  for (int i = 0; i < n; ++i) {
    ZtVector cmyk(4, CMYK);
    for (int c = 0; c < 4; ++c) cmyk[c] = 100 * random.Random();
    if (i % 4 == 0) cmyk[3] = 0;
    const ZtVector full = model->Transform(cmyk);
    const double e = DeltaE2000(fast.Transform(cmyk), full);
    sum += e;
    worst = std::max(worst, e);
    worstPrinter = std::max(worstPrinter, DeltaE2000(fast.Transform(cmyk), printer->Transform(cmyk)));
  }
  zttest::Figure("fast ink transform vs the full model: mean dE2000", sum / n, 0.15);
  zttest::Figure("fast ink transform vs the full model: largest dE2000", worst, 0.8);
  zttest::Figure("fast ink transform vs the printer: largest dE2000", worstPrinter, 1.5);
}

}  // namespace ztcolorinterpolationpeer_test
