/*
 * Checks the stages that a ZtICCLutTag hands out as transforms: input curves, matrix, CLUT and
 * output curves. A test builds a tag, either from encoded table bytes or with NewLut8Data or
 * NewLut16Data followed by InitLut, then asks it for one stage and compares values with numbers
 * worked out from the table entries. The curve and matrix getters return null when the stage is
 * the identity, so null is an expected result in places and a failure in others. The colour type
 * passed to a curve getter decides how the same stored numbers are read. Each transform obtained
 * from a tag is released with its own Delete, apart from the tag's.
 */
#include "ZtICC/ZtICCLutTrafo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtObject.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCLutBytes.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtNumericTools.h"
#include "support/ZtTestKit.h"

namespace zticcluttrafo_test {

using zticc_test::LutParts;
using zticc_test::LutTagFromBlock;
using zticc_test::Ramp;

// One step of a 16-bit entry on the 0..1 scale. It serves as the tolerance where a value has been
// rounded to 16 bits on its way into a table.
constexpr double kStep = 1.0 / 65535;

class ZtICCLutTrafoTest : public zttest::QuietTest {};

// A one-input, one-output lut16 whose tables are given; a two-point CLUT.
ZtICCLutTag* Curves16(const std::vector<uint16_t>& in, const std::vector<uint16_t>& out) {
  // Only the table lengths are set here; the single channel and the two grid points rest on the
  // defaults of LutParts.
  LutParts p;
  p.inEntries = static_cast<int>(in.size());
  p.outEntries = static_cast<int>(out.size());
  p.in = in;
  p.clut = {0, 65535};
  p.out = out;
  return LutTagFromBlock(zticc_test::Lut16Block(p));
}

double Eval(ZtTrafo& trafo, double x) {
  return trafo.Transform(ZtVector(1, 0, x))[0];
}

TEST_F(ZtICCLutTrafoTest, IdentityTablesGiveNoTransform) {
  auto* tag = new ZtICCLutTag(ZtICCSig("mft2"), ZtICCSig("A2B0"));
  tag->NewLut16Data(3, 3, 256, 256, 9);
  tag->InitLut(ZtSpace::RGB, ZtSpace::XYZ);
  EXPECT_EQ(tag->GetLutInputTrafo(0), nullptr);
  EXPECT_EQ(tag->GetLutOutputTrafo(0), nullptr);
  EXPECT_EQ(tag->GetLutMatrixTrafo(), nullptr);
  // One table that is not the identity: a transform with the grid points.
  tag->SetInVector(128, ZtVector(3, 0, 0.25, 128 / 255.0, 128 / 255.0), 0, 0);
  // Entry 128 of 256 lies at input 128/255, so the vector just set leaves channels 1 and 2 on the
  // identity and bends channel 0 alone. One bent channel is enough for the getter to return a
  // transform for all three.
  ZtICCLutLinTrafo* input = tag->GetLutInputTrafo(0);
  ASSERT_NE(input, nullptr);
  // The property reports the 9 grid points of the CLUT, not the 256 entries of the curve.
  EXPECT_EQ(std::string(input->GetProperty(kZtTrafoPropCurvePoints).c_str()), "9");
  // The input falls exactly on entry 128, so nothing is interpolated: 0.25 * 65535 = 16383.75 was
  // stored as 16384.
  EXPECT_NEAR(input->Transform(ZtVector(3, 0, 128 / 255.0, 0.5, 0.2))[0], 16384 / 65535.0, 1e-12);
  EXPECT_EQ(input->GetCurve(1).GetKind(), 0);  // identities are reset
  input->Delete();
  tag->Delete();
}

// The readers' colour-type rules, case by case.
TEST_F(ZtICCLutTrafoTest, ColourTypeRulesOfTheReaders) {
  // lut16 output table holding 0xFF00 at its end.
  ZtICCLutTag* out16 = Curves16({0, 65535}, {0, 0xFF00});
  // With 'Lab ' 0xFF00 reads as 1.0: the table is the identity.
  EXPECT_EQ(out16->GetLutOutputTrafo(ZtSpace::Lab), nullptr);
  // Without a colour type the full scale is 0xFFFF, so the last entry reads 65280 / 65535 =
  // 256/257, about 0.99611.
  ZtICCLutLinTrafo* plain = out16->GetLutOutputTrafo(0);
  ASSERT_NE(plain, nullptr);
  EXPECT_NEAR(Eval(*plain, 1.0), 0.99610894941634243, 1e-12);
  plain->Delete();
  out16->Delete();

  // lut16 input table of L*: read at x·256/257.
  std::vector<uint16_t> squares;
  // Entry k holds (k / 256) squared. A bent table is needed here because it shows where the curve
  // is read, not just how its values are scaled.
  for (int k = 0; k < 257; ++k)
    squares.push_back(static_cast<uint16_t>(std::lround(65535.0 * k * k / (256.0 * 256.0))));
  ZtICCLutTag* in16 = Curves16(squares, {0, 65535});
  ZtICCLutLinTrafo* labIn = in16->GetLutInputTrafo(ZtSpace::Lab);
  ZtICCLutLinTrafo* plainIn = in16->GetLutInputTrafo(0);
  ASSERT_NE(labIn, nullptr);
  ASSERT_NE(plainIn, nullptr);
  // For Lab, input 1.0 is looked up at 256/257, just below the last entry, and gives that position
  // squared. The tolerance of two steps covers the rounding of the entries and the chord error
  // between them, which is about a quarter of a step.
  const double atEnd = 256.0 / 257.0;
  EXPECT_NEAR(Eval(*labIn, 1.0), atEnd * atEnd, 2 * kStep);
  EXPECT_NEAR(Eval(*labIn, 0.5), 0.25 * atEnd * atEnd, 2 * kStep);
  EXPECT_NEAR(Eval(*plainIn, 1.0), 1.0, 1e-12);
  labIn->Delete();
  plainIn->Delete();
  in16->Delete();

  // lut8 with 3 outputs: Lab scales a* and b* (255 reads 0.99610894…), not
  // L*; a lut8 input table reads L* as it stands and a* and b* in their
  // 8-bit encoding, (a* + 128) / 255: normalised 0.5 (a* 0) is entry 128,
  // and a* of 127 and above the last entry.
  LutParts p;
  p.inputs = 3;
  p.outputs = 3;
  const std::vector<uint16_t> ramp = Ramp(256, 255);
  for (int c = 0; c < 3; ++c) p.in.insert(p.in.end(), ramp.begin(), ramp.end());
  // The tables are stored channel after channel, so index 100 is entry 100 of channel 0. The
  // output tables copy this bend, but they are read only at 1.0, where it has no effect.
  p.in[100] = 50;  // channel 0 not an identity
  // Two grid points on three inputs make 8 nodes of 3 outputs, hence 24 values. They may all be
  // zero because only the curve stages are read from this tag.
  p.clut = std::vector<uint16_t>(24, 0);
  p.out = p.in;
  ZtICCLutTag* lut8 = LutTagFromBlock(zticc_test::Lut8Block(p), "mft1");
  ZtICCLutLinTrafo* out8 = lut8->GetLutOutputTrafo(ZtSpace::Lab);
  ASSERT_NE(out8, nullptr);
  const ZtVector top = out8->Transform(ZtVector(3, 0, 1.0, 1.0, 1.0));
  EXPECT_NEAR(top[0], 1.0, 1e-12);
  EXPECT_NEAR(top[1], 0.99610894941634243, 1e-12);
  EXPECT_NEAR(top[2], 0.99610894941634243, 1e-12);
  ZtICCLutLinTrafo* in8 = lut8->GetLutInputTrafo(ZtSpace::Lab);
  ASSERT_NE(in8, nullptr);
  // Channel 0 is read at x * 255, so 100/255 meets the bent entry 50. Channels 1 and 2 are read at
  // x * 256: 0.5 gives entry 128 and 0.25 gives entry 64.
  const ZtVector mid = in8->Transform(ZtVector(3, 0, 100 / 255.0, 0.5, 0.25));
  EXPECT_NEAR(mid[0], 50 / 255.0, 1e-12);
  EXPECT_NEAR(mid[1], 128 / 255.0, 1e-12);
  EXPECT_NEAR(mid[2], 64 / 255.0, 1e-12);
  // 255/256 * 256 is exactly the last entry, 255; 1.0 would be entry 256 and is held at 255, so
  // both read 1.0.
  const ZtVector ends = in8->Transform(ZtVector(3, 0, 0.0, 255 / 256.0, 1.0));
  EXPECT_NEAR(ends[1], 1.0, 1e-12);
  EXPECT_NEAR(ends[2], 1.0, 1e-12);
  out8->Delete();
  in8->Delete();
  lut8->Delete();

  // Gray: a falling table reads as the identity in both directions.
  ZtICCLutTag* gray = Curves16({65535, 43690, 21845, 0}, {65535, 43690, 21845, 0});
  // The entries are 1, 2/3, 1/3 and 0, exactly on the falling line, so reversing them for GRAY
  // leaves no residue and the getters return null. Type 0 reads them as stored, and input 0 gives
  // 1.
  EXPECT_EQ(gray->GetLutInputTrafo(ZtSpace::GRAY), nullptr);
  EXPECT_EQ(gray->GetLutOutputTrafo(ZtSpace::GRAY), nullptr);
  ZtICCLutLinTrafo* falling = gray->GetLutInputTrafo(0);
  ASSERT_NE(falling, nullptr);
  EXPECT_NEAR(Eval(*falling, 0.0), 1.0, 1e-12);
  falling->Delete();
  gray->Delete();
}

// 257 * 255 = 65535, so entry k is exactly k / 255, its own position in the table.
TEST_F(ZtICCLutTrafoTest, ARampOf257kIsTheIdentity) {
  std::vector<uint16_t> ramp;
  for (int k = 0; k < 256; ++k) ramp.push_back(static_cast<uint16_t>(257 * k));
  ZtICCLutTag* tag = Curves16(ramp, ramp);
  // The tag's getter would return null for an identity, so the transform is built directly and
  // given the tag, which lets its curve be inspected.
  ZtICCLut16InputTrafo input;
  input.SetTag(*tag, 0);
  EXPECT_TRUE(input.isUnit(0));
  EXPECT_EQ(input.GetCurve(0).GetKind(), 0);
  tag->Delete();
}

TEST_F(ZtICCLutTrafoTest, AOneEntryTableIsAGamma) {
  ZtICCLutTag* tag = Curves16({32768}, {0, 65535});
  ZtICCLutLinTrafo* input = tag->GetLutInputTrafo(0);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetCurve(0).GetKind(), 1);
  EXPECT_NEAR(Eval(*input, 0.25), std::pow(0.25, 32768 / 65535.0), 1e-12);
  input->Delete();
  tag->Delete();
}

// A two-point, three-input CLUT whose nodes are their own corners.
ZtICCLutTag* CornerCube(int outputs, int grid) {
  auto* tag = new ZtICCLutTag(ZtICCSig("mft2"), ZtICCSig("A2B0"));
  tag->NewLut16Data(3, outputs, 2, 2, grid);
  tag->InitLut(ZtSpace::RGB, ZtSpace::XYZ);
  return tag;
}

TEST_F(ZtICCLutTrafoTest, ChannelWisePropertyOfTheClut) {
  struct Case {
    const char* what;
    int outputs;
    int grid;
    bool nudge;
    bool expected;
  };
  const Case cases[] = {{"corners onto themselves", 3, 2, false, true},
                        {"one corner a step off", 3, 2, true, false},
                        {"three-point grid", 3, 3, false, false},
                        {"four outputs", 4, 2, false, false}};
  for (const Case& c : cases) {
    ZtICCLutTag* tag = CornerCube(c.outputs, c.grid);
    // The first input varies slowest, so node 5 (binary 101) is the corner (1, 0, 1). Its third
    // output is lowered by a single 16-bit step, which must already cost the CLUT the property:
    // there is no tolerance.
    if (c.nudge) tag->SetLutVector(5, ZtVector(3, 0, 1.0, 0.0, 1.0 - kStep));
    ZtICCLutLutTrafo* clut = tag->GetLutLutTrafo(1);
    EXPECT_EQ(clut->CalcChannelWiseProperty(3), c.expected) << c.what;
    EXPECT_EQ(std::string(clut->GetProperty(kZtTrafoPropChannelWise).c_str()), c.expected ? "1" : "")
        << c.what;
    clut->Delete();
    tag->Delete();
  }
}

TEST_F(ZtICCLutTrafoTest, MatrixStage) {
  auto* tag = new ZtICCLutTag(ZtICCSig("mft1"), ZtICCSig("A2B0"));
  tag->NewLut8Data(3, 3, 2);
  tag->InitLut(ZtSpace::XYZ, ZtSpace::Lab);
  EXPECT_EQ(tag->GetLutMatrixTrafo(), nullptr);
  // A unit matrix gives null, as identity curves do. Doubling one diagonal element makes a real
  // stage that is still channel-wise, since each output depends on one input.
  ZtMatrix diag(3, 3);
  diag.Unit();
  diag(0, 0) = 2;
  tag->FillMatrix(diag);
  ZtICCLutMatrixTrafo* matrix = tag->GetLutMatrixTrafo();
  ASSERT_NE(matrix, nullptr);
  EXPECT_FALSE(matrix->isUnit());
  EXPECT_EQ(std::string(matrix->GetProperty(kZtTrafoPropChannelWise).c_str()), "1");
  const ZtVector v = matrix->Transform(ZtVector(3, 0, 0.25, 0.5, 0.75));
  EXPECT_DOUBLE_EQ(v[0], 0.5);
  EXPECT_DOUBLE_EQ(v[2], 0.75);
  matrix->Delete();
  // An element off the diagonal mixes two channels, so the property becomes empty. The transform
  // is fetched anew after the matrix is refilled.
  diag(0, 1) = 0.5;
  tag->FillMatrix(diag);
  matrix = tag->GetLutMatrixTrafo();
  EXPECT_EQ(std::string(matrix->GetProperty(kZtTrafoPropChannelWise).c_str()), "");
  matrix->Delete();
  tag->Delete();
}

TEST_F(ZtICCLutTrafoTest, CurveSetsFromCurveTags) {
  auto* curv = new ZtICCCurveTag(ZtICCSig("rTRC"));
  // An empty curve stands for the identity, which is curve kind 0.
  curv->SetCurve(ZtVector(0), 0, 1);
  auto* para = new ZtICCParametricCurveTag(ZtICCSig("gTRC"));
  para->SetParams(0, ZtVector(1, 0, 2.0));
  auto* xyz = new ZtICCXYZTag(ZtICCSig("bXYZ"));
  ZtICCLinTrafo set;
  ZtArray<ZtICCTag*> tags(3);
  tags[0] = curv;
  tags[1] = para;
  tags[2] = xyz;
  // The XYZ tag is not a curve, so the call reports an error, yet the set is still built with
  // three channels: the two good curves are in place and the third stays the identity.
  EXPECT_ZT_ERROR(set.SetTags(tags), ZtErr::MissingICCTag);
  ASSERT_EQ(set.GetDim(), 3);
  EXPECT_EQ(set.GetCurve(0).GetKind(), 0);
  EXPECT_EQ(set.GetCurve(1).GetKind(), 32768);
  EXPECT_NEAR(set.GetCurve(1).Linearize(0.5), 0.25, 1e-6);
  EXPECT_EQ(set.GetCurve(2).GetKind(), 0);
  ZtArray<ZtICCTag*> withNull(1);
  withNull[0] = nullptr;
  EXPECT_ZT_ERROR(set.SetTags(withNull), ZtErr::MissingICCTag);
  curv->Delete();
  para->Delete();
  xyz->Delete();
}

TEST_F(ZtICCLutTrafoTest, AClutTransformKeepsItsTagAlive) {
  ZtICCLutTag* tag = CornerCube(3, 2);
  tag->SetLutVector(7, ZtVector(3, 0, 0.5, 0.5, 0.5));
  // Counted while the tag is alive and before the transform exists. At the end both are gone,
  // which leaves one object fewer than here.
  const int before = ZtObject::gCount;
  ZtICCLutLutTrafo* clut = tag->GetLutLutTrafo(0);
  // This gives up only the test's reference. The one left belongs to the transform, so the tag
  // lives until clut is deleted.
  tag->Delete();
  EXPECT_EQ(clut->GetTag()->RefCount(), 1);
  const ZtVector v = clut->Transform(ZtVector(3, 0, 1.0, 1.0, 1.0));
  EXPECT_NEAR(v[0], 0.5, kStep);
  // Later changes of the tag are seen.
  clut->GetTag()->SetLutVector(7, ZtVector(3, 0, 0.25, 0.25, 0.25));
  EXPECT_NEAR(clut->Transform(ZtVector(3, 0, 1.0, 1.0, 1.0))[0], 0.25, kStep);
  clut->Delete();
  EXPECT_EQ(ZtObject::gCount, before - 1);

  // A transform that was never given a tag can be constructed and destroyed, but its calls report
  // PtrInvalid.
  ZtICCLut16LutTrafo unset;
  EXPECT_ZT_ERROR(unset.Transform(ZtVector(3, 0, 0.5, 0.5, 0.5)), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(unset.GetLutVector(0), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(unset.GetProperty(kZtTrafoPropChannelWise), ZtErr::PtrInvalid);

  // A tag without table data still hands out a CLUT transform, which fails only when used; the
  // input and matrix getters fail at once.
  auto* empty = new ZtICCLutTag(ZtICCSig("mft2"), ZtICCSig("A2B0"));
  ZtICCLutLutTrafo* none = empty->GetLutLutTrafo(1);
  EXPECT_ZT_ERROR(none->Transform(ZtVector(3, 0, 0.5, 0.5, 0.5)), ZtErr::PtrInvalid);
  none->Delete();
  EXPECT_ZT_ERROR(empty->GetLutInputTrafo(0), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(empty->GetLutMatrixTrafo(), ZtErr::PtrInvalid);
  empty->Delete();
}

// Stage transforms the tables are filled from.
class PowerTrafo : public ZtTrafo {
 public:
  explicit PowerTrafo(double gamma) : mGamma(gamma) {}
  ZtVector Transform(const ZtVector& v) override {
    ZtVector out(v);
    for (int k = 0; k < out.GetDim(); ++k) out[k] = std::pow(v[k], mGamma);
    return out;
  }

 private:
  double mGamma;
};

// Three outputs that mix the inputs, within 0..1.
class MixTrafo : public ZtTrafo {
 public:
  explicit MixTrafo(int outputs) : mOutputs(outputs) {}
  ZtVector Transform(const ZtVector& v) override {
    double sum = 0;
    for (int k = 0; k < v.GetDim(); ++k) sum += v[k];
    // Half of each output is one input, chosen round-robin so that a single input can feed three
    // outputs; the other half is the mean scaled by (k + 1) / mOutputs. For input (1, 0, 0) and
    // three outputs, the first is 0.5 + 0.5 / 3 / 3 = 0.556. Neither half exceeds 0.5 for inputs
    // in 0..1, so no table value is clipped.
    ZtVector out(mOutputs);
    for (int k = 0; k < mOutputs; ++k)
      out[k] = 0.5 * v[k % v.GetDim()] + 0.5 * sum / v.GetDim() * (k + 1) / mOutputs;
    return out;
  }

 private:
  int mOutputs;
};

// A lut16 filled from transforms reads back, stage by stage, as those
// transforms, for the colour-type pairs whose rules undo one another.
TEST_F(ZtICCLutTrafoTest, ALut16FilledFromTransformsReadsBackAsThem) {
  struct Case {
    unsigned long src, dst;
    int inputs, outputs;
  };
  const Case cases[] = {{ZtSpace::RGB, ZtSpace::XYZ, 3, 3},
                        {ZtSpace::GRAY, ZtSpace::XYZ, 1, 3},
                        {ZtSpace::RGB, ZtSpace::Lab, 3, 3},
                        {ZtSpace::CMYK, ZtSpace::GRAY, 4, 1}};
  for (const Case& c : cases) {
    const std::string what =
        std::string(ZtColorType::GetName(c.src).c_str()) + " to " + ZtColorType::GetName(c.dst).c_str();
    auto* tag = new ZtICCLutTag(ZtICCSig("mft2"), ZtICCSig("A2B0"));
    // With 1024 entries the chords of x^2.2 stay within about 0.02 of a 16-bit step of the curve,
    // so rounding dominates the error.
    tag->NewLut16Data(c.inputs, c.outputs, 1024, 1024, 5);
    tag->InitLut(c.src, c.dst);
    PowerTrafo in(2.2), out(1.8);
    MixTrafo mix(c.outputs);
    // The fill calls take the same colour types as the getters below, so that the encoding applied
    // on writing is undone on reading.
    tag->FillInLut(&in, c.src, c.dst);
    tag->FillLutLut(&mix, nullptr);
    tag->FillOutLut(&out, c.src, c.dst);
    ZtICCLutLinTrafo* readIn = tag->GetLutInputTrafo(c.src);
    ZtICCLutLutTrafo* readLut = tag->GetLutLutTrafo(1);
    ZtICCLutLinTrafo* readOut = tag->GetLutOutputTrafo(c.dst);
    ASSERT_NE(readIn, nullptr) << what;
    ASSERT_NE(readOut, nullptr) << what;
    double worst = 0;
    // Apart from 0 and 1, these positions fall between table entries (k * 1023 / 100 is not
    // whole), so interpolation is tested too.
    for (int k = 0; k <= 100; ++k) {
      const double x = k / 100.0;
      ZtVector inV(c.inputs), outV(c.outputs);
      inV.Fill(x);
      outV.Fill(x);
      const ZtVector a = readIn->Transform(inV), b = in.Transform(inV);
      const ZtVector p = readOut->Transform(outV), q = out.Transform(outV);
      for (int j = 0; j < c.inputs; ++j) worst = std::max(worst, std::fabs(a[j] - b[j]));
      for (int j = 0; j < c.outputs; ++j) worst = std::max(worst, std::fabs(p[j] - q[j]));
    }
    // The CLUT is compared at its nodes: 5 for gray, 125 for RGB and 625 for CMYK. Rounding the
    // power keeps a result just below a whole number from dropping the last node.
    for (long node = 0; node < std::lround(std::pow(5, c.inputs)); ++node) {
      const ZtVector v = ZtGetGridVector(node, c.inputs, 5);
      const ZtVector a = readLut->Transform(v), b = mix.Transform(v);
      for (int j = 0; j < c.outputs; ++j) worst = std::max(worst, std::fabs(a[j] - b[j]));
    }
    EXPECT_LE(worst, 2 * kStep) << what;
    readIn->Delete();
    readLut->Delete();
    readOut->Delete();
    tag->Delete();
  }
}

}  // namespace zticcluttrafo_test
