// lcms2 against the lookup-table tags: every lut8 and lut16 tag of Debian's
// profiles evaluates through our stages as lcms2's pipeline of the tag does,
// and a lut16 we fill from an lcms2 transform reads in lcms2 and in our
// reader as that transform.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCurves/ZtLutTrafo.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCLutTrafo.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtNumericTools.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtFigures.h"
#include "support/ZtTestKit.h"

namespace zticcluttagpeer_test {

constexpr double kStep = 1.0 / 65535;

// Our stages of a tag as lcms2 builds its pipeline: matrix (when not the
// unit), input tables, CLUT (simplex for three inputs, with the linear
// fourth coordinate for four), output tables; no colour-type rule.
struct Stages {
  explicit Stages(ZtICCLutTag& tag) : inputs(tag.GetInDim()) {
    if (inputs == 3) matrix = tag.GetLutMatrixTrafo();
    input = tag.GetLutInputTrafo(0);
    clut = tag.GetLutLutTrafo(inputs == 4 ? 2 : 1);
    output = tag.GetLutOutputTrafo(0);
  }
  ~Stages() {
    for (ZtTrafo* t : {matrix, input, static_cast<ZtTrafo*>(clut), output}) {
      if (t) t->Delete();
    }
  }
  Stages(const Stages&) = delete;
  Stages& operator=(const Stages&) = delete;

  int inputs;
  ZtTrafo* matrix = nullptr;
  ZtTrafo* input = nullptr;
  ZtICCLutLutTrafo* clut = nullptr;
  ZtTrafo* output = nullptr;
};

// One slice of a four-input CLUT: the three-input table at a fixed first
// grid index.
class ClutSlice : public ZtLutTrafo {
 public:
  ClutSlice(ZtICCLutTag& tag, long first) : ZtLutTrafo(1), mTag(tag), mFirst(first) {}
  int GetGridSize(int) const override { return mTag.GetGridSize(); }
  ZtVector GetLutVector(int64_t node) const override {
    const long g = mTag.GetGridSize();
    return mTag.GetLutVector(mFirst * g * g * g + static_cast<long>(node));
  }

 private:
  ZtICCLutTag& mTag;
  long mFirst;
};

// lcms2's way with four inputs: linear along the first, simplex over the
// other three.
ZtVector LinearFirstSimplexRest(ZtICCLutTag& tag, const ZtVector& v) {
  const int last = tag.GetGridSize() - 1;
  const double x = std::clamp(v[0], 0.0, 1.0) * last;
  const long k = std::min(static_cast<long>(x), static_cast<long>(last - 1));
  const double f = x - k;
  const ZtVector rest(3, 0, v[1], v[2], v[3]);
  ClutSlice low(tag, k), high(tag, k + 1);
  ZtVector a = low.Transform(rest);
  ZtVector b = high.Transform(rest);
  for (int j = 0; j < a.GetDim(); ++j) a[j] = a[j] * (1 - f) + b[j] * f;
  return a;
}

// Rounded to 16 bits, as lcms2's 16-bit stages hand their values on.
ZtVector To16Bits(ZtVector v) {
  for (int k = 0; k < v.GetDim(); ++k) v[k] = std::round(std::clamp(v[k], 0.0, 1.0) * 65535) / 65535;
  return v;
}

// The stages in order. lcms2-like: values rounded to 16 bits between the
// stages and lcms2's four-input interpolation.
ZtVector Evaluate(Stages& stages, ZtICCLutTag& tag, ZtVector v, bool lcms2Like) {
  auto step = [&](ZtTrafo* t) {
    if (!t) return;
    v = t->Transform(v);
  };
  step(stages.matrix);
  if (lcms2Like) v = To16Bits(v);
  step(stages.input);
  if (lcms2Like) v = To16Bits(v);
  if (lcms2Like && stages.inputs == 4) {
    v = LinearFirstSimplexRest(tag, v);
  } else {
    step(stages.clut);
  }
  if (lcms2Like) v = To16Bits(v);
  step(stages.output);
  return v;
}

struct Worst {
  double ours = 0;       // 16-bit steps
  double lcms2Like = 0;  // 16-bit steps
};

// The largest differences, over random inputs, between lcms2's pipeline of
// a tag and our stages, as they are and lcms2-like.
Worst CompareWithLcms2(ZtICCLutTag& tag, cmsPipeline* pipeline, int samples) {
  const int inputs = tag.GetInDim();
  const int outputs = tag.GetOutDim();
  Stages stages(tag);
  std::mt19937 random(56);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Worst worst;
  std::vector<cmsFloat32Number> in(static_cast<size_t>(inputs)), out(static_cast<size_t>(outputs));
  for (int s = 0; s < samples; ++s) {
    ZtVector v(inputs);
    for (int k = 0; k < inputs; ++k) {
      // lcms2 computes in single precision: give both the same input.
      in[k] = static_cast<cmsFloat32Number>(unit(random));
      v[k] = in[k];
    }
    cmsPipelineEvalFloat(in.data(), out.data(), pipeline);
    const ZtVector ours = Evaluate(stages, tag, v, false);
    const ZtVector like = Evaluate(stages, tag, v, true);
    for (int k = 0; k < outputs; ++k) {
      worst.ours = std::max(worst.ours, std::fabs(ours[k] - out[k]) / kStep);
      worst.lcms2Like = std::max(worst.lcms2Like, std::fabs(like[k] - out[k]) / kStep);
    }
  }
  return worst;
}

// What our stages reach against lcms2 where the 2-step target is out of
// reach, measured on this run's 10,000 inputs (seed 56), with a margin of
// about a tenth. The four-input tables (A2B of the CMYK profiles) are
// interpolated linearly along the fourth input by our method 2 and along the
// first by lcms2 (113, 1512 and 398 steps); the lut8 B2A of default_cmyk.icc
// (8.4 steps) and the B2A of ps_cmyk.icc (2.06 steps) differ by lcms2's
// rounding to 16 bits between its stages, which steep output tables
// magnify. The lcms2-like figures show both causes.
double Reach(const std::string& file, icTagSignature signature) {
  const bool a2b = (signature >> 8) == (ZtICCSig("A2B0") >> 8);
  if (file.find("default_cmyk") != std::string::npos) return a2b ? 125 : 9.5;
  if (file.find("ps_cmyk") != std::string::npos) return a2b ? 1650 : 2.3;
  if (file.find("gray_to_k") != std::string::npos && a2b) return 440;
  return 2;
}

TEST(ZtICCLutTagPeerTest, DebianLutTagsEvaluateAsLcms2Pipelines) {
  const char* files[] = {"/usr/share/color/icc/ITULab.icc",
                         "/usr/share/color/icc/LCMSLABI.ICM",
                         "/usr/share/color/icc/LCMSXYZI.ICM",
                         "/usr/share/color/icc/ghostscript/default_cmyk.icc",
                         "/usr/share/color/icc/ghostscript/lab.icc",
                         "/usr/share/color/icc/ghostscript/ps_cmyk.icc",
                         "/usr/share/color/icc/ghostscript/gray_to_k.icc"};
  for (const char* file : files) {
    if (!std::filesystem::exists(file))
      ZT_SKIP_WITHOUT_TOOL() << file << " (icc-profiles-free, libgs-common)";
  }
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  int tags = 0;
  for (const char* file : files) {
    ZtICCProfile* profile = new ZtICCProfile();
    profile->ReadFile(ZtFileSpec(file), ZtICCProfileBasic::kReadAll);
    cmsHPROFILE peer = cmsOpenProfileFromFile(file, "r");
    ASSERT_NE(peer, nullptr) << file;
    for (int i = 0; i < profile->GetTagCount(); ++i) {
      auto* tag = ZtCastTo<ZtICCLutTag>(profile->GetIndexedTag(i));
      if (!tag) continue;
      ++tags;
      const icTagSignature signature = tag->GetSignature();
      auto* pipeline = static_cast<cmsPipeline*>(cmsReadTag(peer, static_cast<cmsTagSignature>(signature)));
      ASSERT_NE(pipeline, nullptr) << file;
      const Worst worst = CompareWithLcms2(*tag, pipeline, 10000);
      const std::string what =
          std::filesystem::path(file).filename().string() + " " + zticc_test::Be32(signature);
      // Read alike: with lcms2's rounding between stages and its four-input
      // interpolation our stages give lcms2's values (lcms2 interpolates in
      // 16-bit fixed point, one more rounding in the CLUT and in the output
      // tables: up to 2 steps and float noise).
      zttest::Figure(what + " lcms2-like (16-bit steps)", worst.lcms2Like, 2.01);
      const double reach = Reach(file, signature);
      if (reach > 2) {
        zttest::FigureBeyondReach(what + " ours (16-bit steps)", worst.ours, 2.0, reach);
      } else {
        zttest::Figure(what + " ours (16-bit steps)", worst.ours, 2.0);
      }
    }
    cmsCloseProfile(peer);
    profile->Delete();
  }
  // ITULab 2, LCMSLABI 9, LCMSXYZI 9, default_cmyk 6, lab 2, ps_cmyk 2, gray_to_k 2.
  EXPECT_EQ(tags, 32);
}

// sRGB.icc to Lab in lcms2, on normalised values: RGB 0..1 in, L*/100 and
// (a* + 128)/256, (b* + 128)/256 out.
class Lcms2SRGBToLab : public ZtTrafo {
 public:
  Lcms2SRGBToLab() {
    cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB, "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    mTransform =
        cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
  }
  ~Lcms2SRGBToLab() override { cmsDeleteTransform(mTransform); }
  ZtVector Transform(const ZtVector& v) override {
    const double rgb[3] = {v[0], v[1], v[2]};
    cmsCIELab lab;
    cmsDoTransform(mTransform, rgb, &lab, 1);
    return ZtVector(3, 0, lab.L / 100, (lab.a + 128) / 256, (lab.b + 128) / 256);
  }
  static constexpr const char* kSRGB = "/usr/share/color/icc/sRGB.icc";

 private:
  cmsHTRANSFORM mTransform;
};

std::string Written(ZtICCProfile& profile) {
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  profile.WriteStream(out, 0, 0, false);
  return zticc_test::Contents(out);
}

TEST(ZtICCLutTagPeerTest, ALut16FilledFromLcms2ReadsAsThatTransform) {
  if (!std::filesystem::exists(Lcms2SRGBToLab::kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free";
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  constexpr int kGrid = 17;
  Lcms2SRGBToLab srgbToLab;
  ZtICCProfile* profile = new ZtICCProfile();
  profile->Header()->version = 0x02100000;
  profile->Header()->deviceClass = ZtICCSig("scnr");
  profile->Header()->pcs = ZtICCSig("Lab ");
  profile->AddDescriptionTag("lut16 from lcms2", 0);
  profile->AddColorantTag(ZtICCSig("wtpt"), ZtVector(3, ZtSpace::XYZ, 96.42, 100.0, 82.49));
  auto* a2b0 = new ZtICCLutTag(ZtICCSig("mft2"), ZtICCSig("A2B0"));
  a2b0->NewLut16Data(3, 3, 256, 256, kGrid);
  a2b0->InitLut(ZtSpace::RGB, ZtSpace::Lab);
  a2b0->FillLutLut(&srgbToLab, nullptr);
  profile->AddTag(a2b0);
  a2b0->Delete();
  const std::string bytes = Written(*profile);
  profile->Delete();

  // lcms2 opens it and reads every tag.
  cmsHPROFILE peer = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  ASSERT_NE(peer, nullptr);
  for (cmsInt32Number i = 0; i < cmsGetTagCount(peer); ++i) {
    const cmsTagSignature signature = cmsGetTagSignature(peer, static_cast<cmsUInt32Number>(i));
    EXPECT_NE(cmsReadTag(peer, signature), nullptr) << zticc_test::Be32(signature);
  }
  // Its pipeline gives the transform's values in the version 2 Lab encoding
  // at every node: L* 100 at 0xFF00, a* and b* as (value + 128) · 256.
  auto* pipeline = static_cast<cmsPipeline*>(cmsReadTag(peer, cmsSigAToB0Tag));
  ASSERT_NE(pipeline, nullptr);
  double worstPeer = 0;
  const long nodes = kGrid * kGrid * kGrid;
  for (long node = 0; node < nodes; ++node) {
    const ZtVector v = ZtGetGridVector(node, 3, kGrid);
    const ZtVector lab = srgbToLab.Transform(v);
    const cmsFloat32Number in[3] = {static_cast<cmsFloat32Number>(v[0]), static_cast<cmsFloat32Number>(v[1]),
                                    static_cast<cmsFloat32Number>(v[2])};
    cmsFloat32Number out[3];
    cmsPipelineEvalFloat(in, out, pipeline);
    const double expected[3] = {lab[0] * 100 * 652.80 / 65535, (lab[1] * 256) * 256 / 65535,
                                (lab[2] * 256) * 256 / 65535};
    for (int k = 0; k < 3; ++k) worstPeer = std::max(worstPeer, std::fabs(out[k] - expected[k]));
  }
  cmsCloseProfile(peer);
  zttest::Figure("lcms2 reading our lut16: largest difference at the nodes (16-bit steps)", worstPeer / kStep,
                 2.0);

  // Our reader: the same bytes written again, and the tag's stages read
  // with the Lab rule give the transform back.
  ZtICCProfile* back = new ZtICCProfile();
  ZtBuffer in(bytes.data(), static_cast<unsigned long>(bytes.size()));
  back->ReadStream(in, ZtICCProfileBasic::kReadAll);
  EXPECT_EQ(Written(*back), bytes);
  auto* tag = ZtCastTo<ZtICCLutTag>(back->GetTag(ZtICCSig("A2B0"), true));
  ASSERT_NE(tag, nullptr);
  auto* chain = new ZtTrafoList();
  if (ZtTrafo* input = tag->GetLutInputTrafo(ZtSpace::RGB)) chain->AddBack(input, true);
  chain->AddBack(tag->GetLutLutTrafo(1), true);
  if (ZtTrafo* output = tag->GetLutOutputTrafo(ZtSpace::Lab)) chain->AddBack(output, true);
  double worstOurs = 0;
  for (long node = 0; node < nodes; ++node) {
    const ZtVector v = ZtGetGridVector(node, 3, kGrid);
    const ZtVector expected = srgbToLab.Transform(v);
    const ZtVector got = chain->Transform(v);
    for (int k = 0; k < 3; ++k) worstOurs = std::max(worstOurs, std::fabs(got[k] - expected[k]));
  }
  zttest::Figure("our stages reading the lut16: largest difference at the nodes (16-bit steps)",
                 worstOurs / kStep, 2.0);
  chain->Delete();
  back->Delete();
}

}  // namespace zticcluttagpeer_test
