// Device links sampled from transforms: a link of two of Debian's profiles
// beside lcms2's own link of the pair, read back by lcms2, transicc and our
// reader; the 'psid' records of the source profiles.

#include "ZtICC/ZtICCProfileLink.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtColorException.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCSequenceTag.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtTestKit.h"

namespace zticcprofilelink_test {

// Read from where Debian's icc-profiles-free installs them. The test using the two paths checks
// that both exist and skips otherwise, so a missing package does not count as a failure.
const char kSRGB[] = "/usr/share/color/icc/sRGB.icc";
const char kAdobe[] = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

// Ends an object's life through its own Delete() when the scope closes, also when an ASSERT
// returns early. A null pointer is allowed. Copying one would call Delete() twice on the same
// object, so each is built in place around a raw pointer.
template <class T>
struct Released {
  T* object;
  ~Released() {
    if (object) object->Delete();
  }
};

// The caller owns the returned profile; the tests here hand it straight to Released.
ZtICCProfile* ReadProfile(const std::string& path) {
  auto* profile = new ZtICCProfile();
  profile->ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
  return profile;
}

// sRGB to Adobe RGB through the two profiles, relative colorimetric.
ZtTrafoList* ProfileChain(ZtICCProfile& source, ZtICCProfile& destination) {
  // Both halves ask for intent 1, the ICC number of relative colorimetric, which is also what
  // linkicc gets below with "-t 1". The source half is asked for unsampled. The caller owns the
  // new list.
  return new ZtTrafoList(source.GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled), destination.GetPCS2DCSTrafo(1),
                         nullptr, nullptr, nullptr, nullptr, true);
}

// Nine levels per channel in steps of 1/8, the last channel fastest, on the 0..1 scale of lcms2's
// RGB doubles. Index 100 gives 100 / 81 = 1, 100 / 9 % 9 = 2 and 100 % 9 = 1, so (0.125, 0.25,
// 0.125).
std::vector<std::array<double, 3>> Samples() {
  std::vector<std::array<double, 3>> samples;
  for (int i = 0; i < 9 * 9 * 9; ++i) samples.push_back({(i / 81) / 8.0, (i / 9 % 9) / 8.0, (i % 9) / 8.0});
  return samples;
}

// Two links of the same pair, ours and linkicc's, are compared in Lab. Our file is then run
// through transicc and finally parsed again by our own reader, so the three parts depend on the
// one file written in the first block.
TEST(ZtICCProfileLinkTest, LinkOfTwoProfilesMatchesLinkicc) {
  if (!std::filesystem::exists(kSRGB) || !std::filesystem::exists(kAdobe))
    ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  zttest::TempFolder folder;
  const std::string ours = folder.Path("ours.icc"), peer = folder.Path("peer.icc");
  {
    // Locals go in reverse order: the link first, then the chain, then the two profiles the chain
    // was built from. Keep the declarations in this order.
    Released<ZtICCProfile> source{ReadProfile(kSRGB)}, destination{ReadProfile(kAdobe)};
    Released<ZtTrafoList> chain{ProfileChain(*source.object, *destination.object)};
    Released<ZtICCProfileLink> link{new ZtICCProfileLink()};
    // Tables of 256 entries on both sides of a 17-point grid; the grid size is read back at the
    // end of the test.
    link.object->Fill(*chain.object, 256, 256, 17, nullptr);
    link.object->AddDescriptionTag(ZtString("sRGB to Adobe RGB"), 0);
    // The middle argument is null because only two profiles take part; the reread tag must then
    // count 2 records, not 3.
    link.object->AddProfileSequenceIdentifierTag(source.object, nullptr, destination.object);
    EXPECT_EQ(link.object->GetDeviceClass(), ZtICCSig("link"));
    EXPECT_EQ(link.object->GetDCS(), ZtICCSig("RGB "));
    EXPECT_EQ(link.object->GetPCS(), ZtICCSig("RGB "));
    link.object->WriteFile(ZtFileSpec(zttest::Text(ours)), ZtICCProfileBasic::kFormatKeep, 0, true);
  }
  const zttest::ToolResult made = zttest::RunTool({"linkicc", "-t", "1", "-o", peer, kSRGB, kAdobe}, "", 60);
  // A tool that cannot be started is a skip, but one that runs and returns a non-zero code is a
  // failure.
  if (!made.started) ZT_SKIP_WITHOUT_TOOL() << "liblcms2-utils is not installed";
  ASSERT_EQ(made.exitCode, 0);

  cmsHPROFILE ourLink = cmsOpenProfileFromFile(ours.c_str(), "r");
  cmsHPROFILE peerLink = cmsOpenProfileFromFile(peer.c_str(), "r");
  cmsHPROFILE adobe = cmsOpenProfileFromFile(kAdobe, "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
  ASSERT_NE(ourLink, nullptr);
  ASSERT_NE(peerLink, nullptr);
  ASSERT_NE(adobe, nullptr);
  EXPECT_EQ(cmsGetDeviceClass(ourLink), cmsSigLinkClass);
  // Reading each tag makes lcms2 parse its contents, not just list its signature. The signature is
  // printed in hex so that a failing tag can be identified.
  for (cmsInt32Number i = 0; i < cmsGetTagCount(ourLink); ++i) {
    const cmsTagSignature signature = cmsGetTagSignature(ourLink, i);
    EXPECT_NE(cmsReadTag(ourLink, signature), nullptr) << std::hex << signature;
  }
  // The loop above would also pass if the tag were absent, so its presence is asked for by name.
  EXPECT_NE(cmsReadTag(ourLink, cmsSigProfileSequenceIdTag), nullptr);
  // A device link holds both ends of the conversion, hence no second profile. The perceptual
  // intent selects A2B0, the tag where the link keeps its table, whatever intent the link was made
  // with. Without optimisation lcms2 evaluates the link's own tables instead of a resampled copy.
  cmsHTRANSFORM throughOurs = cmsCreateTransform(ourLink, TYPE_RGB_DBL, nullptr, TYPE_RGB_DBL,
                                                 INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
  cmsHTRANSFORM throughPeer = cmsCreateTransform(peerLink, TYPE_RGB_DBL, nullptr, TYPE_RGB_DBL,
                                                 INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
  // Both links put out Adobe RGB values, so a single transform from that space to Lab serves both
  // and adds no difference of its own.
  cmsHTRANSFORM toLab = cmsCreateTransform(adobe, TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  ASSERT_NE(throughOurs, nullptr);
  ASSERT_NE(throughPeer, nullptr);
  ASSERT_NE(toLab, nullptr);
  double largest = 0;
  for (const auto& rgb : Samples()) {
    double a[3], b[3];
    cmsDoTransform(throughOurs, rgb.data(), a, 1);
    cmsDoTransform(throughPeer, rgb.data(), b, 1);
    cmsCIELab labA, labB;
    cmsDoTransform(toLab, a, &labA, 1);
    cmsDoTransform(toLab, b, &labB, 1);
    // The limit is on the worst sample, not the mean, so a local error in the grid cannot be
    // averaged away.
    largest = std::max(largest, cmsCIE2000DeltaE(&labA, &labB, 1, 1, 1));
  }
  std::printf("  our link against linkicc's, 9^3 samples, dE2000 largest %.4f (target <= 0.5)\n", largest);
  EXPECT_LE(largest, 0.5);

  // transicc reads our link and gives what lcms2's API gives.
  const zttest::ToolResult read = zttest::RunTool({"transicc", "-n", "-l", ours}, "128 64 32\n", 60);
  ASSERT_EQ(read.exitCode, 0);
  std::istringstream numbers(read.out);
  // If the output holds no number, g and b stay at -1, which lies outside the channel range, and
  // the comparisons below fail.
  double r = -1, g = -1, b = -1;
  numbers >> r >> g >> b;
  // The tool was given 0..255 values, while the API takes 0..1; 128 becomes 0.50196. The expected
  // results are scaled back by 255 for the comparison.
  const double in[3] = {128 / 255.0, 64 / 255.0, 32 / 255.0};
  double expected[3];
  cmsDoTransform(throughOurs, in, expected, 1);
  EXPECT_NEAR(r, expected[0] * 255, 0.05);
  EXPECT_NEAR(g, expected[1] * 255, 0.05);
  EXPECT_NEAR(b, expected[2] * 255, 0.05);

  // Released only here because throughOurs is still needed for the transicc comparison.
  cmsDeleteTransform(throughOurs);
  cmsDeleteTransform(throughPeer);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(ourLink);
  cmsCloseProfile(peerLink);
  cmsCloseProfile(adobe);
  cmsCloseProfile(lab);

  // Our reader gives back the table and the sequence.
  Released<ZtICCProfile> reread{ReadProfile(ours)};
  auto* table = ZtCastTo<ZtICCLutTag>(reread.object->GetTag(ZtICCSig("A2B0"), true));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetGridSize(), 17);
  auto* sequence = ZtCastTo<ZtICCSequenceIdentifierTag>(reread.object->GetTag(ZtICCSig("psid"), true));
  ASSERT_NE(sequence, nullptr);
  // One record each for the source and the destination; the null middle profile left none.
  EXPECT_EQ(sequence->GetProfileCount(), 2);
}

// The grid holds the transform at its nodes; the tables are the identity.
TEST(ZtICCProfileLinkTest, FillSamplesTheTransformAtTheNodes) {
  Released<ZtICCProfileLink> link{new ZtICCProfileLink()};
  ZtDefaultColorTrafo toLab(ZtSpace::RGB, ZtSpace::Lab);
  // Five points per channel put the nodes 255 / 4 = 63.75 apart, so 127.5 is an exact node and no
  // interpolation enters the comparison.
  link.object->Fill(toLab, 256, 256, 5, nullptr);
  EXPECT_EQ(link.object->GetPCS(), ZtICCSig("Lab "));
  auto* table = ZtCastTo<ZtICCLutTag>(link.object->GetTag(ZtICCSig("A2B0"), true));
  ASSERT_NE(table, nullptr);
  // Node (4, 2, 0) is RGB (255, 127.5, 0).
  const ZtVector expected = toLab.Transform(ZtVector(3, ZtSpace::RGB, 255.0, 127.5, 0.0));
  // Nodes are counted with the first channel slowest: 4 * 25 + 2 * 5 + 0 = 110.
  const ZtVector node = table->GetLutVector(4 * 25 + 2 * 5);
  // Table values are normalised to 0..1: L* is scaled by 100, and a* by 256 with an offset of 128,
  // so a neutral a* of 0 is stored as 0.5.
  EXPECT_NEAR(node[0] * 100, expected[0], 0.01);
  EXPECT_NEAR(node[1] * 256 - 128, expected[1], 0.01);
  // Entry i of a 256-entry identity table is i / 255, here about 0.302.
  EXPECT_NEAR(table->GetInTable(2)[77], 77 / 255.0, 1e-4);
  // A grid the table cannot hold: its "ZtArgErr", no tag.
  Released<ZtICCProfileLink> empty{new ZtICCProfileLink()};
  EXPECT_ZT_ERROR(empty.object->Fill(toLab, 256, 256, 1, nullptr), ZtErr::ArgErr);
  // A refused Fill must leave the link without tags, not with a half-built table.
  EXPECT_EQ(empty.object->GetTagCount(), 0);
}

TEST(ZtICCProfileLinkTest, SequenceIdentifierNamesOnlyExistingFiles) {
  zttest::TempFolder folder;
  const std::string existing = folder.Path("first.icc");
  // The content is no profile on purpose: the file only has to exist for its name to be recorded.
  zttest::WriteFile(existing, "not read, only named");
  Released<ZtICCProfileLink> link{new ZtICCProfileLink()};
  link.object->AddProfileSequenceIdentifierTagNames(zttest::Text(folder.Path("missing.icc")),
                                                    zttest::Text(existing), ZtString());
  auto* tag = ZtCastTo<ZtICCSequenceIdentifierTag>(link.object->GetTag(ZtICCSig("psid"), true));
  ASSERT_NE(tag, nullptr);
  // The missing first file is dropped, not kept as an empty record, so the existing one moves up
  // to index 0.
  ASSERT_EQ(tag->GetProfileCount(), 1);
  // The record carries the bare file name, without the folder.
  EXPECT_EQ(zttest::Bytes(tag->GetProfileDesc(0)->GetText()), "first.icc");

  // With nothing to name, no tag is added at all. This holds for file names and, two lines on, for
  // profile pointers that are all null.
  Released<ZtICCProfileLink> none{new ZtICCProfileLink()};
  none.object->AddProfileSequenceIdentifierTagNames(zttest::Text(folder.Path("a.icc")),
                                                    zttest::Text(folder.Path("b.icc")), ZtString());
  none.object->AddProfileSequenceIdentifierTag(nullptr, nullptr, nullptr);
  EXPECT_EQ(none.object->GetTagCount(), 0);
}

TEST(ZtICCProfileLinkTest, DeviceLinkFromATransformLinearisesOnlyBetweenEqualDeviceSpaces) {
  ZtDefaultColorTrafo rgbToRgb(ZtSpace::RGB, ZtSpace::RGB);
  ZtDefaultColorTrafo rgbToCmyk(ZtSpace::RGB, ZtSpace::CMYK);
  // Both settings run through the same checks, so asking for linearisation between RGB and CMYK
  // must neither fail nor alter the output tables.
  for (const bool linearize : {false, true}) {
    Released<ZtICCDeviceProfileLink> same{new ZtICCDeviceProfileLink()};
    same.object->Fill(rgbToRgb, 9, linearize, nullptr);
    auto* table = ZtCastTo<ZtICCLutTag>(same.object->GetTag(ZtICCSig("A2B0"), true));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetGridSize(), 9);
    EXPECT_EQ(same.object->GetDeviceClass(), ZtICCSig("link"));
    Released<ZtICCDeviceProfileLink> other{new ZtICCDeviceProfileLink()};
    other.object->Fill(rgbToCmyk, 9, linearize, nullptr);
    EXPECT_EQ(other.object->GetPCS(), ZtICCSig("CMYK"));
    auto* cmyk = ZtCastTo<ZtICCLutTag>(other.object->GetTag(ZtICCSig("A2B0"), true));
    ASSERT_NE(cmyk, nullptr);
    // One output channel per ink; the grid's input side is still RGB.
    EXPECT_EQ(cmyk->GetOutDim(), 4);
    // RGB to CMYK is not linearised: its output tables stay the identity.
    EXPECT_NEAR(cmyk->GetOutTable(0)[100], 100 / 255.0, 1e-4);
  }
}

// --- Device links from colour pairs -------------------------------------------------------

const char kDefaultCMYK[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// The nodes of an n-point grid of the type's range, one per column, the
// first channel slowest (the table's node order).
ZtMatrix GridColours(unsigned long type, int dim, int n, double top) {
  // The number of nodes is n to the power of dim: 125 for three channels at 5 points, 625 for
  // four.
  int count = 1;
  for (int i = 0; i < dim; ++i) count *= n;
  ZtMatrix m(dim, count, type);
  for (int col = 0; col < count; ++col) {
    int rest = col;
    for (int ch = dim - 1; ch >= 0; --ch) {
      // The column number is read as digits in base n, last channel first. For n = 5 and top =
      // 255, column 7 gives 7 % 5 = 2, so 127.5 in the last channel, then 1, so 63.75 in the
      // middle one, and 0 in the first. n must be at least 2 because of the division.
      m(ch, col) = top * (rest % n) / (n - 1);
      rest /= n;
    }
  }
  return m;
}

// Each column through lcms2 (the tests' adaptor).
ZtMatrix Through(zttest::LcmsTrafo& lcms, const ZtMatrix& colours) {
  // Dimension and colour type come from the transform's destination. Column i of the result
  // belongs to column i of the input, the pairing Fill relies on.
  ZtMatrix out(lcms.GetDstDim(0), colours.Width(), lcms.GetDstType(0));
  for (int i = 0; i < colours.Width(); ++i) out.SetColVector(i, lcms.Transform(colours.GetColVector(i)));
  return out;
}

TEST(ZtICCProfileLinkTest, DeviceLinkFromPairsRefusesUnequalCounts) {
  Released<ZtICCDeviceProfileLink> pairs{new ZtICCDeviceProfileLink()};
  ZtMatrix src(3, 2, ZtSpace::RGB), shorter(3, 1, ZtSpace::RGB);
  // Two sources against one destination: the counts must agree, and the refusal must come before a
  // tag is stored.
  EXPECT_ZT_ERROR(pairs.object->Fill(src, shorter, nullptr, 9, false, nullptr), ZtErr::ArgErr);
  EXPECT_EQ(pairs.object->GetTagCount(), 0);
}

// Pairs of lcms2's sRGB -> default_cmyk.icc; with the exception rules white
// is no ink and black and the grays are K alone, at the grid's nodes.
TEST(ZtICCProfileLinkTest, DeviceLinkFromPairsCarriesTheExceptionColours) {
  zttest::LcmsProfilePtr cmyk = zttest::OpenLcmsProfile(kDefaultCMYK);
  if (!cmyk) ZT_SKIP_WITHOUT_TOOL() << "libgs-common's default_cmyk.icc is needed";
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  zttest::LcmsTrafo lcms(srgb, cmyk.get(), INTENT_PERCEPTUAL, true);
  cmsCloseProfile(srgb);
  ASSERT_TRUE(lcms.Ready());
  // 125 pairs at 63.75 steps. The links below have 9 points at 31.875 steps, so every second node
  // along a channel falls on a pair and the others lie between pairs.
  const ZtMatrix src = GridColours(ZtSpace::RGB, 3, 5, 255);
  const ZtMatrix dst = Through(lcms, src);

  ZtColorException rules(ZtSpace::RGB, ZtSpace::CMYK);
  rules.SetExceptions(ZtColorException::ePureWhite | ZtColorException::ePureBlack |
                      ZtColorException::eIgnoreGray);
  Released<ZtICCDeviceProfileLink> plain{new ZtICCDeviceProfileLink()},
      excepted{new ZtICCDeviceProfileLink()};
  // The link without rules is the control: it shows that the black and gray results come from the
  // rules and not from the pairs.
  plain.object->Fill(src, dst, nullptr, 9, false, nullptr);
  excepted.object->Fill(src, dst, &rules, 9, false, nullptr);
  EXPECT_EQ(excepted.object->GetDeviceClass(), ZtICCSig("link"));
  EXPECT_EQ(excepted.object->GetDCS(), ZtICCSig("RGB "));
  EXPECT_EQ(excepted.object->GetPCS(), ZtICCSig("CMYK"));
  auto* table = ZtCastTo<ZtICCLutTag>(excepted.object->GetTag(ZtICCSig("A2B0"), true));
  auto* plainTable = ZtCastTo<ZtICCLutTag>(plain.object->GetTag(ZtICCSig("A2B0"), true));
  ASSERT_NE(table, nullptr);
  ASSERT_NE(plainTable, nullptr);
  EXPECT_EQ(table->GetGridSize(), 9);
  EXPECT_EQ(table->GetInDim(), 3);
  EXPECT_EQ(table->GetOutDim(), 4);
  // One step of a 16-bit table value, in percent of ink (about 0.0015), with a little room for
  // floating-point rounding.
  const double tol = 100.0 / 65535 + 1e-9;
  for (int i = 0; i < 9; ++i) {
    // Diagonal node i: RGB gray of i / 8, K alone.
    const ZtVector node = table->GetLutVector(i * 81 + i * 9 + i);
    // K falls linearly as the gray rises: 100 at black (i = 0), 75 at i = 2, 0 at white (i = 8).
    // Odd i have no pair of their own, so the rule has to hold between pairs too.
    const double k = 100 * (1 - i / 8.0);
    EXPECT_NEAR(node[0] * 100, 0, tol) << i;
    EXPECT_NEAR(node[1] * 100, 0, tol) << i;
    EXPECT_NEAR(node[2] * 100, 0, tol) << i;
    EXPECT_NEAR(node[3] * 100, k, tol) << i;
  }
  // Without the rules lcms2's black keeps its colour.
  EXPECT_GT(plainTable->GetLutVector(0)[0] * 100, 10);
  // Away from the grays the rules change nothing; a node on a pair holds
  // lcms2's colour.
  const int off = 8 * 81 + 4 * 9 + 2;  // RGB (255, 127.5, 63.75)
  // These are levels 4, 2 and 1 of the 5-level source grid, so the colour is one of the pairs and
  // lcms2's value can be expected directly.
  const ZtVector expected = lcms.Transform(ZtVector(3, ZtSpace::RGB, 255.0, 127.5, 63.75));
  for (int ch = 0; ch < 4; ++ch) {
    EXPECT_NEAR(table->GetLutVector(off)[ch], plainTable->GetLutVector(off)[ch], 1e-9) << ch;
    EXPECT_NEAR(table->GetLutVector(off)[ch] * 100, expected[ch], 0.01) << ch;
  }
}

// A CMYK -> Lab link from 625 pairs of default_cmyk.icc (lcms2, relative
// colorimetric) reproduces the pairs through lcms2's reading of the link.
TEST(ZtICCProfileLinkTest, DeviceLinkFromCMYKLabPairsReproducesThePatches) {
  zttest::LcmsProfilePtr cmyk = zttest::OpenLcmsProfile(kDefaultCMYK);
  if (!cmyk) ZT_SKIP_WITHOUT_TOOL() << "libgs-common's default_cmyk.icc is needed";
  cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
  zttest::LcmsTrafo lcms(cmyk.get(), lab, INTENT_RELATIVE_COLORIMETRIC, false);
  cmsCloseProfile(lab);
  ASSERT_TRUE(lcms.Ready());
  // Five levels of each ink, 0 to 100 percent in steps of 25.
  const ZtMatrix src = GridColours(ZtSpace::CMYK, 4, 5, 100);
  const ZtMatrix dst = Through(lcms, src);
  zttest::TempFolder folder;
  const std::string path = folder.Path("pairs.icc");
  {
    Released<ZtICCDeviceProfileLink> link{new ZtICCDeviceProfileLink()};
    link.object->Fill(src, dst, nullptr, 9, false, nullptr);
    link.object->AddDescriptionTag(ZtString("CMYK to Lab from pairs"), 0);
    link.object->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);
  }
  cmsHPROFILE ours = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(ours, nullptr);
  cmsHTRANSFORM through =
      cmsCreateTransform(ours, TYPE_CMYK_DBL, nullptr, TYPE_Lab_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
  ASSERT_NE(through, nullptr);
  // The pairs themselves, and colours between them (thirds of the range).
  const ZtMatrix between = GridColours(ZtSpace::CMYK, 4, 4, 100);
  const ZtMatrix betweenLab = Through(lcms, between);
  // First index: 0 for the pairs, 1 for the colours between them.
  double figures[2][2] = {{0, 0}, {0, 0}};  // mean, largest
  for (int set = 0; set < 2; ++set) {
    const ZtMatrix& device = set == 0 ? src : between;
    const ZtMatrix& reference = set == 0 ? dst : betweenLab;
    double sum = 0;
    for (int i = 0; i < device.Width(); ++i) {
      // lcms2's CMYK doubles are percentages, so unlike RGB the values go in unscaled.
      const double in[4] = {device(0, i), device(1, i), device(2, i), device(3, i)};
      cmsCIELab got, want{reference(0, i), reference(1, i), reference(2, i)};
      cmsDoTransform(through, in, &got, 1);
      const double d = cmsCIE2000DeltaE(&got, &want, 1, 1, 1);
      sum += d;
      figures[set][1] = std::max(figures[set][1], d);
    }
    figures[set][0] = sum / device.Width();
  }
  cmsDeleteTransform(through);
  cmsCloseProfile(ours);
  std::printf("  link from 625 CMYK/Lab pairs: dE2000 on the pairs mean %.4f (target <= 1), largest %.4f\n",
              figures[0][0], figures[0][1]);
  std::printf("  between the pairs (256 colours at thirds): dE2000 mean %.4f, largest %.4f\n", figures[1][0],
              figures[1][1]);
  // Only the means are held to a limit; the largest values are printed for information.
  EXPECT_LE(figures[0][0], 1.0);
  EXPECT_LE(figures[1][0], 0.5);
}

// A CMYK -> Lab link from the 1617 measured pairs of FOGRA39L (read by
// lcms2's CGATS parser) reproduces the patches through lcms2's reading of
// the link.
TEST(ZtICCProfileLinkTest, DeviceLinkFromFOGRA39PairsReproducesItsPatches) {
  const char kFogra39[] = "/usr/share/color/icc/FOGRA39L.ti3";
  // A missing file and one the parser rejects both end as a null handle and skip the test.
  cmsHANDLE it8 = std::filesystem::exists(kFogra39) ? cmsIT8LoadFromFile(nullptr, kFogra39) : nullptr;
  if (!it8) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free's FOGRA39L.ti3 is needed";
  // The order matters: entries 0 to 3 fill the source rows and 4 to 6 the destination rows.
  // Columns are looked up by name, so their order in the file does not.
  const char* const fields[] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "LAB_L", "LAB_A", "LAB_B"};
  int columns[7];
  for (int c = 0; c < 7; ++c) columns[c] = cmsIT8FindDataFormat(it8, fields[c]);
  const int sets = static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
  // The patch count is fixed so that the figures below keep describing the same data set.
  ASSERT_EQ(sets, 1617);
  ZtMatrix src(4, sets, ZtSpace::CMYK), dst(3, sets, ZtSpace::Lab);
  for (int row = 0; row < sets; ++row) {
    for (int c = 0; c < 4; ++c) src(c, row) = cmsIT8GetDataRowColDbl(it8, row, columns[c]);
    for (int c = 0; c < 3; ++c) dst(c, row) = cmsIT8GetDataRowColDbl(it8, row, columns[4 + c]);
  }
  // The values have been copied into the matrices, so the parser can go before the link is built.
  cmsIT8Free(it8);
  zttest::TempFolder folder;
  const std::string path = folder.Path("fogra39.icc");
  {
    Released<ZtICCDeviceProfileLink> link{new ZtICCDeviceProfileLink()};
    // A 17-point grid places nodes every 6.25 percent of ink, finer than the 9 points used for the
    // regular grid of pairs.
    link.object->Fill(src, dst, nullptr, 17, false, nullptr);
    link.object->AddDescriptionTag(ZtString("FOGRA39L CMYK to Lab"), 0);
    link.object->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);
  }
  cmsHPROFILE ours = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(ours, nullptr);
  cmsHTRANSFORM through =
      cmsCreateTransform(ours, TYPE_CMYK_DBL, nullptr, TYPE_Lab_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
  ASSERT_NE(through, nullptr);
  double sum = 0, largest = 0;
  for (int i = 0; i < sets; ++i) {
    const double in[4] = {src(0, i), src(1, i), src(2, i), src(3, i)};
    cmsCIELab got, want{dst(0, i), dst(1, i), dst(2, i)};
    cmsDoTransform(through, in, &got, 1);
    const double d = cmsCIE2000DeltaE(&got, &want, 1, 1, 1);
    sum += d;
    largest = std::max(largest, d);
  }
  cmsDeleteTransform(through);
  cmsCloseProfile(ours);
  const double mean = sum / sets;
  std::printf("  link from FOGRA39L's 1617 pairs: dE2000 mean %.4f (target <= 1), largest %.4f\n", mean, largest);
  EXPECT_LE(mean, 1.0);
}

// Pairs closer than 0.1 in the source are one sample with the mean of their
// destinations; linearising needs equal device spaces.
TEST(ZtICCProfileLinkTest, DeviceLinkFromPairsMergesNearSourcesAndLinearisesOnlyEqualSpaces) {
  ZtMatrix src = GridColours(ZtSpace::RGB, 3, 3, 255);
  // Destination equals source, an identity link, so a shift at the centre can only come from the
  // two extra pairs.
  ZtMatrix dst = src;
  ZtMatrix extraSrc(3, 2, ZtSpace::RGB), extraDst(3, 2, ZtSpace::RGB);
  // These lie 0.05 and 0.03 from the centre colour (127.5, 127.5, 127.5) and about 0.058 from each
  // other, so the three form one group whose destinations are 127.5, 100 and 110.
  extraSrc.SetColVector(0, ZtVector(3, ZtSpace::RGB, 127.55, 127.5, 127.5));
  extraSrc.SetColVector(1, ZtVector(3, ZtSpace::RGB, 127.5, 127.53, 127.5));
  extraDst.SetColVector(0, ZtVector(3, ZtSpace::RGB, 100.0, 100.0, 100.0));
  extraDst.SetColVector(1, ZtVector(3, ZtSpace::RGB, 110.0, 110.0, 110.0));
  // Both matrices are extended in the same order, which keeps each source column matched to its
  // destination.
  src = MergeColVectors(src, extraSrc);
  dst = MergeColVectors(dst, extraDst);
  Released<ZtICCDeviceProfileLink> merged{new ZtICCDeviceProfileLink()};
  merged.object->Fill(src, dst, nullptr, 3, false, nullptr);
  auto* table = ZtCastTo<ZtICCLutTag>(merged.object->GetTag(ZtICCSig("A2B0"), true));
  ASSERT_NE(table, nullptr);
  // The group's mean is the clipped one: without its smallest and largest
  // member of three, 110.
  EXPECT_NEAR(table->GetLutVector(13)[0] * 255, 110, 0.05);
  // Node 26 is white, the last of the 27, and has no near neighbours, so its pair passes through
  // unchanged. Node 13 = 9 + 3 + 1 above is the centre.
  EXPECT_NEAR(table->GetLutVector(26)[1] * 255, 255, 0.05);

  // RGB to RGB with a gamma of 2.2 between: the output tables take the
  // curve when linearising; RGB to CMYK keeps them the identity.
  const ZtMatrix ramp = GridColours(ZtSpace::RGB, 3, 5, 255);
  ZtMatrix gamma = ramp;
  // Ends stay fixed and the middle drops: 127.5 becomes 255 * 0.5^2.2, about 55.5.
  for (int i = 0; i < gamma.Width(); ++i)
    for (int ch = 0; ch < 3; ++ch) gamma(ch, i) = 255 * std::pow(ramp(ch, i) / 255, 2.2);
  const ZtMatrix cmyk = ZtColorConversionMatrix(ZtSpace::CMYK, ramp);
  for (const bool linearize : {false, true}) {
    Released<ZtICCDeviceProfileLink> same{new ZtICCDeviceProfileLink()};
    same.object->Fill(ramp, gamma, nullptr, 5, linearize, nullptr);
    auto* out = ZtCastTo<ZtICCLutTag>(same.object->GetTag(ZtICCSig("A2B0"), true));
    ASSERT_NE(out, nullptr);
    // Entry 128 of 256 is 0.502 in an identity table. Mid-range is where a gamma curve departs
    // clearly from it, while the end points would show nothing.
    const double mid = out->GetOutTable(0)[128];
    if (linearize)
      EXPECT_GT(std::fabs(mid - 128 / 255.0), 0.05);
    else
      EXPECT_NEAR(mid, 128 / 255.0, 1e-4);
    Released<ZtICCDeviceProfileLink> other{new ZtICCDeviceProfileLink()};
    other.object->Fill(ramp, cmyk, nullptr, 5, linearize, nullptr);
    auto* toCmyk = ZtCastTo<ZtICCLutTag>(other.object->GetTag(ZtICCSig("A2B0"), true));
    ASSERT_NE(toCmyk, nullptr);
    // The bound does not depend on linearize: between unequal device spaces the flag has no effect
    // on this table.
    EXPECT_NEAR(toCmyk->GetOutTable(0)[128], 128 / 255.0, 1e-4);
  }
}

}  // namespace zticcprofilelink_test
