// The parametric inverses with lcms2 as the device: Ghostscript's
// default_cmyk.icc (CMYK -> Lab) and colord's sRGB.icc (RGB -> Lab), both
// relative colorimetric to lcms2's Lab (D50). Targets are the device's own
// colours of device values that keep each class's invariant, so that every
// target can be reached; what a search found is checked with lcms2's Lab.
// The black-from-the-reference search is also set beside lcms2's own
// inversion of the same table (cmsPipelineEvalReverseFloat).

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtParametricInvColorTrafo.h"
#include "support/ZtFigures.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtTestKit.h"

namespace ztparametricinvpeer_test {

using namespace ZtSpace;

const char* const kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const char* const kSRGB = "/usr/share/color/icc/colord/sRGB.icc";
constexpr int kTargets = 500;

using zttest::LcmsProfilePtr;
using zttest::OpenLcmsProfile;

// A device profile to lcms2's Lab, relative colorimetric, as a counted
// transform (null when the profile is missing).
zttest::LcmsTrafo* NewToLab(const char* path) {
  LcmsProfilePtr device = OpenLcmsProfile(path);
  if (!device) return nullptr;
  LcmsProfilePtr lab(cmsCreateLab4Profile(nullptr));
  auto* trafo = new zttest::LcmsTrafo(device.get(), lab.get(), INTENT_RELATIVE_COLORIMETRIC, false);
  if (!trafo->Ready()) {
    trafo->Delete();
    return nullptr;
  }
  return trafo;
}

// lcms2's CIE76 difference of two Lab colours.
double DeltaE(const ZtVector& a, const ZtVector& b) {
  const cmsCIELab x{a[0], a[1], a[2]}, y{b[0], b[1], b[2]};
  return cmsDeltaE(&x, &y);
}

ZtVector CMYKv(double c, double m, double y, double k) {
  return ZtVector(4, CMYK, c, m, y, k);
}

// One class under test: how to set it up for a random reference, the device
// colour of a target that keeps the invariant, and the invariant itself.
struct Trial {
  ZtVector reference;  // the reference colour handed to SetRefColor
  ZtVector device;     // the device colour whose Lab is the target
};

struct ClassCase {
  std::string name;
  std::function<ZtParametricInvColorTrafo*()> make;
  std::function<Trial(std::mt19937&)> trial;
  // Empty when the found colour keeps the invariant, else what is wrong.
  std::function<std::string(const Trial&, const ZtVector& found)> invariant;
  // The share of targets the search may leave above its limit (measured
  // causes at the case) and the largest error it may leave there.
  double missShare = 0;
  double missError = 0;
};

std::string Exact(const char* what, double found, double wanted) {
  if (std::fabs(found - wanted) <= 1e-9) return std::string();
  return std::string(what) + " " + std::to_string(found) + " instead of " + std::to_string(wanted);
}

// The gray share of black, k / (min(C, M, Y) + k); -1 without a gray part.
double BlackShare(const ZtVector& c) {
  const double gray = std::min({c[0], c[1], c[2]});
  return gray + c[3] > 1e-9 ? c[3] / (gray + c[3]) : -1;
}

std::vector<ClassCase> CMYKCases() {
  auto ink = [](std::mt19937& r) { return std::uniform_real_distribution<double>(0, 100)(r); };
  const ZtColorSeparationBase separation(0, CMYK);
  std::vector<ClassCase> cases;
  cases.push_back({"OptimizeCMY", [] { return new ZtInvColorTrafoOptimizeCMY; },
                   [=](std::mt19937& r) {
                     const double k = ink(r);
                     return Trial{CMYKv(50, 50, 50, k), CMYKv(ink(r), ink(r), ink(r), k)};
                   },
                   [](const Trial& t, const ZtVector& f) { return Exact("black", f[3], t.reference[3]); }});
  cases.push_back({"NoBlack", [] { return new ZtInvColorTrafoNoBlack; },
                   [=](std::mt19937& r) {
                     return Trial{CMYKv(50, 50, 50, 50), CMYKv(ink(r), ink(r), ink(r), 0)};
                   },
                   [](const Trial&, const ZtVector& f) { return Exact("black", f[3], 0); }});
  cases.push_back({"OptimizeBlack", [] { return new ZtInvColorTrafoOptimizeBlack; },
                   [=](std::mt19937& r) {
                     const ZtVector ref = CMYKv(ink(r), ink(r), ink(r), 50);
                     return Trial{ref, CMYKv(ref[0], ref[1], ref[2], ink(r))};
                   },
                   [](const Trial& t, const ZtVector& f) {
                     std::string e;
                     for (int i = 0; i < 3 && e.empty(); ++i) e = Exact("CMY", f[i], t.reference[i]);
                     return e;
                   }});
  // CMY offsets move the gray part into black, so the smallest of C, M, Y
  // stays that of the first search's start (each start takes the previous
  // one's gray part): the references and targets share it. The class keeps
  // each channel's ink with its black between its excess over the start's
  // gray part and 200 less its shortfall to the start's largest channel;
  // starts of 30..50 and targets of 30..65 with black up to 70 stay inside.
  cases.push_back({"OptimizeCMYK", [] { return new ZtInvColorTrafoOptimizeCMYK; },
                   [=](std::mt19937& r) {
                     auto withGray = [&](double spread, double k) {
                       ZtVector c =
                           CMYKv(30 + spread * ink(r), 30 + spread * ink(r), 30 + spread * ink(r), k);
                       c[std::uniform_int_distribution<int>(0, 2)(r)] = 30;
                       return c;
                     };
                     const ZtVector ref = withGray(0.2, 0.5 * ink(r));
                     return Trial{ref, withGray(0.35, 0.7 * ink(r))};
                   },
                   [](const Trial&, const ZtVector& f) {
                     if (f[3] <= 0 || f[3] >= 100 || std::fabs(f.Min(0, 2) - 30) <= 1e-9)
                       return std::string();
                     return "smallest of C, M, Y " + std::to_string(f.Min(0, 2));
                   }});
  cases.push_back({"Channels (magenta, yellow)",
                   [] {
                     auto* inv = new ZtInvColorTrafoChannels;
                     inv->AddVariableChannel(1);
                     inv->AddVariableChannel(2);
                     return inv;
                   },
                   [=](std::mt19937& r) {
                     const ZtVector ref = CMYKv(ink(r), 50, 50, ink(r));
                     return Trial{ref, CMYKv(ref[0], ink(r), ink(r), ref[3])};
                   },
                   [](const Trial& t, const ZtVector& f) {
                     const std::string e = Exact("cyan", f[0], t.reference[0]);
                     return e.empty() ? Exact("black", f[3], t.reference[3]) : e;
                   }});
  cases.push_back({"BalanceColorants", [] { return new ZtInvColorTrafoBalanceColorants(false); },
                   [=](std::mt19937& r) {
                     // The reference holds the device colour's C, M, Y in another
                     // order. The limits count black in the total, so each of
                     // C, M, Y stays below 100 - K to be reachable.
                     const double k = 0.3 * ink(r), top = 100 - k;
                     const double c = ink(r) * top / 100, m = ink(r) * top / 100, y = ink(r) * top / 100;
                     return Trial{CMYKv(y, c, m, k), CMYKv(c, m, y, k)};
                   },
                   [](const Trial& t, const ZtVector& f) {
                     const double sum = t.reference[0] + t.reference[1] + t.reference[2];
                     if (std::fabs(f[0] + f[1] + f[2] - sum) > 1e-9)
                       return "C + M + Y " + std::to_string(f.Sum(0, 2));
                     return Exact("black", f[3], t.reference[3]);
                   }});
  cases.push_back({"KeepSeparation", [] { return new ZtInvColorTrafoKeepSeparation; },
                   [=](std::mt19937& r) {
                     // The share s of black in the gray part g: CMY keep g (1 - s) of it.
                     const ZtVector ref =
                         CMYKv(20 + ink(r) * 0.8, 20 + ink(r) * 0.8, 20 + ink(r) * 0.8, ink(r));
                     const double s = BlackShare(ref);
                     const ZtVector p(3, CMY, ink(r), ink(r), ink(r));
                     const double g = p.Min(), k = g * s;
                     return Trial{ref, CMYKv(p[0] - k, p[1] - k, p[2] - k, k)};
                   },
                   [](const Trial& t, const ZtVector& f) {
                     const double share = BlackShare(f);
                     if (share < 0 || std::fabs(share - BlackShare(t.reference)) <= 1e-9)
                       return std::string();
                     return "black share " + std::to_string(share) + " instead of " +
                            std::to_string(BlackShare(t.reference));
                   }});
  cases.push_back(
      {"BlackAmount 0.5", [] { return new ZtInvColorTrafoBlackAmount(0.5); },
       [=](std::mt19937& r) {
         const ZtVector q(3, CMY, ink(r), ink(r), ink(r));
         return Trial{CMYKv(50, 50, 50, 50), separation.CalcCMY2CMYK(q, 0.5 * separation.MaxK(q))};
       },
       [](const Trial&, const ZtVector&) { return std::string(); },
       // Measured: 2 of 500 stop at 0.16 and 0.26, targets whose
       // separated cyan or yellow lies at 99 to 100, where the
       // separation clamps the ink to 100 and the mapping from the
       // parameters turns flat.
       0.01, 0.3});
  cases.push_back({"PreferBlack", [] { return new ZtInvColorTrafoPreferBlack(20, 80, 0, 100); },
                   [=](std::mt19937& r) {
                     const ZtVector q(3, CMY, ink(r), ink(r), ink(r));
                     const double k = std::clamp(40.0, std::min(separation.MinK(q), separation.MaxK(q)),
                                                 std::max(separation.MinK(q), separation.MaxK(q)));
                     return Trial{CMYKv(50, 50, 50, 40), separation.CalcCMY2CMYK(q, k)};
                   },
                   [](const Trial&, const ZtVector&) { return std::string(); }});
  cases.push_back({"Separation",
                   [] { return new ZtInvColorTrafoSeparation(new ZtColorSeparationBase(0, CMYK), true); },
                   [=](std::mt19937& r) {
                     return Trial{CMYKv(50, 50, 50, 50),
                                  separation.Convert(CMYK, ZtVector(3, CMY, ink(r), ink(r), ink(r)))};
                   },
                   [](const Trial&, const ZtVector&) { return std::string(); }});
  return cases;
}

std::vector<ClassCase> RGBCases() {
  auto level = [](std::mt19937& r) { return std::uniform_real_distribution<double>(0, 255)(r); };
  std::vector<ClassCase> cases;
  cases.push_back(
      {"Channels (green, blue)",
       [] {
         auto* inv = new ZtInvColorTrafoChannels;
         inv->AddVariableChannel(1);
         inv->AddVariableChannel(2);
         return inv;
       },
       [=](std::mt19937& r) {
         const double red = level(r);
         return Trial{ZtVector(3, RGB, red, 128.0, 128.0), ZtVector(3, RGB, red, level(r), level(r))};
       },
       [](const Trial& t, const ZtVector& f) { return Exact("red", f[0], t.reference[0]); }});
  cases.push_back({"BalanceColorants", [] { return new ZtInvColorTrafoBalanceColorants(false); },
                   [=](std::mt19937& r) {
                     const ZtVector ref(3, RGB, level(r), level(r), level(r));
                     const double sum = ref.Sum();
                     const double red = std::uniform_real_distribution<double>(std::max(0.0, sum - 510),
                                                                               std::min(255.0, sum))(r);
                     const double rest = sum - red;
                     const double green = std::uniform_real_distribution<double>(std::max(0.0, rest - 255),
                                                                                 std::min(255.0, rest))(r);
                     return Trial{ref, ZtVector(3, RGB, red, green, rest - green)};
                   },
                   [](const Trial& t, const ZtVector& f) {
                     if (f.Min() < 0 || f.Max() > 255) return std::string("outside 0..255");
                     if (std::fabs(f.Sum() - t.reference.Sum()) > 1e-9)
                       return "R + G + B " + std::to_string(f.Sum());
                     return std::string();
                   }});
  return cases;
}

// Runs every case on kTargets targets; prints the share reached within the
// limit and lcms2's largest ΔE76 among those.
void RunCases(zttest::LcmsTrafo* device, const std::vector<ClassCase>& cases, const char* profile) {
  for (const ClassCase& c : cases) {
    std::unique_ptr<ZtParametricInvColorTrafo, void (*)(ZtParametricInvColorTrafo*)> inv(
        c.make(), [](ZtParametricInvColorTrafo* p) { p->Delete(); });
    inv->SetRefTrafo(device, false);
    std::mt19937 random(11);
    int reached = 0, broken = 0;
    double worstReached = 0, worstMissed = 0;
    for (int i = 0; i < kTargets; ++i) {
      const Trial trial = c.trial(random);
      inv->SetRefColor(trial.reference);
      const ZtVector target = device->Transform(trial.device);
      const ZtVector found = inv->Transform(target);
      const std::string wrong = c.invariant(trial, found);
      if (!wrong.empty() && ++broken <= 3) ADD_FAILURE() << c.name << " target " << i << ": " << wrong;
      if (inv->GetError() <= inv->GetMaxError()) {
        ++reached;
        worstReached = std::max(worstReached, DeltaE(device->Transform(found), target));
      } else {
        worstMissed = std::max(worstMissed, inv->GetError());
      }
    }
    std::printf("  %s, %s: %d of %d within the limit, %d broke the invariant\n", profile, c.name.c_str(),
                reached, kTargets, broken);
    EXPECT_EQ(broken, 0) << c.name;
    const std::string name = std::string(profile) + " " + c.name;
    const double missed = 1.0 - double(reached) / kTargets;
    if (c.missShare > 0) {
      zttest::FigureBeyondReach(name + ": share above the limit", missed, 0.0, c.missShare);
      zttest::FigureBeyondReach(name + ": largest error there", worstMissed, inv->GetMaxError(), c.missError);
    } else {
      zttest::Figure(name + ": share above the limit", missed, 0.0);
    }
    // The search's limit is measured in Lcs, lcms2's figure in CIE76 units.
    zttest::Figure(name + ": largest lcms2 dE76 within the limit", worstReached, inv->GetMaxError() + 0.002);
  }
}

using ZtParametricInvColorTrafoPeerTest = zttest::QuietTest;

TEST_F(ZtParametricInvColorTrafoPeerTest, EveryClassReachesCMYKTargetsKeepingItsInvariant) {
  zttest::LcmsTrafo* device = NewToLab(kDefaultCMYK);
  if (!device) ZT_SKIP_WITHOUT_TOOL() << "libgs-common's default_cmyk.icc is needed";
  RunCases(device, CMYKCases(), "default_cmyk");
  device->Delete();
}

TEST_F(ZtParametricInvColorTrafoPeerTest, RGBClassesReachSRGBTargetsWithinRange) {
  zttest::LcmsTrafo* device = NewToLab(kSRGB);
  if (!device) ZT_SKIP_WITHOUT_TOOL() << "colord-data's sRGB.icc is needed";
  RunCases(device, RGBCases(), "sRGB");
  device->Delete();
}

TEST_F(ZtParametricInvColorTrafoPeerTest, NoBlackGraysAreNeutralInLcms2) {
  zttest::LcmsTrafo* device = NewToLab(kDefaultCMYK);
  if (!device) ZT_SKIP_WITHOUT_TOOL() << "libgs-common's default_cmyk.icc is needed";
  ZtInvColorTrafoNoBlack inv;
  inv.SetRefTrafo(device, true);
  inv.SetRefColor(CMYKv(0, 0, 0, 0));
  inv.SetMaxDelta(10);
  double worst = 0;
  for (double L = 30; L <= 95; L += 5) {
    const ZtVector found = inv.Transform(ZtVector(3, Lab, L, 0.0, 0.0));
    EXPECT_EQ(found[3], 0) << L;
    const ZtVector lab = device->Transform(found);
    EXPECT_NEAR(lab[0], L, 0.5) << L;
    worst = std::max({worst, std::fabs(lab[1]), std::fabs(lab[2])});
  }
  zttest::Figure("default_cmyk NoBlack grays L 30..95: largest |a*|, |b*|", worst, 0.5);
}

// The A2B1 table of default_cmyk.icc (lut16, Lab in the version 2 encoding)
// evaluated by lcms2's pipeline itself, as Lab.
class PipelineForward : public ZtTrafo {
 public:
  explicit PipelineForward(cmsPipeline* lut) : mLut(lut) {}
  int GetSrcDim() const override { return 4; }
  int GetDstDim(int) const override { return 3; }
  unsigned long GetSrcType() const override { return CMYK; }
  unsigned long GetDstType(unsigned long) const override { return Lab; }
  ZtVector Transform(const ZtVector& v) override {
    const cmsFloat32Number in[4] = {float(v[0] / 100), float(v[1] / 100), float(v[2] / 100),
                                    float(v[3] / 100)};
    cmsFloat32Number out[3];
    cmsPipelineEvalFloat(in, out, mLut);
    return ToLab(out);
  }
  static constexpr double kV2 = 65535.0 / 65280.0;
  static ZtVector ToLab(const cmsFloat32Number* e) {
    return ZtVector(3, Lab, e[0] * kV2 * 100, e[1] * kV2 * 255 - 128, e[2] * kV2 * 255 - 128);
  }
  static void FromLab(const ZtVector& lab, cmsFloat32Number* e) {
    e[0] = float(lab[0] / 100 / kV2);
    e[1] = float((lab[1] + 128) / 255 / kV2);
    e[2] = float((lab[2] + 128) / 255 / kV2);
  }

 private:
  cmsPipeline* mLut;
};

TEST_F(ZtParametricInvColorTrafoPeerTest, OptimizeCMYAgreesWithLcms2sReverseEvaluation) {
  LcmsProfilePtr profile = OpenLcmsProfile(kDefaultCMYK);
  if (!profile) ZT_SKIP_WITHOUT_TOOL() << "libgs-common's default_cmyk.icc is needed";
  auto* lut = static_cast<cmsPipeline*>(cmsReadTag(profile.get(), cmsSigAToB1Tag));
  ASSERT_NE(lut, nullptr);
  auto* forward = new PipelineForward(lut);
  // The decoding agrees with lcms2's own transform of the profile.
  zttest::LcmsTrafo* device = NewToLab(kDefaultCMYK);
  ASSERT_NE(device, nullptr);
  for (const ZtVector& c :
       {CMYKv(0, 0, 0, 0), CMYKv(100, 0, 0, 0), CMYKv(20, 70, 40, 30), CMYKv(0, 0, 0, 100)})
    EXPECT_LE(DeltaE(forward->Transform(c), device->Transform(c)), 0.05) << c[0] << " " << c[3];
  device->Delete();

  // Targets of CMY 5..95 at a black of 0..60; lcms2 is told the black as
  // its fourth target value and starts from mid CMY.
  ZtInvColorTrafoOptimizeCMY inv;
  inv.SetRefTrafo(forward, true);
  for (double limit : {0.1, 0.01}) {
    inv.SetMaxError(limit);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> ink(5, 95), black(0, 60);
    double worstCMY = 0, worstOurs = 0, worstLcms = 0;
    int lcmsMissed = 0, compared = 0;
    for (int i = 0; i < kTargets; ++i) {
      const double k = black(random);
      const ZtVector target = forward->Transform(CMYKv(ink(random), ink(random), ink(random), k));
      inv.SetRefColor(CMYKv(50, 50, 50, k));
      const ZtVector found = inv.Transform(target);
      ASSERT_EQ(found[3], k);
      EXPECT_LE(inv.GetError(), limit) << i;
      worstOurs = std::max(worstOurs, DeltaE(forward->Transform(found), target));

      cmsFloat32Number wanted[4], result[4], hint[4] = {0.5f, 0.5f, 0.5f, float(k / 100)};
      PipelineForward::FromLab(target, wanted);
      wanted[3] = float(k / 100);
      ASSERT_TRUE(cmsPipelineEvalReverseFloat(wanted, result, hint, lut));
      const ZtVector lcms = CMYKv(result[0] * 100, result[1] * 100, result[2] * 100, k);
      const double theirs = DeltaE(forward->Transform(lcms), target);
      // lcms2's Newton steps end at their own small error (float) or, from
      // mid CMY, now and then in a fold of the table.
      if (theirs > 0.1) {
        ++lcmsMissed;
        continue;
      }
      worstLcms = std::max(worstLcms, theirs);
      ++compared;
      for (int j = 0; j < 3; ++j) worstCMY = std::max(worstCMY, std::fabs(found[j] - lcms[j]));
    }
    const std::string at = " (limit " + std::to_string(limit).substr(0, 4) + ")";
    std::printf("  lcms2 ended above dE 0.1 on %d of %d targets; compared on the other %d\n", lcmsMissed,
                kTargets, compared);
    zttest::Figure("OptimizeCMY on A2B1: largest dE76 to the target" + at, worstOurs, limit + 0.002);
    zttest::Figure("cmsPipelineEvalReverseFloat where it converged: largest dE76" + at, worstLcms, 0.1);
    // The inks agree as far as the table's slope lets a colour error of the
    // limit (and lcms2's own) move them: measured 0.44 at 0.1, 0.05 at 0.01.
    zttest::Figure("largest CMY difference, ours against lcms2's" + at, worstCMY, limit > 0.05 ? 1.0 : 0.2);
    EXPECT_GE(compared, kTargets * 9 / 10);
  }
}

}  // namespace ztparametricinvpeer_test
