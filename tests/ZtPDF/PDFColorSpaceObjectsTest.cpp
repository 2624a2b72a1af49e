// Colour-space objects: device names, ICCBased spaces from profiles, and
// DeviceN / Separation spaces whose sampled tint transforms are checked
// against lcms2's Lab of the same grid points.

#include <lcms2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileRec.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMixInkTrafo.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFTools.h"
#include "ZtTools/ZtReport.h"
#include "support/ZtLcmsNColorProfiles.h"
#include "support/ZtPDFTestKit.h"

namespace pdfcolorspaceobjects_test {
using zttest::N;
using zttest::Name;

// Builds colour spaces with PDFTools, reads the resulting objects back and compares names,
// dictionary entries and decoded sample bytes with expected ones. Profiles come from system files,
// whose absence skips the test, and from synthetic files that the Profiles singleton writes once
// for the whole program. Two routes lead to expected samples: SequenceTrafo feeds known colours
// into MakeDeviceN and records the points asked for, while LcmsSamples computes the same grid with
// lcms2 and turns it into bytes through ExpectedByte. WorstDifference then reduces two sample
// tables to one number for the tolerance checks. Refusal tests compare the document's object count
// before and after, so a refused call must leave nothing behind.
const char* const kColordSRGB = "/usr/share/color/icc/colord/sRGB.icc";
const char* const kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

bool Exists(const std::string& path) {
  return std::filesystem::exists(path);
}

// The profiles every test of the program shares.
class Profiles {
 public:
  // The function-local static is built at the first call and then kept, so the profiles are
  // written once, and not at all when no selected test asks for them. The result is const because
  // later tests rely on the same paths.
  static const Profiles& Get() {
    static Profiles profiles;
    return profiles;
  }
  // Paths of the written files, not their contents; tests hand them to Record or LcmsSamples,
  // which open them by name.
  std::string five, six, seven, sevenShortTable, link, linkOtherFirst, linkWithoutTable;

 private:
  Profiles() {
    // The five-colour profile below takes the first five of these seven names, so its colourants
    // are a prefix of the seven-colour set.
    std::vector<std::string> names(zttest::kInkNames, zttest::kInkNames + 7);
    five = zttest::WriteNColorProfile(mFolder.Path("five.icc"), 5, {names.begin(), names.begin() + 5});
    // Written without names, so the spaces made from it have to fall back to numbered channel
    // names.
    six = zttest::WriteNColorProfile(mFolder.Path("six.icc"), 6, {});
    seven = zttest::WriteNColorProfile(mFolder.Path("seven.icc"), 7, names);
    // Seven channels but three names: the fourth name cannot be found, which is the IndexError
    // case of the colorant table test.
    sevenShortTable =
        zttest::WriteNColorProfile(mFolder.Path("seven3.icc"), 7, {names.begin(), names.begin() + 3});
    link =
        zttest::WriteDeviceLink(mFolder.Path("link.icc"), {"Cyan", "Magenta", "Gelb", "Schwarz", "Orange"});
    // Differs from link in the first name alone, so a different mapping of the two can only come
    // from that name.
    linkOtherFirst = zttest::WriteDeviceLink(mFolder.Path("link2.icc"),
                                             {"Cyan 2", "Magenta", "Gelb", "Schwarz", "Orange"});
    linkWithoutTable = zttest::WriteDeviceLink(mFolder.Path("link3.icc"), {});
  }
  // Although declared after the strings, the folder is ready when the constructor body runs.
  // Moving the writes into initializers of the strings would use it before its construction.
  zttest::TempFolder mFolder;
};

// --- Helpers ------------------------------------------------------------------

class PDFColorSpaceObjectsTest : public zttest::PDFTest {};

// Makes a new record at each call, so nothing one MakeDeviceN or MakeICCBased call leaves in a
// record reaches the next check.
ZtICCProfileRec Record(const std::string& path) {
  return ZtICCProfileRec(ZtFileSpec(ZtString(path.c_str())));
}

// The sample bytes of a DeviceN space's tint transform.
std::vector<unsigned char> Samples(PDFObj space) {
  // A Separation or DeviceN array holds family, names, alternate space and tint transform in this
  // order, so index 3 is the function, here a stream of samples.
  const PDFObj function = space.ArrayGet(3);
  ZtStream* data = function.StreamOpenStream(PDFStreamOpenAsHeld);
  // Upper limit of what a test can compare. The largest table read here has nine inputs at 3
  // points each, 19683 x 3 = 59049 bytes; a table above 1 MiB would come back cut.
  std::vector<unsigned char> bytes(1 << 20);
  unsigned long got = 0;
  data->Read(bytes.data(), bytes.size(), &got);
  data->Delete();
  bytes.resize(got);
  return bytes;
}

// The text keeps the writer's spacing, a blank after the opening bracket and none before the
// closing one, so the expected strings must match it exactly.
std::string Text(PDFDocInterface* doc, PDFObj obj) {
  return zttest::Bytes(doc->Object2Text(obj));
}

// The byte of a value in min..max by its definition: t = (v - min) x 255 /
// (max - min), below 0 gives 0, from 254.5 on 255, else t rounded half up.
int ExpectedByte(double v, double min, double max) {
  const double t = (v - min) * 255 / (max - min);
  // Both limits are applied before rounding because callers cast the result to unsigned char. An
  // a* of 300 gives t = 428, which that cast would wrap to 172 instead of holding it at 255.
  if (t < 0) return 0;
  if (t >= 254.5) return 255;
  return static_cast<int>(t + 0.5);
}

// Returns the given Lab colours one per call, in the order of the samples.
class SequenceTrafo : public ZtTrafo {
 public:
  explicit SequenceTrafo(std::vector<ZtVector> colours) : mColours(std::move(colours)) {}
  // Records the input first, so size() - 1 is the index of the current call; with the order
  // swapped the first call would underflow. After the list is used up the first colour is returned
  // again, which makes a one-colour list a constant transform. The list must hold at least one
  // colour.
  ZtVector Transform(const ZtVector& v) override {
    inputs.push_back(v);
    return mColours[inputs.size() - 1 < mColours.size() ? inputs.size() - 1 : 0];
  }
  // Public so that a test can check which grid points were asked for, and in which order.
  std::vector<ZtVector> inputs;

 private:
  std::vector<ZtVector> mColours;
};

// --- Device names and ICCBased ------------------------------------------------

TEST_F(PDFColorSpaceObjectsTest, DeviceNamesForTheThreeDeviceTypesOnly) {
  EXPECT_TRUE(PDFTools::ColorSpace2Obj(ZtSpace::GRAY).IsName(N(PDFN::DeviceGray)));
  EXPECT_TRUE(PDFTools::ColorSpace2Obj(ZtSpace::RGB).IsName(N(PDFN::DeviceRGB)));
  EXPECT_TRUE(PDFTools::ColorSpace2Obj(ZtSpace::CMYK).IsName(N(PDFN::DeviceCMYK)));
  // These types have no PDF device name, and the answer is the null object, not an error. The 0
  // stands for a space without a colour type, as Obj2ColorSpace returns it.
  for (unsigned long type : {ZtSpace::Lab, ZtSpace::CMY, ZtSpace::MultiColor(6), 0ul}) {
    EXPECT_EQ(PDFTools::ColorSpace2Obj(type), PDFObj::Null) << type;
  }
}

TEST_F(PDFColorSpaceObjectsTest, ICCBasedSpacesOfDeviceProfilesOnly) {
  if (!Exists(kColordSRGB) || !Exists(kDefaultCMYK)) {
    ZT_SKIP_WITHOUT_TOOL() << "colord-data or libgs-common is missing";
  }
  PDFDoc* doc = NewDoc();
  ZtICCProfileRec srgb = Record(kColordSRGB);
  // The requested type must agree with the profile: an RGB profile asked for as CMYK gives null. A
  // type of 0, as in the next call, accepts the profile's own colour space.
  EXPECT_EQ(PDFTools::MakeICCBased(doc, srgb, ZtSpace::CMYK), PDFObj::Null);
  const PDFObj space = PDFTools::MakeICCBased(doc, srgb, 0);
  ASSERT_TRUE(space.IsReference());
  EXPECT_TRUE(space.ArrayGet(0).IsName(N(PDFN::ICCBased)));
  const PDFObj stream = space.ArrayGet(1);
  // PDF requires streams to be indirect objects, so the array must hold a reference here and not
  // the stream itself.
  EXPECT_TRUE(stream.IsReference());
  EXPECT_TRUE(stream.DictGet(N(PDFN::N)).IsInt(3));
  EXPECT_TRUE(stream.DictGet(N(PDFN::Alternate)).IsName(N(PDFN::DeviceRGB)));
  EXPECT_TRUE(stream.DictGet(N(PDFN::Filter)).IsName(N(PDFN::FlateDecode)));
  ZtICCProfileRec cmyk = Record(kDefaultCMYK);
  const PDFObj cmykSpace = PDFTools::MakeICCBased(doc, cmyk, ZtSpace::CMYK);
  EXPECT_TRUE(cmykSpace.ArrayGet(1).DictGet(N(PDFN::Alternate)).IsName(N(PDFN::DeviceCMYK)));

  // Refusals: a device link, a colour space without device name, no profile.
  const int objects = doc->GetObjectCount();
  ZtICCProfileRec link = Record(Profiles::Get().link);
  EXPECT_EQ(PDFTools::MakeICCBased(doc, link, 0), PDFObj::Null);
  // Six channels have no device space to serve as Alternate, so this profile is refused here,
  // while MakeDeviceN accepts the same one.
  ZtICCProfileRec six = Record(Profiles::Get().six);
  EXPECT_EQ(PDFTools::MakeICCBased(doc, six, 0), PDFObj::Null);
  ZtICCProfileRec none(nullptr, false);
  EXPECT_EQ(PDFTools::MakeICCBased(doc, none, 0), PDFObj::Null);
  // The count was taken after the successful calls, so equality shows that none of the three
  // refusals added an object.
  EXPECT_EQ(doc->GetObjectCount(), objects);
  // The record's profile keeps its one reference.
  ZtICCProfile* held = srgb.NewProfile();
  ZtICCProfileRec holding(held, true);
  PDFTools::MakeICCBased(doc, holding, 0);
  // Read while the record is still alive: a reference that MakeICCBased took and did not give back
  // would show as 2.
  EXPECT_EQ(held->RefCount(), 1);
}

// --- DeviceN from a transform -------------------------------------------------

TEST_F(PDFColorSpaceObjectsTest, LabSamplesFollowTheByteRule) {
  PDFDoc* doc = NewDoc();
  const std::vector<ZtVector> lab = {
      ZtVector(3, ZtSpace::Lab, 100.0, -128.0, 127.0), ZtVector(3, ZtSpace::Lab, 50.0, 0.0, -200.0),
      ZtVector(3, ZtSpace::Lab, -5.0, 300.0, 126.5),   ZtVector(3, ZtSpace::Lab, 254.5 / 255 * 100, 0, 0),
      ZtVector(3, ZtSpace::Lab, 99.8, 0, 0),
  };
  // One input with a grid of 5 gives five calls, so each colour becomes one triple of bytes in
  // list order.
  SequenceTrafo trafo(lab);
  const PDFObj space = PDFTools::MakeDeviceN(&trafo, ZtSpace::MultiColor(1), ZtSpace::Lab, doc,
                                             PDFObj::NewName(Name("Spot"), true), 5);
  // The colours sit on the edges of the rule. L 50 gives 127.5 and rounds up to 128; b* -200 falls
  // below the range and gives 0; a* 300 lies above it and gives 255; b* 126.5 gives exactly 254.5
  // and so 255; L 99.8 gives 254.49 and stays at 254.
  const std::vector<unsigned char> expected = {255, 0,   255, 128, 128, 0,   0,  255,
                                               255, 255, 128, 128, 254, 128, 128};
  EXPECT_EQ(Samples(space), expected);
  EXPECT_EQ(Text(doc, space.ArrayGet(2)).substr(0, 6), "[ /Lab");
  // With -128 to 127 spread over 255 steps, one byte is one unit of a* or b*, and neutral 0 falls
  // on byte 128 without rounding.
  EXPECT_EQ(Text(doc, space.ArrayGet(3).DictGet(N(PDFN::Range))), "[ 0 100 -128 127 -128 127]");
  EXPECT_EQ(Text(doc, space.ArrayGet(3).DictGet(N(PDFN::Domain))), "[ 0 1]");
  EXPECT_EQ(Text(doc, space.ArrayGet(3).DictGet(N(PDFN::Size))), "[ 5]");
  // The expected bytes come from the definition of the rule as well.
  EXPECT_EQ(ExpectedByte(50, 0, 100), 128);
  EXPECT_EQ(ExpectedByte(0, -128, 127), 128);
}

TEST_F(PDFColorSpaceObjectsTest, SeparationOnlyForOneInputWithASingleName) {
  PDFDoc* doc = NewDoc();
  // The form of the names decides the family: a bare name gives Separation, while a one-element
  // array with the same name, as used below, gives DeviceN. No transform is passed, so the samples
  // come from the default conversion.
  const PDFObj separation =
      PDFTools::MakeDeviceN(nullptr, ZtSpace::MultiColor(1), ZtSpace::RGB, doc, doc->Text2Object("/Spot"), 2);
  EXPECT_TRUE(separation.ArrayGet(0).IsName(N(PDFN::Separation)));
  EXPECT_TRUE(separation.ArrayGet(2).IsName(N(PDFN::DeviceRGB)));
  EXPECT_EQ(Text(doc, separation.ArrayGet(3).DictGet(N(PDFN::Range))), "[ 0 1 0 1 0 1]");
  const PDFObj deviceN = PDFTools::MakeDeviceN(nullptr, ZtSpace::MultiColor(1), ZtSpace::RGB, doc,
                                               doc->Text2Object("[/Spot]"), 2);
  EXPECT_TRUE(deviceN.ArrayGet(0).IsName(N(PDFN::DeviceN)));
  EXPECT_EQ(Text(doc, deviceN.ArrayGet(1)), "[ /Spot]");
  // Two grid points of three RGB bytes each.
  EXPECT_EQ(Samples(deviceN).size(), 6u);
}

TEST_F(PDFColorSpaceObjectsTest, DefaultGridShrinksFromTenInputsOn) {
  PDFDoc* doc = NewDoc();
  struct Case {
    int inputs;
    const char* size;
    size_t samples;
  };
  // Nine and ten inputs sit on either side of the change. Three points per input would mean 59049
  // grid points at ten inputs; two points give 1024.
  const Case cases[] = {
      {4, "[ 3 3 3 3]", 81},
      {9, "[ 3 3 3 3 3 3 3 3 3]", 19683},
      {10, "[ 2 2 2 2 2 2 2 2 2 2]", 1024},
  };
  for (const Case& c : cases) {
    const unsigned long type = ZtColorType::Dim2MultiColorSpace(c.inputs);
    // The grid argument 0 asks for the default size. One name is enough here, as the number of
    // dimensions follows from the colour type and not from the names.
    const PDFObj space = PDFTools::MakeDeviceN(nullptr, type, ZtSpace::Lab, doc, doc->Text2Object("[/A]"), 0);
    EXPECT_EQ(Text(doc, space.ArrayGet(3).DictGet(N(PDFN::Size))), c.size) << c.inputs;
    EXPECT_EQ(Samples(space).size(), c.samples * 3) << c.inputs;
  }
}

TEST_F(PDFColorSpaceObjectsTest, FirstInputVariesFastest) {
  PDFDoc* doc = NewDoc();
  // A constant colour will do, since this test looks at the recorded inputs and not at the
  // samples.
  SequenceTrafo trafo({ZtVector(3, ZtSpace::Lab, 50.0, 0.0, 0.0)});
  const unsigned long type = ZtSpace::MultiColor(2);
  PDFTools::MakeDeviceN(&trafo, type, ZtSpace::Lab, doc, doc->Text2Object("[/A /B]"), 3);
  ASSERT_EQ(trafo.inputs.size(), 9u);
  // Inputs arrive in the library's own units, and dividing by the range brings them to 0..1. The
  // minimum is not subtracted, so the expected values hold for types that start at 0.
  const double range = ZtColorType::GetMaxValue(type, 0) - ZtColorType::GetMinValue(type, 0);
  // The first input runs through 0, 0.5 and 1 before the second one moves. PDF sampled functions
  // are read in this order; with the inputs swapped the table would keep its length but give wrong
  // colours.
  const double expected[4][2] = {{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(trafo.inputs[i][0] / range, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(trafo.inputs[i][1] / range, expected[i][1], 1e-12) << i;
  }
  EXPECT_EQ(trafo.inputs[0].GetType(), type);
}

TEST_F(PDFColorSpaceObjectsTest, GridsBeyondSixteenMegabytesAreRefusedFirst) {
  PDFDoc* doc = NewDoc();
  const int objects = doc->GetObjectCount();
  const PDFObj names = PDFObj::NewName(Name("A"), true);
  // 100 points on each of four inputs are 10^8 points, or 300 million bytes of Lab samples.
  EXPECT_ZT_ERROR(PDFTools::MakeDeviceN(nullptr, ZtSpace::CMYK, ZtSpace::Lab, doc, names, 100),
                  ZtErr::ArgErr);
  // 65535 to the power of 15 exceeds 64 bits, so a size found by plain multiplication could wrap
  // to a small number and pass the limit.
  EXPECT_ZT_ERROR(PDFTools::MakeDeviceN(nullptr, ZtSpace::MultiColor(15), ZtSpace::Lab, doc, names, 65535),
                  ZtErr::ArgErr);
  EXPECT_ZT_ERROR(PDFTools::MakeDeviceN(nullptr, ZtSpace::CMYK, ZtSpace::Lab, doc, names, -3), ZtErr::ArgErr);
  // The refusals have to come before the first object is made, or a failed call would leave
  // orphans in the document.
  EXPECT_EQ(doc->GetObjectCount(), objects);
  // 16 MB itself is still made: 2^22 points of 4 bytes.
  EXPECT_NO_THROW(PDFTools::MakeDeviceN(nullptr, ZtSpace::MultiColor(11), ZtSpace::CMYK, doc, names, 4));
}

// --- DeviceN from profiles, against lcms2 --------------------------------------

// lcms2's relative colorimetric Lab of the grid points of a profile, as the
// bytes of the Lab range.
std::vector<unsigned char> LcmsSamples(const std::string& path, int inputs, cmsUInt32Number format,
                                       int grid) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  // Without optimization lcms2 evaluates the profile's own pipeline instead of a resampled table,
  // which would add its own error to the reference values. TYPE_Lab_DBL matches the layout of
  // cmsCIELab used for the output below.
  cmsHTRANSFORM transform =
      cmsCreateTransform(profile, format, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                         cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
  std::vector<unsigned char> bytes;
  // If no transform can be made the vector stays empty, and the caller's check for an empty result
  // reports it.
  if (transform) {
    long total = 1;
    for (int i = 0; i < inputs; ++i) total *= grid;
    for (long index = 0; index < total; ++index) {
      cmsUInt16Number in[15] = {};
      long rest = index;
      // Splits the index into digits of base grid, the first input being the lowest digit, as in
      // the PDF sample order. With grid 3, index 5 = 2 + 1 x 3 gives the digits 2, 1, 0, so the
      // inputs are 65535, 32768 and 0. The grid must have at least 2 points because grid - 1
      // divides.
      for (int k = 0; k < inputs; ++k) {
        in[k] = static_cast<cmsUInt16Number>(std::lround((rest % grid) * 65535.0 / (grid - 1)));
        rest /= grid;
      }
      cmsCIELab out;
      cmsDoTransform(transform, in, &out, 1);
      bytes.push_back(static_cast<unsigned char>(ExpectedByte(out.L, 0, 100)));
      bytes.push_back(static_cast<unsigned char>(ExpectedByte(out.a, -128, 127)));
      bytes.push_back(static_cast<unsigned char>(ExpectedByte(out.b, -128, 127)));
    }
    cmsDeleteTransform(transform);
  }
  cmsCloseProfile(lab);
  cmsCloseProfile(profile);
  return bytes;
}

// Different lengths start at 256, more than two bytes can differ, so no tolerance accepts them.
// Two empty tables give 0, which is why the lcms2 comparison first requires a non-empty reference.
int WorstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  int worst = a.size() == b.size() ? 0 : 256;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

TEST_F(PDFColorSpaceObjectsTest, ProfileSamplesMatchLcms2WithinOneByte) {
  // Silences lcms2's messages; a failed transform is noticed by its empty result instead. The
  // handler is global and stays set for later tests.
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  if (!Exists(kDefaultCMYK)) {
    ZT_SKIP_WITHOUT_TOOL() << kDefaultCMYK << " (libgs-common)";
  }
  struct Case {
    std::string path;
    unsigned long type;
    cmsUInt32Number format;
  };
  // lcms2 predefines the CMYK format; the five- and seven-channel ones are put together from
  // colour model, channel count and 2 bytes per channel, to match the 16-bit input array of
  // LcmsSamples.
  const Case cases[] = {
      {kDefaultCMYK, ZtSpace::CMYK, TYPE_CMYK_16},
      {Profiles::Get().five, ZtSpace::MultiColor(5), COLORSPACE_SH(PT_MCH5) | CHANNELS_SH(5) | BYTES_SH(2)},
      {Profiles::Get().seven, ZtSpace::MultiColor(7), COLORSPACE_SH(PT_MCH7) | CHANNELS_SH(7) | BYTES_SH(2)},
  };
  for (const Case& c : cases) {
    PDFDoc* doc = NewDoc();
    ZtICCProfileRec record = Record(c.path);
    const PDFObj space = PDFTools::MakeDeviceN(record, c.type, doc, nullptr);
    ASSERT_TRUE(space.IsReference()) << c.path;
    const int inputs = ZtColorType::GetDim(c.type);
    // The grid of 3 must equal the default MakeDeviceN uses for up to nine inputs, or the two
    // tables would differ in length.
    const std::vector<unsigned char> theirs = LcmsSamples(c.path, inputs, c.format, 3);
    ASSERT_FALSE(theirs.empty()) << c.path;
    EXPECT_LE(WorstDifference(Samples(space), theirs), 1) << c.path;
  }
}

TEST_F(PDFColorSpaceObjectsTest, ProfileNamesComeFromTheColorantTable) {
  PDFDoc* doc = NewDoc();
  ZtICCProfileRec seven = Record(Profiles::Get().seven);
  const PDFObj named = PDFTools::MakeDeviceN(seven, ZtSpace::MultiColor(7), doc, nullptr);
  EXPECT_EQ(Text(doc, named.ArrayGet(1)), "[ /Cyan /Magenta /Yellow /Black /Orange /Green /Violet]");
  EXPECT_EQ(Text(doc, named.ArrayGet(2)).substr(0, 6), "[ /Lab");

  ZtICCProfileRec six = Record(Profiles::Get().six);
  const PDFObj unnamed = PDFTools::MakeDeviceN(six, ZtSpace::MultiColor(6), doc, nullptr);
  // The fallback names contain a blank, which PDF writes inside a name as #20.
  EXPECT_EQ(Text(doc, unnamed.ArrayGet(1)),
            "[ /Channel#201 /Channel#202 /Channel#203 /Channel#204 /Channel#205 /Channel#206]");

  // The same six-colour profile asked for as CMY takes its names from the requested type, not from
  // the profile.
  ZtICCProfileRec cmy = Record(Profiles::Get().six);
  const PDFObj process = PDFTools::MakeDeviceN(cmy, ZtSpace::CMY, doc, nullptr);
  EXPECT_EQ(Text(doc, process.ArrayGet(1)), "[ /Cyan /Magenta /Yellow]");

  const int objects = doc->GetObjectCount();
  ZtICCProfileRec shortTable = Record(Profiles::Get().sevenShortTable);
  EXPECT_ZT_ERROR(PDFTools::MakeDeviceN(shortTable, ZtSpace::MultiColor(7), doc, nullptr), ZtErr::IndexError);
  // The missing name has to be noticed before the document is changed.
  EXPECT_EQ(doc->GetObjectCount(), objects);
  ZtICCProfileRec none(nullptr, false);
  EXPECT_EQ(PDFTools::MakeDeviceN(none, ZtSpace::MultiColor(6), doc, nullptr), PDFObj::Null);
}

// A link whose first four colourants are process colours (German names
// included) maps through the default conversion with the colourants' Lab
// values; any other first name through subtractive ink mixing; without a
// table the default conversion and a warning.
TEST_F(PDFColorSpaceObjectsTest, DeviceLinksChooseTheirMappingByColorantNames) {
  PDFDoc* doc = NewDoc();
  const unsigned long type = ZtSpace::MultiColor(5);
  // Lab of one ink at full strength with the others at 0. MixInks is told to expect seven amounts,
  // so the array has seven entries although five inks are used.
  auto labOf = [](int ink) {
    double amounts[7] = {};
    amounts[ink] = 1;
    const cmsCIELab lab = zttest::MixInks(amounts, 7);
    return ZtVector(3, ZtSpace::Lab, lab.L, lab.a, lab.b);
  };
  ZtDefaultColorTrafo conversion(type, ZtSpace::Lab);
  ZtSubstractiveInkTrafo mixing;
  // Both reference transforms get the same five colours in channel order, so their tables differ
  // by the mapping alone.
  for (int i = 0; i < 5; ++i) {
    conversion.SetMCColor(i, labOf(i));
    mixing.AddColor(labOf(i));
  }
  const PDFObj names = doc->Text2Object("[/A /B /C /D /E]");
  const std::vector<unsigned char> byConversion =
      Samples(PDFTools::MakeDeviceN(&conversion, type, ZtSpace::Lab, doc, names, 0));
  // The first space was already made with names, so the second one gets a copy.
  const std::vector<unsigned char> byMixing =
      Samples(PDFTools::MakeDeviceN(&mixing, type, ZtSpace::Lab, doc, names.Copy(true, false), 0));
  // The two mappings are far apart; within 2 bytes of one is that one: the
  // table stores the Lab values in 16 bits and its decoding moves a* and b*
  // by up to 0.75 (one byte is one unit of a* and b*).
  ASSERT_GT(WorstDifference(byConversion, byMixing), 10);

  ZtReport report;
  ZtICCProfileRec link = Record(Profiles::Get().link);
  const PDFObj process = PDFTools::MakeDeviceN(link, type, doc, &report);
  EXPECT_LE(WorstDifference(Samples(process), byConversion), 2);
  EXPECT_EQ(Text(doc, process.ArrayGet(1)), "[ /Cyan /Magenta /Gelb /Schwarz /Orange]");
  ZtICCProfileRec other = Record(Profiles::Get().linkOtherFirst);
  EXPECT_LE(WorstDifference(Samples(PDFTools::MakeDeviceN(other, type, doc, &report)), byMixing), 2);
  // Must be checked before the link without a table is used, since the report collects the events
  // of all calls. It also makes that link's warning number 0 below.
  EXPECT_EQ(report.GetEventCount("Warnings"), 0);

  ZtICCProfileRec bare = Record(Profiles::Get().linkWithoutTable);
  const PDFObj unnamed = PDFTools::MakeDeviceN(bare, type, doc, &report);
  EXPECT_EQ(Text(doc, unnamed.ArrayGet(1)).substr(0, 14), "[ /Channel#201");
  EXPECT_EQ(zttest::Bytes(report.GetEvent("Warnings", 0)), "DeviceN information not found.");
  // The report is optional: without one the warning has nowhere to go and the space is still made.
  EXPECT_NO_THROW(PDFTools::MakeDeviceN(bare, type, doc, nullptr));
}

}  // namespace pdfcolorspaceobjects_test
