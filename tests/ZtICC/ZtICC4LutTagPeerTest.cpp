// lcms2 against the version 4 lookup-table tags: 'mAB ' and 'mBA ' tags
// that lcms2 writes (full pipelines of curves, matrix, 8- and 16-bit CLUT,
// curves; a linkicc device link) evaluate through our members as lcms2's
// pipelines do and rebuild element for element; the tags we write open in
// lcms2 as the same pipelines. Debian's gray profiles map through our gray
// transform as through lcms2's.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ZtColor/ZtCLUT.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICC4LutTag.h"
#include "ZtICC/ZtICC4LutTrafo.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCSequenceTag.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtFigures.h"
#include "support/ZtTestKit.h"

namespace zticc4luttagpeer_test {

std::string SigText(uint32_t signature) {
  return std::string{static_cast<char>(signature >> 24), static_cast<char>(signature >> 16),
                     static_cast<char>(signature >> 8), static_cast<char>(signature)};
}

constexpr double kStep = 1.0 / 65535;

std::string SavedProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  return bytes;
}

cmsStage* Curves(cmsContext ctx, int variant) {
  const cmsFloat64Number srgb[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  const cmsUInt16Number table[] = {0, 9000, 30000, 52000, 65535};
  cmsToneCurve* curves[3] = {cmsBuildGamma(ctx, variant ? 1.0 / 0.8 : 1.8),
                             cmsBuildParametricToneCurve(ctx, 4, srgb),
                             cmsBuildTabulatedToneCurve16(ctx, 5, table)};
  cmsStage* stage = cmsStageAllocToneCurves(ctx, 3, curves);
  cmsFreeToneCurveTriple(curves);
  return stage;
}

std::vector<cmsUInt16Number> TableValues(int grid) {
  std::vector<cmsUInt16Number> values;
  for (int r = 0; r < grid; ++r) {
    for (int g = 0; g < grid; ++g) {
      for (int b = 0; b < grid; ++b) {
        const double x = r / (grid - 1.0), y = g / (grid - 1.0), z = b / (grid - 1.0);
        for (double v :
             {0.6 * x + 0.3 * y * y + 0.1 * z, y * (0.5 + 0.5 * x), std::sqrt(z) * 0.9 + 0.1 * x * y}) {
          values.push_back(static_cast<cmsUInt16Number>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)));
        }
      }
    }
  }
  return values;
}

cmsStage* Table(cmsContext ctx, int grid) {
  const std::vector<cmsUInt16Number> values = TableValues(grid);
  return cmsStageAllocCLut16bit(ctx, static_cast<cmsUInt32Number>(grid), 3, 3, values.data());
}

cmsStage* Matrix(cmsContext ctx) {
  const cmsFloat64Number m[] = {0.5, 0.25, 0, 0, 0.75, 0.125, 0.1, 0, 0.6};
  const cmsFloat64Number offset[] = {0.125, 0.0625, 0.25};
  return cmsStageAllocMatrix(ctx, 3, 3, m, offset);
}

// The pipelines of LcmsV4Profile as the file stores them, evaluated by
// lcms2 wholly in floating point: CLUT nodes and curve tables as float
// stages, parameters and matrix entries rounded to s15Fixed16 as the file
// holds them, 8-bit nodes widened as x * 257. lcms2's pipelines read from a
// file take each 16-bit table and curve through 16-bit inputs (their float
// evaluation rounds the input to 16 bits and interpolates in fixed point);
// this twin shows how far that rounding alone moves lcms2's own answers.
double Fixed16(double x) {
  return std::round(x * 65536) / 65536;
}

cmsStage* TwinCurves(int variant) {
  const cmsFloat64Number gamma[] = {Fixed16(variant ? 1.0 / 0.8 : 1.8)};
  const cmsFloat64Number srgb[] = {Fixed16(2.4), Fixed16(1 / 1.055), Fixed16(0.055 / 1.055),
                                   Fixed16(1 / 12.92), Fixed16(0.04045)};
  const cmsFloat32Number table[] = {0, 9000.0f / 65535, 30000.0f / 65535, 52000.0f / 65535, 1};
  cmsToneCurve* curves[3] = {cmsBuildParametricToneCurve(nullptr, 1, gamma),
                             cmsBuildParametricToneCurve(nullptr, 4, srgb),
                             cmsBuildTabulatedToneCurveFloat(nullptr, 5, table)};
  cmsStage* stage = cmsStageAllocToneCurves(nullptr, 3, curves);
  cmsFreeToneCurveTriple(curves);
  return stage;
}

cmsStage* TwinTable(int grid, bool eightBit) {
  std::vector<cmsFloat32Number> values;
  for (cmsUInt16Number v : TableValues(grid)) {
    // An 8-bit table holds lcms2's rounding of the 16-bit node.
    const unsigned stored = eightBit ? ((v * 65281u + 8388608u) >> 24) * 257u : v;
    values.push_back(static_cast<cmsFloat32Number>(stored / 65535.0));
  }
  return cmsStageAllocCLutFloat(nullptr, static_cast<cmsUInt32Number>(grid), 3, 3, values.data());
}

cmsStage* TwinMatrix() {
  const cmsFloat64Number m[] = {0.5, 0.25, 0, 0, 0.75, 0.125, Fixed16(0.1), 0, Fixed16(0.6)};
  const cmsFloat64Number offset[] = {0.125, 0.0625, 0.25};
  return cmsStageAllocMatrix(nullptr, 3, 3, m, offset);
}

cmsPipeline* FloatTwin(bool a2b, bool eightBit) {
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
  const std::vector<cmsStage*> stages =
      a2b ? std::vector<cmsStage*>{TwinCurves(0), TwinTable(9, eightBit), TwinCurves(1), TwinMatrix(),
                                   TwinCurves(1)}
          : std::vector<cmsStage*>{TwinCurves(1), TwinMatrix(), TwinCurves(0), TwinTable(5, eightBit),
                                   TwinCurves(0)};
  for (cmsStage* s : stages) cmsPipelineInsertStage(pipeline, cmsAT_END, s);
  return pipeline;
}

// A version 4 profile with a full 'mAB ' as A2B0 and a full 'mBA ' as B2A0.
std::string LcmsV4Profile(bool eightBit) {
  cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(h, 4.3);
  cmsSetDeviceClass(h, cmsSigAbstractClass);
  cmsSetColorSpace(h, cmsSigRgbData);
  cmsSetPCS(h, cmsSigXYZData);
  cmsPipeline* a2b = cmsPipelineAlloc(nullptr, 3, 3);
  for (cmsStage* s :
       {Curves(nullptr, 0), Table(nullptr, 9), Curves(nullptr, 1), Matrix(nullptr), Curves(nullptr, 1)})
    cmsPipelineInsertStage(a2b, cmsAT_END, s);
  cmsPipeline* b2a = cmsPipelineAlloc(nullptr, 3, 3);
  for (cmsStage* s :
       {Curves(nullptr, 1), Matrix(nullptr), Curves(nullptr, 0), Table(nullptr, 5), Curves(nullptr, 0)})
    cmsPipelineInsertStage(b2a, cmsAT_END, s);
  cmsPipelineSetSaveAs8bitsFlag(a2b, eightBit);
  cmsPipelineSetSaveAs8bitsFlag(b2a, eightBit);
  cmsWriteTag(h, cmsSigAToB0Tag, a2b);
  cmsWriteTag(h, cmsSigBToA0Tag, b2a);
  cmsPipelineFree(a2b);
  cmsPipelineFree(b2a);
  const std::string bytes = SavedProfile(h);
  cmsCloseProfile(h);
  return bytes;
}

// The largest difference, in 16-bit steps, between our members of the tag
// and lcms2's float pipeline of it over random inputs (and the grid's
// corners).
struct Worst {
  double plain = 0;
};

Worst WorstAgainstLcms2(ZtICC4LutTag& tag, cmsPipeline* pipeline, int samples) {
  ZtTrafoList list;
  tag.AddTrafos(&list, 1);  // simplex, as lcms2 interpolates three inputs
  const int inputs = tag.GetInputChannels(), outputs = tag.GetOutputChannels();
  std::mt19937 random(57);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<cmsFloat32Number> in(static_cast<size_t>(inputs)), out(static_cast<size_t>(outputs));
  Worst worst;
  for (int s = 0; s < samples; ++s) {
    ZtVector v(inputs);
    for (int k = 0; k < inputs; ++k) {
      const double x = s < (1 << inputs) ? ((s >> k) & 1) : unit(random);
      in[static_cast<size_t>(k)] = static_cast<cmsFloat32Number>(x);
      v[k] = in[static_cast<size_t>(k)];
    }
    cmsPipelineEvalFloat(in.data(), out.data(), pipeline);
    const ZtVector ours = list.Transform(v);
    for (int k = 0; k < outputs; ++k) {
      const double peer = out[static_cast<size_t>(k)];
      worst.plain = std::max(worst.plain, std::fabs(ours.Value(k) - peer) / kStep);
    }
  }
  return worst;
}

// The largest difference, in 16-bit steps, between two lcms2 pipelines.
double WorstBetween(cmsPipeline* a, cmsPipeline* b, int samples) {
  std::mt19937 random(57);
  std::uniform_real_distribution<float> unit(0, 1);
  double worst = 0;
  for (int s = 0; s < samples; ++s) {
    cmsFloat32Number in[3], outA[3], outB[3];
    for (int k = 0; k < 3; ++k) in[k] = s < 8 ? static_cast<float>((s >> k) & 1) : unit(random);
    cmsPipelineEvalFloat(in, outA, a);
    cmsPipelineEvalFloat(in, outB, b);
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(double{outA[k]} - outB[k]) / kStep);
  }
  return worst;
}

// What our members reach against lcms2's pipelines read from the file: up
// to 4.52 steps over the test's steep tables and curves. That is lcms2's
// own rounding: its pipelines take every 16-bit table and curve through
// 16-bit inputs, and the same stages evaluated in float by lcms2 (the float
// twin) lie as far from them, while ours stay within a small fraction of a
// step of the twin. linkicc's link stays within 2 steps.
constexpr double kReached = 4.7;

// The bytes of one element of a tag (data as a file holds it).
std::string ElementBytes(ZtICC4LutTag& tag, int which) {
  const std::string data = zticc_test::FileData(tag);
  const unsigned long offset = tag.GetElementOffset(which);
  if (offset == 0) return std::string();
  size_t length = 0;
  if (which == ZtICC4LutTag::kMatrix) {
    length = 48;
  } else if (which == ZtICC4LutTag::kCLUT) {
    const ZtCLUT clut = tag.GetCLUT();
    length = 20 + static_cast<size_t>(clut.CalcTableSize() * clut.GetOutDim() * clut.GetPrecision());
  } else {
    ZtArray<ZtICCTag*> curves = tag.GetCurves(which);
    for (int i = 0; i < curves.GetCount(); ++i) {
      length += curves[i]->GetSize();
      curves[i]->Delete();
    }
  }
  return data.substr(offset - 8, length);
}

// A new tag of the same type set from the elements the tag answers.
ZtICC4LutTag* Rebuilt(ZtICC4LutTag& tag) {
  ZtArray<ZtICCTag*> sets[3] = {tag.GetACurves(), tag.GetBCurves(), tag.GetMCurves()};
  const ZtArray<long> matrix = tag.GetMatrix();
  const ZtCLUT clut = tag.GetCLUT();
  auto* made = new ZtICC4LutTag(tag.GetType(), tag.GetSignature());
  made->Set(tag.GetInputChannels(), tag.GetOutputChannels(), tag.HasACurves() ? &sets[0] : nullptr,
            tag.HasBCurves() ? &sets[1] : nullptr, tag.HasMCurves() ? &sets[2] : nullptr,
            tag.HasMatrix() ? &matrix : nullptr, tag.HasCLUT() ? &clut : nullptr);
  for (auto& set : sets) {
    for (int i = 0; i < set.GetCount(); ++i) set[i]->Delete();
  }
  return made;
}

void ReadBytes(ZtICCProfile& profile, const std::string& bytes) {
  ZtBuffer in(bytes.data(), static_cast<unsigned long>(bytes.size()));
  profile.ReadStream(in, ZtICCProfileBasic::kReadAll);
}

cmsPipeline* LcmsV4Twin(icTagSignature signature, bool eightBit) {
  return FloatTwin(signature == static_cast<icTagSignature>(cmsSigAToB0Tag), eightBit);
}

// Our tags of a profile against lcms2's pipelines of them; each element of
// the rebuilt tag is lcms2's byte for byte; the profile we write with the
// rebuilt tags opens in lcms2 (every tag) as the same pipelines and reads
// back through our reader unchanged.
// twin, where given, answers lcms2's float evaluation of a tag's stages.
using TwinOf = cmsPipeline* (*)(icTagSignature signature, bool eightBit);

void CheckAgainstLcms2(const std::string& bytes, const std::string& what, TwinOf twin = nullptr,
                       bool eightBit = false) {
  cmsHPROFILE peer = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  ASSERT_NE(peer, nullptr);
  ZtICCProfile* profile = new ZtICCProfile();
  ReadBytes(*profile, bytes);
  // Rebuilt tags replace the read ones at the end of the list: the
  // signatures are taken first.
  std::vector<icTagSignature> signatures;
  for (int i = 0; i < profile->GetTagCount(); ++i)
    signatures.push_back(profile->GetIndexedTag(i)->GetSignature());
  int checked = 0;
  for (icTagSignature signature : signatures) {
    auto* tag = ZtCastTo<ZtICC4LutTag>(profile->GetTag(signature, false));
    if (!tag) continue;
    ++checked;
    const std::string name = what + " " + SigText(tag->GetSignature());
    SCOPED_TRACE(name);
    auto* pipeline =
        static_cast<cmsPipeline*>(cmsReadTag(peer, static_cast<cmsTagSignature>(tag->GetSignature())));
    ASSERT_NE(pipeline, nullptr);
    const Worst worst = WorstAgainstLcms2(*tag, pipeline, 20000);
    if (!twin) {
      zttest::Figure(name + " against lcms2 (16-bit steps)", worst.plain, 2.0);
    } else {
      zttest::FigureBeyondReach(name + " against lcms2 (16-bit steps)", worst.plain, 2.0, kReached);
      cmsPipeline* floatTwin = twin(tag->GetSignature(), eightBit);
      zttest::Figure(name + " against lcms2 in float (16-bit steps)",
                     WorstAgainstLcms2(*tag, floatTwin, 20000).plain, 0.05);
      zttest::Figure(name + " lcms2 from file against lcms2 in float",
                     WorstBetween(pipeline, floatTwin, 20000), kReached);
      cmsPipelineFree(floatTwin);
    }

    ZtICC4LutTag* made = Rebuilt(*tag);
    for (int which = 0; which < 5; ++which)
      EXPECT_EQ(ElementBytes(*made, which), ElementBytes(*tag, which)) << which;
    profile->AddTag(made);
    made->Delete();
  }
  EXPECT_GT(checked, 0);

  const std::string ours = zticc_test::WrittenProfile(*profile, 0);
  cmsHPROFILE back = cmsOpenProfileFromMem(ours.data(), static_cast<cmsUInt32Number>(ours.size()));
  ASSERT_NE(back, nullptr);
  for (cmsInt32Number i = 0; i < cmsGetTagCount(back); ++i) {
    const cmsTagSignature signature = cmsGetTagSignature(back, static_cast<cmsUInt32Number>(i));
    EXPECT_NE(cmsReadTag(back, signature), nullptr) << SigText(signature);
  }
  ZtICCProfile* reread = new ZtICCProfile();
  ReadBytes(*reread, ours);
  for (int i = 0; i < reread->GetTagCount(); ++i) {
    auto* tag = ZtCastTo<ZtICC4LutTag>(reread->GetIndexedTag(i));
    if (!tag) continue;
    auto* pipeline =
        static_cast<cmsPipeline*>(cmsReadTag(back, static_cast<cmsTagSignature>(tag->GetSignature())));
    ASSERT_NE(pipeline, nullptr);
    EXPECT_LE(WorstAgainstLcms2(*tag, pipeline, 2000).plain, kReached);
    ZtICCTag* original = profile->GetTag(tag->GetSignature(), false);
    EXPECT_EQ(zticc_test::FileData(*tag), zticc_test::FileData(*original));
  }
  reread->Delete();
  cmsCloseProfile(back);
  profile->Delete();
  cmsCloseProfile(peer);
}

TEST(ZtICC4LutTagPeerTest, LcmsFullPipelinesEvaluateAndRebuild) {
  for (bool eightBit : {false, true})
    CheckAgainstLcms2(LcmsV4Profile(eightBit), eightBit ? "8-bit" : "16-bit", LcmsV4Twin, eightBit);
}

TEST(ZtICC4LutTagPeerTest, LinkiccVersion4LinkEvaluatesAndRebuilds) {
  zttest::TempFolder folder;
  const std::string link = folder.Path("link.icc");
  const zttest::ToolResult result =
      zttest::RunTool({"linkicc", "-r", "4.3", "-o", link, "*sRGB", "*Lab"}, "", 120);
  if (!result.started) {
    ZT_SKIP_WITHOUT_TOOL() << "linkicc (liblcms2-utils) is missing";
  }
  ASSERT_EQ(result.exitCode, 0) << result.out;
  const std::string bytes = zttest::ReadFile(link);
  CheckAgainstLcms2(bytes, "linkicc");

  // Its 'psid' as lcms2 reads it.
  ZtICCProfile* profile = new ZtICCProfile();
  ReadBytes(*profile, bytes);
  auto* psid = ZtCastTo<ZtICCSequenceIdentifierTag>(profile->GetTag(ZtICCSig("psid"), false));
  ASSERT_NE(psid, nullptr);
  cmsHPROFILE peer = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  auto* sequence = static_cast<cmsSEQ*>(cmsReadTag(peer, cmsSigProfileSequenceIdTag));
  ASSERT_NE(sequence, nullptr);
  ASSERT_EQ(psid->GetProfileCount(), static_cast<int>(sequence->n));
  EXPECT_GE(psid->GetProfileCount(), 2);
  for (int i = 0; i < psid->GetProfileCount(); ++i) {
    unsigned char id[16];
    psid->GetProfileID(i, id);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(id), 16),
              std::string(reinterpret_cast<const char*>(sequence->seq[i].ProfileID.ID8), 16));
    char text[256] = {};
    cmsMLUgetASCII(sequence->seq[i].Description, cmsNoLanguage, cmsNoCountry, text, sizeof text);
    EXPECT_EQ(std::string(psid->GetProfileDesc(i)->GetText().c_str()), text) << i;
  }
  cmsCloseProfile(peer);
  profile->Delete();
}

// Debian's gray profiles: our gray transform to and from the profile's own
// connection space against lcms2's transform to and from it (L* of a Lab
// profile, Y of an XYZ one, both 0..100).
TEST(ZtICC4LutTagPeerTest, DebianGrayProfilesMapAsLcms2Does) {
  for (const char* file : {"/usr/share/color/icc/Gray.icc", "/usr/share/color/icc/Gray-CIE_L.icc"}) {
    SCOPED_TRACE(file);
    if (!std::filesystem::exists(file)) {
      ZT_SKIP_WITHOUT_TOOL() << file << " (icc-profiles-free) is missing";
    }
    ZtICCProfile* profile = new ZtICCProfile();
    profile->ReadFile(ZtFileSpec(file), ZtICCProfileBasic::kReadAll);
    const bool lab = profile->GetPCS() == ZtSpace::Lab;
    ZtGrayTRCTrafo* toPCS = profile->GetGrayPCSTrafo(true);
    ZtGrayTRCTrafo* fromPCS = profile->GetGrayPCSTrafo(false);

    cmsHPROFILE gray = cmsOpenProfileFromFile(file, "r");
    cmsHPROFILE pcs = lab ? cmsCreateLab4Profile(nullptr) : cmsCreateXYZProfile();
    const cmsUInt32Number format = lab ? TYPE_Lab_DBL : TYPE_XYZ_DBL;
    cmsHTRANSFORM forward =
        cmsCreateTransform(gray, TYPE_GRAY_DBL, pcs, format, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM backward =
        cmsCreateTransform(pcs, format, gray, TYPE_GRAY_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    double worstPCS = 0, worstGray = 0;
    for (int k = 0; k <= 100; ++k) {
      // lcms2's gray is the tone curve's input: 0 black, 1 white.
      const cmsFloat64Number g = k / 100.0;
      cmsFloat64Number peer[3] = {};
      cmsDoTransform(forward, &g, peer, 1);
      const double peerValue = lab ? peer[0] : peer[1] * 100;
      const ZtVector ours = toPCS->Transform(ZtVector(1, ZtSpace::Norm(1), 1.0 - g));
      worstPCS = std::max(worstPCS, std::fabs(ours.Value(lab ? 0 : 1) - peerValue));

      const ZtVector pcsColour =
          lab ? ZtVector(3, ZtSpace::Lab, k, 0, 0) : ZtVector(3, ZtSpace::XYZ, 0.9642 * k, k, 0.8249 * k);
      cmsFloat64Number in[3] = {pcsColour.Value(0), pcsColour.Value(1), pcsColour.Value(2)};
      if (!lab) {
        for (double& v : in) v /= 100;
      }
      cmsFloat64Number peerGray = 0;
      cmsDoTransform(backward, in, &peerGray, 1);
      const ZtVector back = fromPCS->Transform(pcsColour);
      worstGray =
          std::max(worstGray, std::fabs((1.0 - ZtColorTrafo::Any2Norm(back).Value(0)) - peerGray) * 100);
    }
    const std::string name = std::string(file) + (lab ? " L*" : " Y");
    zttest::Figure(name + " from gray (0..100)", worstPCS, 0.05);
    zttest::Figure(name + " to gray (percent)", worstGray, 0.05);
    cmsDeleteTransform(forward);
    cmsDeleteTransform(backward);
    cmsCloseProfile(gray);
    cmsCloseProfile(pcs);
    toPCS->Delete();
    fromPCS->Delete();
    profile->Delete();
  }
}

}  // namespace zticc4luttagpeer_test
