/*
 * Checks a sampled-link transform against linear transforms whose results can be worked out by
 * hand. Affine plays the source, core and destination stages; a link samples them into its curves
 * and grid, and the tests compare converted colours, table entries or written bytes with
 * independently computed values. The tests share no link: they build their own, and a link has to
 * be set up before it converts, since an empty one raises an error. For the refusal and read tests
 * the grid or the whole written block serves as a fingerprint that shows whether a failed call
 * changed anything.
 */
#include "ZtGamut/ZtLinkGenericTrafo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafoList.h"
#include "fuzz/ZtLinkGenericFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztlinkgenerictrafo_test {

// out[k] = scale * in[k mod n] + offset; raises "ZtDivZero" on
// demand (failAbove: a value above it makes Transform raise).
class Affine : public ZtTrafo {
 public:
  Affine(int n, int m, unsigned long src, unsigned long dst, double scale = 1, double offset = 0)
      : mN(n), mM(m), mSrc(src), mDst(dst), mScale(scale), mOffset(offset) {}
  int GetSrcDim() const override { return mN; }
  int GetDstDim(int) const override { return mM; }
  unsigned long GetSrcType() const override { return mSrc; }
  unsigned long GetDstType(unsigned long) const override { return mDst; }
  ZtVector Transform(const ZtVector& v) override {
    ++calls;
    // Only the first channel is compared, and strictly: a value equal to failAbove still passes.
    if (v.GetDim() > 0 && v[0] > failAbove) ZT_THROW_DETAIL(ZtErr::DivZero, "too bright");
    ZtVector r(mM, mDst);
    // With no inputs this modulo would divide by zero, so the zero-input case among the bad
    // set-ups relies on Init refusing the transform before it samples it.
    for (int k = 0; k < mM; ++k) r[k] = mScale * v[k % mN] + mOffset;
    return r;
  }
  // The default lies far beyond the colour values used here, so an Affine raises only after a test
  // lowers it.
  double failAbove = 1e300;
  long calls = 0;

 private:
  int mN, mM;
  unsigned long mSrc, mDst;
  double mScale, mOffset;
};

ZtVector Rgb(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}
ZtVector Cmyk(double c, double m, double y, double k) {
  return ZtVector(4, ZtSpace::CMYK, c, m, y, k);
}

class ZtLinkGenericTrafoTest : public zttest::QuietTest {};

// RGB white through a 17-point link of an identity core with bounds 0..255
// comes back as white with 16-bit and with 8-bit codes.
TEST_F(ZtLinkGenericTrafoTest, WhiteThroughAnIdentityLink) {
  Affine identity(3, 3, ZtSpace::RGB, ZtSpace::RGB);
  ZtLinkGenericTrafo link;
  link.Init(nullptr, &identity, nullptr, Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(255, 255, 255),
            17, nullptr);
  EXPECT_EQ(link.GetLink().GetGridSize(), 17);
  for (int mode : {16, 8, 816}) {
    link.SetMatchMode(mode);
    const ZtVector white = link.Transform(Rgb(255, 255, 255));
    EXPECT_EQ(white.GetType(), ZtSpace::RGB) << mode;
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(white[k], 255.0) << "mode " << mode;
    // 51, 102 and 204 are one, two and four fifths of 255, so they fall on whole codes at 8 bits
    // (51) and at 16 bits (51 * 257 = 13107). That is why a tolerance of 0.01 can hold in the
    // 8-bit modes too.
    const ZtVector colour = link.Transform(Rgb(51, 102, 204));
    const double want[3] = {51, 102, 204};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(colour[k], want[k], 0.01) << "mode " << mode;
  }
  EXPECT_TRUE(link.CanMatch8());
  EXPECT_TRUE(link.CanMatch16());
  // The argument must make no difference to a link's output dimension.
  EXPECT_EQ(link.GetDstDim(5), link.GetDstDim(0));
  EXPECT_EQ(ZtCastTo<ZtLinkGenericTrafo>(static_cast<ZtTrafo*>(&link)), &link);
  EXPECT_STREQ(link.GetTypeName(), "ZtLinkGenericTrafo");
}

// The grid holds the core from the source bounds into the destination
// bounds; the curves hold the source and destination transforms.
TEST_F(ZtLinkGenericTrafoTest, TheStagesHoldTheirTransforms) {
  Affine src(3, 3, ZtSpace::RGB, ZtSpace::RGB, 0.5);
  Affine core(3, 4, ZtSpace::RGB, ZtSpace::CMYK, 100.0 / 255.0);
  // The offset lifts the top of this stage to 110, past the destination bound of 100. The colour
  // tested below stays clear of that end, with 49.2 as its largest result.
  Affine dst(4, 4, ZtSpace::CMYK, ZtSpace::CMYK, 1.0, 10.0);
  ZtLinkGenericTrafo link;
  link.Init(&src, &core, &dst, Rgb(0, 0, 0), Rgb(255, 255, 255), Cmyk(0, 0, 0, 0), Cmyk(100, 100, 100, 100),
            9, nullptr);
  EXPECT_EQ(link.GetSrcDim(), 3);
  EXPECT_EQ(link.GetDstDim(0), 4);
  EXPECT_EQ(link.GetSrcType(), ZtSpace::RGB);
  EXPECT_EQ(link.GetDstType(0), ZtSpace::CMYK);
  EXPECT_TRUE(link.GetLink().HasInLuts());
  EXPECT_TRUE(link.GetLink().HasOutLuts());
  // (200, 100, 40) -> halved -> * 100 / 255 -> + 10 (the last from input 0).
  const ZtVector out = link.Transform(Rgb(200, 100, 40));
  // In numbers: 200, 100, 40 become 100, 50, 20, then about 39.2, 19.6, 7.8, and finally 49.2,
  // 29.6, 17.8. Output 3 wraps round to input 0 and repeats 49.2.
  const double want[4] = {100 * 100 / 255.0 + 10, 50 * 100 / 255.0 + 10, 20 * 100 / 255.0 + 10,
                          100 * 100 / 255.0 + 10};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], want[k], 0.03) << k;
  EXPECT_EQ(out.GetType(), ZtSpace::CMYK);
}

TEST_F(ZtLinkGenericTrafoTest, MissingStages) {
  // Source and destination but no core: dimensions from the source, the grid
  // maps source codes to equal destination codes.
  Affine half(3, 3, ZtSpace::RGB, ZtSpace::RGB, 0.5);
  Affine same(3, 3, ZtSpace::RGB, ZtSpace::RGB);
  ZtLinkGenericTrafo noCore;
  noCore.Init(&half, nullptr, &same, Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(255, 255, 255), 17,
              nullptr);
  // The halving must be applied exactly once: 200 gives 100. A grid that did anything but pass
  // codes through would shift both results.
  const ZtVector v = noCore.Transform(Rgb(200, 100, 0));
  EXPECT_NEAR(v[0], 100, 0.1);
  EXPECT_NEAR(v[1], 50, 0.1);
  // Only a destination transform: dimensions and types from it; the input
  // curves are the identity copy, yet flagged as present.
  Affine toLab(3, 3, ZtSpace::Lab, ZtSpace::Lab);
  ZtLinkGenericTrafo onlyDst;
  const ZtVector labMin(3, ZtSpace::Lab, 0, -128, -128);
  const ZtVector labMax(3, ZtSpace::Lab, 100, 127, 127);
  onlyDst.Init(nullptr, nullptr, &toLab, labMin, labMax, labMin, labMax, 9, nullptr);
  EXPECT_EQ(onlyDst.GetSrcType(), ZtSpace::Lab);
  EXPECT_TRUE(onlyDst.GetLink().HasInLuts());
  std::vector<uint16_t> ramp(4096);
  // The identity curve has 4096 entries that spread 0..65535 with the fraction dropped: entry 1 is
  // 16 (from 16.004) and entry 4095 is exactly 65535. The comparison below covers the first 4096
  // table entries.
  for (int i = 0; i < 4096; ++i) ramp[i] = static_cast<uint16_t>(static_cast<long>(i) * 65535 / 4095);
  EXPECT_EQ(
      std::vector<uint16_t>(onlyDst.GetLink().InLuts().begin(), onlyDst.GetLink().InLuts().begin() + 4096),
      ramp);
}

// InitLink and BuildLink without a core keep the grid that SetLutOutValue
// and CalcLutValue put there.
TEST_F(ZtLinkGenericTrafoTest, GridPointsByHand) {
  ZtLinkGenericTrafo link;
  // The bounds come first because InitLink is given nothing but the number of grid points.
  link.InitColorBounds(ZtSpace::RGB, ZtSpace::RGB);
  link.InitLink(3);
  EXPECT_EQ(link.GetLink().GetGridSize(), 3);
  // One grid index per channel: last, middle and first of the three points.
  const int corner[3] = {2, 1, 0};
  const ZtVector in = link.GetLutInValue(corner);
  EXPECT_EQ(in.GetType(), ZtSpace::RGB);
  EXPECT_NEAR(in[0], 255.0, 1e-9);
  // The middle point sits at code 32768, not at half of 65535, so its value is about 127.502
  // instead of 127.5. The tolerance of 1e-9 tells the two apart.
  EXPECT_NEAR(in[1], 32768 / 65535.0 * 255.0, 1e-9);
  EXPECT_NEAR(in[2], 0.0, 1e-9);
  // Without a transform the node's own value, rescaled into the destination
  // bounds (here the same), lands in the grid.
  link.CalcLutValue(corner, nullptr);
  // One 16-bit code is 255 / 65535, about 0.0039, in these bounds. A tolerance of 0.003 therefore
  // leaves room for rounding to a code but not for being a whole code off.
  EXPECT_NEAR(link.GetLutOutValue(corner)[1], in[1], 0.003);
  Affine dim(3, 3, ZtSpace::RGB, ZtSpace::RGB, 0.25);
  link.CalcLutValue(corner, &dim);
  EXPECT_NEAR(link.GetLutOutValue(corner)[0], 63.75, 0.003);
  link.SetLutOutValue(corner, Rgb(10, 20, 30));
  EXPECT_NEAR(link.GetLutOutValue(corner)[2], 30, 0.003);
  // The two-component colour must be refused, and the check after BuildLink shows that the node
  // still holds 30 from the call before.
  EXPECT_ZT_ERROR(link.SetLutOutValue(corner, ZtVector(2, ZtSpace::RGB, 1.0, 2.0)), ZtErr::ArgErr);
  link.BuildLink(nullptr, nullptr, nullptr);
  EXPECT_NEAR(link.GetLutOutValue(corner)[2], 30, 0.003);
  EXPECT_FALSE(link.GetLink().HasInLuts());
  // 128 is code 32896, which is 128 codes beyond the node at 32768. The next node thus weighs only
  // about 0.4 percent, and the result stays close to the 10 stored at the corner.
  EXPECT_NEAR(link.Transform(Rgb(255, 128.0 * 255 / 255.0, 0))[0], 10, 0.5);
}

TEST_F(ZtLinkGenericTrafoTest, BadSetUpIsRefusedBeforeAnythingChanges) {
  Affine identity(3, 3, ZtSpace::RGB, ZtSpace::RGB);
  ZtLinkGenericTrafo link;
  link.Init(nullptr, &identity, nullptr, Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(255, 255, 255),
            5, nullptr);
  // A copy, not a reference: it has to keep the grid of the successful Init while the refused ones
  // below run on the same link.
  const std::vector<uint16_t> grid = link.GetLink().WordCLut();
  Affine cmyk(4, 3, ZtSpace::CMYK, ZtSpace::RGB);
  Affine none(0, 3, ZtSpace::RGB, ZtSpace::RGB);
  Affine noOut(3, 0, ZtSpace::RGB, ZtSpace::RGB);
  const ZtVector k4 = Cmyk(0, 0, 0, 0);
  const ZtVector k4max = Cmyk(100, 100, 100, 100);
  const ZtVector r0 = Rgb(0, 0, 0);
  const ZtVector r1 = Rgb(255, 255, 255);
  struct Case {
    ZtTrafo* core;
    const ZtVector *srcMin, *srcMax;
    unsigned long code;
  };
  const Case cases[] = {
      {nullptr, &r0, &r1, ZtErr::ArgErr},      // no transform at all
      {&none, &r0, &r1, ZtErr::DimMismatch},   // no inputs
      {&noOut, &r0, &r1, ZtErr::DimMismatch},  // no outputs
      {&cmyk, &r0, &r1, ZtErr::DimMismatch},   // bounds of 3 for a 4-channel core
      {&cmyk, &k4, &r1, ZtErr::DimMismatch},   // maximum of another size
      {&cmyk, &k4, &k4max, 0},                 // fits
  };
  for (const Case& c : cases) {
    // Code 0 marks the set-up that fits. Running it would turn the link into a four-input one, and
    // the CMYK colour after the loop would then no longer have a wrong dimension.
    if (c.code == 0) continue;
    EXPECT_ZT_ERROR(link.Init(nullptr, c.core, nullptr, *c.srcMin, *c.srcMax, r0, r1, 5, nullptr), c.code);
    EXPECT_EQ(link.GetSrcDim(), 3);
    EXPECT_EQ(link.GetLink().WordCLut(), grid);
  }
  EXPECT_ZT_ERROR(link.Transform(Cmyk(1, 2, 3, 4)), ZtErr::DimMismatch);
  ZtLinkGenericTrafo empty;
  // The missing set-up is reported even when there is nothing to convert: an empty colour here, a
  // count of zero pixels below.
  EXPECT_ZT_ERROR(empty.Transform(ZtVector()), ZtErr::PtrInvalid);
  unsigned char pixel[3] = {};
  EXPECT_ZT_ERROR(empty.Match8(0, pixel, pixel, 0, 0, nullptr), ZtErr::PtrInvalid);
}

// A transform that fails while sampled ends the build with 45 "err"; its code
// and text reach the debug output.
TEST_F(ZtLinkGenericTrafoTest, AFailingTransformEndsTheBuildWithErr45) {
  Affine core(3, 3, ZtSpace::RGB, ZtSpace::RGB);
  // Nine points over 0..255 lie about 31.9 apart, so the node near 191 still passes and the one
  // near 223 is the lowest that raises.
  core.failAbove = 200;
  ZtLinkGenericTrafo link;
  zttest::ScopedDebugLevel level(0);
  // The capture must exist before Init runs, because the text of the original error is written
  // while the link is being built and the caller receives only the replacement.
  zttest::DebugCapture capture;
  const ZtError error = zttest::ErrorOf([&] {
    link.Init(nullptr, &core, nullptr, Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(255, 255, 255), 9,
              nullptr);
  });
  EXPECT_EQ(error.GetErr(), 45u);
  EXPECT_STREQ(error.GetErrName(), "err");
  EXPECT_NE(capture.Text().find("too bright"), std::string::npos) << capture.Text();
  EXPECT_NE(capture.Text().find(std::to_string(ZtErr::DivZero)), std::string::npos) << capture.Text();
  // A null pointer to any procedure: 3.
  uint16_t w[4] = {};
  uint8_t b[4] = {};
  // The procedures report by return value, not by raising. The calls leave out the link, the input
  // or the output one at a time, with the other two pointers valid, so that each null check is
  // tested alone.
  EXPECT_EQ(ZtLinkGenericTrafo::SrcMatchProc(w, w, nullptr), 3u);
  EXPECT_EQ(ZtLinkGenericTrafo::SrcMatchProc816(nullptr, w, &link), 3u);
  EXPECT_EQ(ZtLinkGenericTrafo::LutMatchProc(w, nullptr, &link), 3u);
  EXPECT_EQ(ZtLinkGenericTrafo::DstMatchProc(nullptr, w, &link), 3u);
  EXPECT_EQ(ZtLinkGenericTrafo::DstMatchProc168(w, static_cast<uint8_t*>(nullptr), &link), 3u);
  (void)b;
}

// The one-transform form: a sampled-link transform on 33 points copied onto
// 17 keeps its curves and bounds and converts alike; any other transform is
// split into curves and core.
TEST_F(ZtLinkGenericTrafoTest, OneTransformForms) {
  Affine src(3, 3, ZtSpace::RGB, ZtSpace::RGB, 0.5);
  Affine core(3, 3, ZtSpace::RGB, ZtSpace::RGB, 1.0);
  Affine dst(3, 3, ZtSpace::RGB, ZtSpace::RGB, 1.5);
  ZtLinkGenericTrafo fine;
  fine.Init(&src, &core, &dst, Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(255, 255, 255), 33,
            nullptr);
  // Set before the copy is made, so that the check further down shows the mode travelling with it.
  fine.SetMatchMode(8);
  ZtLinkGenericTrafo coarse;
  coarse.Init(fine, 17, nullptr);
  EXPECT_EQ(coarse.GetLink().GetGridSize(), 17);
  EXPECT_EQ(coarse.GetLink().InLuts(), fine.GetLink().InLuts());
  EXPECT_EQ(coarse.GetLink().OutLuts(), fine.GetLink().OutLuts());
  EXPECT_EQ(coarse.GetMatchMode(), 8);
  EXPECT_EQ(coarse.GetSrcMax16()[0], 255.0);
  for (double x : {0.0, 37.0, 128.0, 255.0}) {
    // The core is linear, so halving the grid density adds almost no interpolation error. The
    // tolerance of 1.0 is one step of the 8-bit codes that both links use in this mode.
    EXPECT_NEAR(coarse.Transform(Rgb(x, x, x))[0], fine.Transform(Rgb(x, x, x))[0], 1.0) << x;
  }

  // The stages are stack objects, so the list must not delete them; the last argument is false
  // here and true where the links come from new.
  ZtTrafoList chain(&src, &core, &dst, nullptr, nullptr, nullptr, false);
  ZtLinkGenericTrafo split;
  split.Init(chain, 9, nullptr);
  EXPECT_EQ(split.GetLink().GetGridSize(), 9);
  EXPECT_EQ(split.GetSrcType(), ZtSpace::RGB);
  const ZtVector v = split.Transform(Rgb(100, 50, 200));
  // The split must still give the product of all three stages: 100 * 0.5 * 1.0 * 1.5 = 75.
  EXPECT_NEAR(v[0], 75, 0.5);
  EXPECT_NEAR(v[2], 150, 0.5);
}

// ZtTrafoList's 8-bit path runs through the links of a chain.
TEST_F(ZtLinkGenericTrafoTest, AChainMatchesEightBitPixelsThroughItsLinks) {
  Affine half(3, 3, ZtSpace::RGB, ZtSpace::RGB, 0.5);
  // After the halving, a factor of 1.9 keeps the result within the bounds: even 255 ends near 243,
  // so clipping at 255 cannot hide a difference.
  Affine twice(3, 3, ZtSpace::RGB, ZtSpace::RGB, 1.9);
  auto* first = new ZtLinkGenericTrafo();
  auto* second = new ZtLinkGenericTrafo();
  first->Init(nullptr, &half, nullptr, Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(255, 255, 255), 17,
              nullptr);
  second->Init(nullptr, &twice, nullptr, Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(255, 255, 255),
               17, nullptr);
  ZtTrafoList chain(first, second, nullptr, nullptr, nullptr, nullptr, true);
  ASSERT_TRUE(chain.CanMatch8());
  // Each input pixel has a fourth byte, 9, that the chain must step over; the 1 passed to Match8
  // is that extra byte. The output is packed in threes.
  unsigned char pixels[2 * 4] = {200, 100, 0, 9, 10, 20, 30, 9};
  unsigned char out[2 * 3] = {};
  chain.Match8(2, pixels, out, 1, 0, nullptr);
  unsigned char step[3], want[3];
  for (int p = 0; p < 2; ++p) {
    // The reference passes through 8-bit codes between the links, and the chain must equal it
    // exactly. Against real arithmetic only about one code can be asked: 10 becomes 5 and then
    // 9.5, which no 8-bit code holds.
    first->Match8(1, pixels + p * 4, step, 0, 0, nullptr);
    second->Match8(1, step, want, 0, 0, nullptr);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(out[p * 3 + k], want[k]);
      EXPECT_NEAR(out[p * 3 + k], std::min(255.0, pixels[p * 4 + k] * 0.5 * 1.9), 1.01);
    }
  }
}

// --- The transform block ---------------------------------------------------------

// What a transform or a link writes.
template <class T>
std::string BlockOf(const T& object) {
  // Works for the transform and for its inner link alike, which lets the tests find the link's
  // bytes inside the transform's block.
  return linkfuzz::Written(object);
}

TEST_F(ZtLinkGenericTrafoTest, TheTransformBlock) {
  Affine core(3, 3, ZtSpace::Lab, ZtSpace::Lab, 0.7);
  const ZtVector labMin(3, ZtSpace::Lab, 0, -128, -128);
  // The last bound has more than six decimals on purpose, so that the rounding in the written text
  // becomes visible.
  const ZtVector labMax(3, ZtSpace::Lab, 100, 127.5, 127.123456789);
  ZtLinkGenericTrafo link;
  link.Init(nullptr, &core, nullptr, labMin, labMax, labMin, labMax, 5, nullptr);
  const std::string block = BlockOf(link);
  const std::string linkBlock = BlockOf(link.GetLink());
  // The explicit length of 8 is needed: without it the string would end at the first zero byte and
  // the tag's last four bytes would go unchecked.
  ASSERT_EQ(block.substr(0, 8), std::string("BEGT\0\0\0\0", 8));
  EXPECT_EQ(block.substr(8, linkBlock.size()), linkBlock);
  const std::string minText =
      "DIM  3\nTYPE 1281450528\nBEGIN_DATA\n0.000000\t-128.000000\t-128.000000\t\nEND_DATA\n";
  const std::string maxText =
      "DIM  3\nTYPE 1281450528\nBEGIN_DATA\n100.000000\t127.500000\t127.123457\t\nEND_DATA\n";
  // The bounds follow the link as text: source minimum and maximum, then destination minimum and
  // maximum.
  EXPECT_EQ(block.substr(8 + linkBlock.size()),
            minText + maxText + minText + maxText + std::string("EEGT\0\0\0\0", 8));

  // Read back: the stored dimensions, types and six-decimal bounds; the
  // 8-bit bounds and match mode set before stay.
  ZtLinkGenericTrafo back;
  // RGB bounds and mode 816 differ from what the Lab link has, so the checks after Read can tell
  // kept values from replaced ones.
  back.InitColorBounds(ZtSpace::RGB, ZtSpace::RGB);
  back.SetMatchMode(816);
  ZtBuffer buffer(block.data(), block.size());
  back.Read(buffer);
  EXPECT_EQ(back.GetSrcType(), ZtSpace::Lab);
  EXPECT_EQ(back.GetDstDim(0), 3);
  EXPECT_EQ(back.GetSrcMax16()[2], 127.123457);
  EXPECT_EQ(back.GetSrcMax8().GetType(), ZtSpace::RGB);
  EXPECT_EQ(back.GetMatchMode(), 816);
  EXPECT_EQ(back.GetLink().WordCLut(), link.GetLink().WordCLut());
  // Rounding to six decimals happens only once: 127.123457 is written again as the same text, so a
  // second round trip changes no byte.
  EXPECT_EQ(BlockOf(back), block);

  // A file written and read back.
  zttest::TempFolder folder;
  const ZtFileSpec spec(zttest::Text(folder.Path("link.bin")));
  link.Write(spec);
  EXPECT_EQ(zttest::ReadFile(folder.Path("link.bin")), block);
  ZtLinkGenericTrafo fromFile;
  fromFile.Read(spec);
  EXPECT_EQ(BlockOf(fromFile), block);
  EXPECT_NE(zttest::ErrorCode([&] { fromFile.Read(ZtFileSpec(zttest::Text(folder.Path("missing.bin")))); }),
            0u);
}

// Damaged blocks: "ZtFormatErr", and the transform as it was.
TEST_F(ZtLinkGenericTrafoTest, DamagedTransformBlocksAreRefused) {
  Affine core(3, 3, ZtSpace::RGB, ZtSpace::RGB);
  ZtLinkGenericTrafo link;
  link.Init(nullptr, &core, nullptr, Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(255, 255, 255), 3,
            nullptr);
  const std::string good = BlockOf(link);
  // The 8 is the length of the start tag. Searching for "DIM" from here on keeps the replacement
  // out of the link's binary data.
  const size_t linkEnd = 8 + BlockOf(link.GetLink()).size();
  const size_t firstVector = good.find("DIM", linkEnd);
  std::string otherDim = good;
  otherDim.replace(firstVector, 6, "DIM  2");
  // Eleven characters are one value with its tab. The source minimum holds only zeros, so the
  // first match belongs to the source maximum.
  otherDim.replace(otherDim.find("255.000000\t", firstVector), 11, "");
  std::string noDim = good;
  noDim.replace(firstVector, 6, "DIM  0");
  struct Case {
    const char* what;
    // A std::string, since the blocks contain zero bytes and their length must be carried along.
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"start tag", "BEGX" + good.substr(4)},
      {"end tag", good.substr(0, good.size() - 8) + std::string("EEGU\0\0\0\0", 8)},
      {"cut in the link", good.substr(0, 400)},
      {"cut in the bounds", good.substr(0, linkEnd + 30)},
      {"cut before the end tag", good.substr(0, good.size() - 3)},
      {"bounds of another size", otherDim},
      {"bounds without values", noDim},
      {"damaged link", good.substr(0, 8) + "X" + good.substr(9)},
  };
  for (const Case& c : cases) {
    ZtLinkGenericTrafo target;
    // The target has 2 grid points while the blocks were written from a link with 3, so even a
    // partly adopted block would show in the comparison below.
    target.Init(nullptr, &core, nullptr, Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(255, 255, 255),
                2, nullptr);
    const std::string before = BlockOf(target);
    ZtBuffer buffer(c.bytes.data(), c.bytes.size());
    EXPECT_ZT_ERROR(target.Read(buffer), ZtErr::FormatErr) << c.what;
    EXPECT_EQ(BlockOf(target), before) << c.what;
  }
}

}  // namespace ztlinkgenerictrafo_test
