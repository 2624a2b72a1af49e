// The 3D-LUT simulation page: its menu and enable flag, the device link
// against lcms2's transform between the same profiles, the rewritten display
// profile (read by lcms2) with its embedded base and link, removal, and the
// cases that leave the file as it was.

#include "MCLib/MCGuide3DLUT.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "MCProfilePagesRig.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtICC/ZtICCMultiProcess.h"
#include "ZtICC/ZtICCProfileLink.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace mcguide3dlut_test {

using mcprofilepages_test::kAdobeRGB;
using mcprofilepages_test::kColordSRGB;
using mcprofilepages_test::kDefaultCMYK;

// Taking a reference to an array of five chars admits just four-letter signatures with their
// terminator; a string of another length, or a plain pointer, does not compile. Callers with a
// `const char*` or a string therefore copy it into a `char[5]` first.
cmsTagSignature Sig(const char (&s)[5]) {
  return static_cast<cmsTagSignature>(ZtICCSig(s));
}

// Reads in two calls: with no buffer lcms2 only returns the size, then the second call fills a
// vector of that size. A tag that is absent gives an empty vector, so two absent tags compare
// equal; where that matters, check that the tag exists first.
std::vector<uint8_t> RawTag(cmsHPROFILE profile, cmsTagSignature sig) {
  const cmsUInt32Number size = cmsReadRawTag(profile, sig, nullptr, 0);
  std::vector<uint8_t> bytes(size);
  if (size > 0) cmsReadRawTag(profile, sig, bytes.data(), size);
  return bytes;
}

// A profile open in lcms2, closed with its holder.
class Lcms {
 public:
  // Takes over the handle. A null one, as lcms2 returns when it cannot open a profile, is allowed:
  // the holder then tests false and closes nothing.
  explicit Lcms(cmsHPROFILE h) : mHandle(h) {}
  static Lcms File(const std::string& path) { return Lcms(cmsOpenProfileFromFile(path.c_str(), "r")); }
  // The profile embedded in a 'data' tag: behind the type and reserved
  // words, and the flag word where there is one.
  static Lcms Embedded(cmsHPROFILE outer, cmsTagSignature sig) {
    const std::vector<uint8_t> raw = RawTag(outer, sig);
    // An ICC header carries "acsp" at bytes 36 to 39, so a profile starting at 8 shows it at 44 to
    // 47 of the raw tag, and one starting at 12 at 48 to 51. The size test comes first, so that
    // the compared range lies within the bytes.
    for (size_t start : {size_t{8}, size_t{12}}) {
      if (raw.size() > start + 40 &&
          std::string(raw.begin() + start + 36, raw.begin() + start + 40) == "acsp") {
        // The bytes are local to this function. That is enough, because lcms2 copies a memory
        // block opened for reading.
        return Lcms(
            cmsOpenProfileFromMem(raw.data() + start, static_cast<cmsUInt32Number>(raw.size() - start)));
      }
    }
    // Neither start shows a profile header: the empty holder lets the caller's ASSERT_TRUE report
    // it.
    return Lcms(nullptr);
  }
  // The source gives up its handle, so that just one holder closes it. Declaring this constructor
  // also removes the implicit copy, which would close the same profile twice.
  Lcms(Lcms&& other) noexcept : mHandle(other.mHandle) { other.mHandle = nullptr; }
  ~Lcms() {
    if (mHandle) cmsCloseProfile(mHandle);
  }
  cmsHPROFILE Get() const { return mHandle; }
  explicit operator bool() const { return mHandle != nullptr; }

 private:
  cmsHPROFILE mHandle;
};

// The names come in the order of the file's tag directory, so a caller that wants to compare sets
// of tags has to sort them.
std::vector<std::string> TagNames(cmsHPROFILE h) {
  std::vector<std::string> names;
  for (cmsInt32Number i = 0; i < cmsGetTagCount(h); ++i) {
    const auto sig = static_cast<uint32_t>(cmsGetTagSignature(h, static_cast<cmsUInt32Number>(i)));
    // The signature is a big-endian number of four letters, taken apart from the highest byte
    // down: 0x64657363 gives 64, 65, 73, 63, which is "desc".
    names.push_back({static_cast<char>(sig >> 24), static_cast<char>(sig >> 16), static_cast<char>(sig >> 8),
                     static_cast<char>(sig)});
  }
  return names;
}

// The 'Info' record of a profile read by lcms2: a private signature, so
// its raw 'text' element (type, reserved word, ASCII).
ZtDataBase InfoOf(cmsHPROFILE h) {
  ZtDataBase db;
  const std::vector<uint8_t> raw = RawTag(h, Sig("Info"));
  // A record that is missing, too short or of another type gives an empty database. The tests read
  // it with defaults such as -1, which then fail their comparison.
  if (raw.size() < 8 || std::string(raw.begin(), raw.begin() + 4) != "text") return db;
  // The text ends at its first zero byte, or at the end of the tag if there is none, so the search
  // cannot run past the bytes.
  const std::string ascii(raw.begin() + 8, std::find(raw.begin() + 8, raw.end(), uint8_t{0}));
  db.ReadFromString(ZtString(ascii.c_str()));
  return db;
}

// What Compare returns: the average difference, which shows a general shift, and the largest one,
// which shows a single bad colour that the average would hide.
struct Differences {
  double mean = 0;
  double max = 0;
};

// ΔE2000 between two RGB-to-Lab evaluations over a 9 x 9 x 9 grid.
template <class A, class B>
Differences Compare(A first, B second) {
  // Each channel takes the nine values 0, 1/8 to 1, so 729 colours are evaluated, black, white and
  // the full primaries among them. Until the division at the end, `mean` holds the sum.
  Differences d;
  int n = 0;
  for (int r = 0; r < 9; ++r) {
    for (int g = 0; g < 9; ++g) {
      for (int b = 0; b < 9; ++b) {
        const double rgb[3] = {r / 8.0, g / 8.0, b / 8.0};
        const cmsCIELab one = first(rgb);
        const cmsCIELab two = second(rgb);
        // The three ones are the weights for lightness, chroma and hue, which leaves the formula
        // unweighted.
        const double e = cmsCIE2000DeltaE(&one, &two, 1, 1, 1);
        d.mean += e;
        d.max = std::max(d.max, e);
        ++n;
      }
    }
  }
  d.mean /= n;
  return d;
}

// One transform, deleted with its holder, evaluated on double RGB.
class Transform {
 public:
  // Owns the transform from here on. lcms2 returns null when it cannot build one, which the bool
  // conversion shows to the tests before they call Run.
  explicit Transform(cmsHTRANSFORM t) : mT(t) {}
  ~Transform() {
    if (mT) cmsDeleteTransform(mT);
  }
  // Two holders of one handle would delete it twice, so copying is ruled out; the comparisons pass
  // transforms by reference.
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  explicit operator bool() const { return mT != nullptr; }
  // Converts a single pixel, so `in` and `out` each need room for the three doubles of the formats
  // used here.
  void Run(const double* in, double* out) const { cmsDoTransform(mT, in, out, 1); }

 private:
  cmsHTRANSFORM mT;
};

// Each test starts with Adobe RGB as the display's profile, three profiles to simulate, mode 3 and
// a controller that reports 3D-LUT support. All this is set before the page is activated, and the
// messages of that activation are cleared, so that a test sees only those it causes itself.
class MCGuide3DLUTTest : public mcprofilepages_test::ProfilePagesRig {
 protected:
  MCGuide3DLUTTest() {
    UseDisplayProfile(kAdobeRGB);
    Register(kColordSRGB, "sRGB.icc");
    Register(kAdobeRGB, "AdobeRGB1998.icc");
    Register(kDefaultCMYK, "default_cmyk.icc");
    guide->SetMode(3);
    ConfigureNEC("Supports3DLUT", "1");
    page = &Add(new MCGuide3DLUT(*guide, guide->GetRefID()));
    page->Activate();
    mHost.ClearSent();
  }

  int EntryOf(const std::string& name) const {
    return page->GetProfileList().FindName(ZtString(name.c_str()));
  }
  // Selects as the user would, by a message carrying the entry's index in the page's list. Tests
  // that expect an error call ApplySelection directly instead.
  void Choose(const std::string& name) { Send(MC3DLUTActivate, EntryOf(name)); }
  // Reads the source profile, not the display's own file. Comparing it with Current() shows
  // whether a test changed the display's profile by even one byte.
  std::string Original() const { return zttest::ReadFile(kAdobeRGB); }
  std::string Current() const { return zttest::ReadFile(DisplayProfile()); }

  MCGuide3DLUT* page = nullptr;
};

TEST_F(MCGuide3DLUTTest, TheMenuListsNoneDisplaysAndPrinters) {
  // The fixture cleared the messages of the first activation, so the page is activated again to
  // send the menu anew.
  page->Activate();
  const std::vector<std::string> entries = TextsOf(MC3DLUTProfileEntry);
  ASSERT_GE(entries.size(), 7u);
  EXPECT_EQ(entries[0], "");  // cleared
  EXPECT_EQ(entries[1], "None");
  // The first message clears the menu and the last one carries the selection; what lies between is
  // the menu itself. The size check above keeps both ends of this range valid.
  const std::vector<std::string> listed(entries.begin() + 1, entries.end() - 1);
  const std::string separator = zttest::Bytes(ZtProfileList::SeparatorString());
  const std::vector<std::string> expected = {"None",     separator, "AdobeRGB1998.icc",
                                             "sRGB.icc", separator, "default_cmyk.icc"};
  EXPECT_EQ(listed, expected);
  // No simulation yet: an empty name and no selection.
  EXPECT_EQ(SentOf(MC3DLUTProfileEntry).back().data, -3);
  EXPECT_EQ(entries.back(), "");
  const std::vector<Message> profile = SentOf(MCInfoMonitorProfile);
  ASSERT_EQ(profile.size(), 2u);
  EXPECT_EQ(profile[0].text, "display.icc");
  EXPECT_EQ(profile[1].text, DisplayProfile());
}

TEST_F(MCGuide3DLUTTest, TheMenuIsEnabledOnlyInMode3WithANECTableThatOpens) {
  struct Case {
    int mode;
    const char* supports;
    const char* open;
    const char* expected;
  };
  // Only the first case meets all three conditions: mode 3, support reported and "Open" answering
  // 0. The next two each break one of the controller's conditions, and the last two only the mode.
  // An "Open" of 1 stands for a controller that fails to open.
  const std::vector<Case> cases = {
      {3, "1", "0", "1"}, {3, "0", "0", "0"}, {3, "1", "1", "0"}, {6, "1", "0", "0"}, {0, "1", "0", "0"}};
  for (const Case& c : cases) {
    guide->SetMode(c.mode);
    ConfigureNEC("Supports3DLUT", c.supports);
    ConfigureNEC("Open", c.open);
    mHost.ClearSent();
    page->UpdateUI();
    const std::vector<Message> enable = SentOf(ZtEnableControl);
    ASSERT_EQ(enable.size(), 1u);
    // The message names the control by its command in `data` and carries the flag as text, "1" or
    // "0".
    EXPECT_EQ(enable[0].data, MC3DLUTActivate);
    EXPECT_EQ(enable[0].text, c.expected) << c.mode << " " << c.supports << " " << c.open;
  }
}

TEST_F(MCGuide3DLUTTest, ADisplaySimulationAgreesWithLcms2AndRewritesTheProfile) {
  Choose("sRGB.icc");
  const std::vector<std::string> calls = NECCalls();
  // Checked with ASSERT, because the size is unsigned: with fewer than three calls the
  // subtractions below would wrap round to a huge index.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[calls.size() - 3], "Open 0 0");
  EXPECT_EQ(calls[calls.size() - 2], "SetEmulation transform");
  EXPECT_EQ(calls.back(), "Close");
  const std::vector<Message> progress = SentOf(MC3DLUTProgress);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().data, 1000);
  EXPECT_EQ(progress.back().target, guide->GetRefID());

  const Lcms rewritten = Lcms::File(DisplayProfile());
  ASSERT_TRUE(rewritten);
  ASSERT_TRUE(cmsIsTag(rewritten.Get(), Sig("Pbas")));
  ASSERT_TRUE(cmsIsTag(rewritten.Get(), Sig("P3Dm")));
  const Lcms base = Lcms::Embedded(rewritten.Get(), Sig("Pbas"));
  const Lcms link = Lcms::Embedded(rewritten.Get(), Sig("P3Dm"));
  ASSERT_TRUE(base);
  ASSERT_TRUE(link);

  // The base: the display's profile reduced to the 19 tags ('chrm',
  // 'chad', 'meta' and 'dmdd' go), each tag's bytes as they were.
  const Lcms original = Lcms::File(kAdobeRGB);
  const std::vector<std::string> kept = {"desc", "cprt", "wtpt", "rXYZ", "gXYZ",
                                         "bXYZ", "rTRC", "gTRC", "bTRC"};
  std::vector<std::string> baseTags = TagNames(base.Get());
  // Both lists are sorted before comparing, since the order of the tags in the file is not what is
  // tested, only which ones are there.
  std::sort(baseTags.begin(), baseTags.end());
  std::vector<std::string> sortedKept = kept;
  std::sort(sortedKept.begin(), sortedKept.end());
  EXPECT_EQ(baseTags, sortedKept);
  for (const std::string& tag : kept) {
    const char sig[5] = {tag[0], tag[1], tag[2], tag[3], 0};
    EXPECT_EQ(RawTag(base.Get(), Sig(sig)), RawTag(original.Get(), Sig(sig))) << tag;
  }

  // The link's record.
  EXPECT_EQ(cmsGetDeviceClass(link.Get()), cmsSigLinkClass);
  const ZtDataBase info = InfoOf(link.Get());
  // Mode 1 belongs to a display profile as the simulated one; the printer profile in the next test
  // gives 0.
  EXPECT_EQ(info.GetInt("3DLUT-Mode", -1), 1);
  EXPECT_EQ(zttest::Bytes(info.GetString("3DLUT-Profile", "")), "sRGB.icc");
  // Reads the name a second way, through the program's own reader and from the whole display
  // profile, where the lines above took it from the link alone.
  EXPECT_EQ(zttest::Bytes(MCGuide3DLUT::GetSimProfileName([&] {
              ZtICCProfileMntr p;
              p.ReadFile(ZtFileSpec(zttest::Text(DisplayProfile())), ZtICCProfileBasic::kReadAll);
              return p;
            }())),
            "sRGB.icc");

  // The link against lcms2's sRGB-to-display transform, both judged as
  // colours of the display.
  const Lcms srgb = Lcms::File(kColordSRGB);
  const Lcms adobe = Lcms::File(kAdobeRGB);
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  // A device link already leads from RGB to RGB, so it takes no second profile. The flag keeps
  // lcms2 from replacing the steps by an optimised approximation, whose own error would be counted
  // in the comparison.
  const Transform ours(cmsCreateTransform(link.Get(), TYPE_RGB_DBL, nullptr, TYPE_RGB_DBL, INTENT_PERCEPTUAL,
                                          cmsFLAGS_NOOPTIMIZE));
  const Transform peer(cmsCreateTransform(srgb.Get(), TYPE_RGB_DBL, adobe.Get(), TYPE_RGB_DBL,
                                          INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE));
  const Transform toLab(cmsCreateTransform(adobe.Get(), TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
  ASSERT_TRUE(ours && peer && toLab);
  // Turns a transform from RGB to RGB into the RGB-to-Lab function that Compare takes. The result
  // holds references, so both transforms must outlive it, as they do here.
  auto through = [&](const Transform& t) {
    return [&t, &toLab](const double* rgb) {
      double out[3];
      t.Run(rgb, out);
      // Transforms on doubles can give values slightly outside 0 to 1, which a display cannot
      // show. Both sides are limited alike before they are judged as colours.
      for (double& v : out) v = std::clamp(v, 0.0, 1.0);
      cmsCIELab result;
      // cmsCIELab is three doubles in a row, L, a and b, so the address of L serves as the output
      // array.
      toLab.Run(out, &result.L);
      return result;
    };
  };
  const Differences linkDiff = Compare(through(ours), through(peer));
  std::printf("link against lcms2: mean %.3f, max %.3f (targets 0.5, 1.5)\n", linkDiff.mean, linkDiff.max);
  EXPECT_LE(linkDiff.mean, 0.5);
  EXPECT_LE(linkDiff.max, 1.5);

  // A2B1 of the rewritten profile: the link, then the base.
  cmsHPROFILE chain[3] = {link.Get(), base.Get(), lab};
  const Transform linkThenBase(cmsCreateMultiprofileTransform(
      chain, 3, TYPE_RGB_DBL, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
  // Relative colorimetric is the intent for which lcms2 reads A2B1; another intent here would test
  // a different table.
  const Transform a2b1(cmsCreateTransform(rewritten.Get(), TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                          INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
  ASSERT_TRUE(linkThenBase && a2b1);
  auto lab_of = [](const Transform& t) {
    return [&t](const double* rgb) {
      cmsCIELab result;
      t.Run(rgb, &result.L);
      return result;
    };
  };
  const Differences tableDiff = Compare(lab_of(a2b1), lab_of(linkThenBase));
  std::printf("A2B1 against link then base: mean %.3f, max %.3f (targets 0.5, 1.5)\n", tableDiff.mean,
              tableDiff.max);
  EXPECT_LE(tableDiff.mean, 0.5);
  EXPECT_LE(tableDiff.max, 1.5);
  // The transforms made with this profile need it no longer: lcms2 lets profiles be closed once a
  // transform has been built.
  cmsCloseProfile(lab);

  // The tables and the colorants of the base in the rewritten profile.
  for (const char* tag : {"A2B0", "A2B1", "A2B2", "bkpt"}) {
    const char sig[5] = {tag[0], tag[1], tag[2], tag[3], 0};
    EXPECT_TRUE(cmsIsTag(rewritten.Get(), Sig(sig))) << tag;
  }
  EXPECT_EQ(RawTag(rewritten.Get(), Sig("rXYZ")), RawTag(original.Get(), Sig("rXYZ")));

  // Activating again selects the simulated entry.
  mHost.ClearSent();
  page->Activate();
  const std::vector<Message> entries = SentOf(MC3DLUTProfileEntry);
  ASSERT_GE(entries.size(), 2u);
  // With a simulation, the last two messages differ from those of a fresh page: the name comes
  // with data -3, then the index of its entry with empty text.
  EXPECT_EQ(entries[entries.size() - 2].data, -3);
  EXPECT_EQ(entries[entries.size() - 2].text, "sRGB.icc");
  EXPECT_EQ(entries.back().data, EntryOf("sRGB.icc"));
  EXPECT_EQ(entries.back().text, "");
}

TEST_F(MCGuide3DLUTTest, ASecondSimulationStartsFromTheBaseAndRemovalRestoresIt) {
  Choose("sRGB.icc");
  const Lcms first = Lcms::File(DisplayProfile());
  // Copied out now, because the next selection rewrites the file and this base is what the later
  // files are compared with.
  const std::vector<uint8_t> firstBase = RawTag(first.Get(), Sig("Pbas"));

  // A printer simulation: mode 0, from the embedded base.
  Choose("default_cmyk.icc");
  {
    const Lcms second = Lcms::File(DisplayProfile());
    // The same bytes as after the first simulation show that the original display profile is
    // carried along, not a profile that already simulates sRGB.
    EXPECT_EQ(RawTag(second.Get(), Sig("Pbas")), firstBase);
    const Lcms link = Lcms::Embedded(second.Get(), Sig("P3Dm"));
    ASSERT_TRUE(link);
    const ZtDataBase info = InfoOf(link.Get());
    EXPECT_EQ(info.GetInt("3DLUT-Mode", -1), 0);
    EXPECT_EQ(zttest::Bytes(info.GetString("3DLUT-Profile", "")), "default_cmyk.icc");

    // Its A2B1 is this link then the base, not the earlier simulation.
    const Lcms base = Lcms::Embedded(second.Get(), Sig("Pbas"));
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHPROFILE chain[3] = {link.Get(), base.Get(), lab};
    // The expected colours are built from the link and base embedded in this very file, so a table
    // still holding the sRGB simulation would show up as a large difference.
    const Transform expected(cmsCreateMultiprofileTransform(
        chain, 3, TYPE_RGB_DBL, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
    const Transform a2b1(cmsCreateTransform(second.Get(), TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
    ASSERT_TRUE(expected && a2b1);
    auto lab_of = [](const Transform& t) {
      return [&t](const double* rgb) {
        cmsCIELab result;
        t.Run(rgb, &result.L);
        return result;
      };
    };
    const Differences d = Compare(lab_of(a2b1), lab_of(expected));
    std::printf("printer simulation A2B1 against link then base: mean %.3f, max %.3f\n", d.mean, d.max);
    EXPECT_LE(d.mean, 0.5);
    EXPECT_LE(d.max, 1.5);
    cmsCloseProfile(lab);
  }

  // Removal: the base's tags back, the tables it lacks gone (it has no
  // 'A2B0' … 'A2B2' and no 'bkpt'), the link gone, the base kept.
  Choose("None");
  EXPECT_EQ(NECCalls().back(), "Close");
  // Removal goes to the controller too, and the emulation is switched off before the connection is
  // closed.
  EXPECT_EQ(NECCalls()[NECCalls().size() - 2], "SetEmulation none");
  const Lcms removed = Lcms::File(DisplayProfile());
  const Lcms original = Lcms::File(kAdobeRGB);
  for (const char* tag : {"wtpt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"}) {
    const char sig[5] = {tag[0], tag[1], tag[2], tag[3], 0};
    EXPECT_EQ(RawTag(removed.Get(), Sig(sig)), RawTag(original.Get(), Sig(sig))) << tag;
  }
  for (const char* tag : {"A2B0", "A2B1", "A2B2", "bkpt", "P3Dm", "B2A0"}) {
    const char sig[5] = {tag[0], tag[1], tag[2], tag[3], 0};
    EXPECT_FALSE(cmsIsTag(removed.Get(), Sig(sig))) << tag;
  }
  // The base stays embedded after removal, byte for byte.
  EXPECT_EQ(RawTag(removed.Get(), Sig("Pbas")), firstBase);
  ZtICCProfileMntr read;
  read.ReadFile(ZtFileSpec(zttest::Text(DisplayProfile())), ZtICCProfileBasic::kReadAll);
  // The name is empty once the link is gone.
  EXPECT_EQ(zttest::Bytes(MCGuide3DLUT::GetSimProfileName(read)), "");
}

// A display profile whose table has a float twin ('D2B1', which lcms2 takes
// before 'A2B1', as our reader does; version 4.3, the first that defines
// it): the base's twin never stays to hide a simulation's table, and
// removal gives the twin back with the base's tables.
TEST_F(MCGuide3DLUTTest, TheFloatTwinOfATableGoesWithItsTableAndComesBack) {
  {
    ZtICCProfileMntr twinned;
    twinned.ReadFile(ZtFileSpec(zttest::Text(kAdobeRGB)), ZtICCProfileBasic::kReadAll);
    twinned.Header()->version = ZtICCProfileBasic::kVersion43;
    const ZtVector curves[3] = {ZtVector(2, 0, 0.0, 1.0), ZtVector(2, 0, 0.0, 1.0), ZtVector(2, 0, 0.0, 1.0)};
    std::vector<float> nodes;
    // Two grid points per channel make 8 nodes of three values. Bit 2 - c of k selects the end for
    // channel c, so the first channel changes slowest; a 0 bit gives -0.05 and a 1 bit 0.85. Node
    // k = 5, binary 101, is thus 0.85, -0.05, 0.85. The values below 0 are on purpose, as they can
    // only be kept by a float table.
    for (int k = 0; k < 8; ++k) {
      for (int c = 0; c < 3; ++c) nodes.push_back(static_cast<float>((k >> (2 - c)) & 1) * 0.9f - 0.05f);
    }
    twinned.AddTag(ZtNewFloatLutTag(ZtICCSig("D2B1"), curves, 2, nodes));
    twinned.WriteFile(ZtFileSpec(zttest::Text(DisplayProfile())), ZtICCProfileBasic::kFormatKeep, 0, false);
    ZtMonitorMgr::SetIndexedMonitorProfile(ZtFileSpec(zttest::Text(DisplayProfile())), 0);
  }
  const Lcms before = Lcms::File(DisplayProfile());
  // Needed for the last check: without the tag `twin` would be empty, and a removal that loses it
  // would still compare equal.
  ASSERT_TRUE(cmsIsTag(before.Get(), Sig("D2B1")));
  const std::vector<uint8_t> twin = RawTag(before.Get(), Sig("D2B1"));

  Choose("sRGB.icc");
  {
    const Lcms simulated = Lcms::File(DisplayProfile());
    EXPECT_TRUE(cmsIsTag(simulated.Get(), Sig("A2B1")));
    // The simulation's table is made through the base's transforms, which
    // take the twin (its colours below 0 then give the new table a twin of
    // its own); the base's twin itself would hide the simulation's table.
    if (cmsIsTag(simulated.Get(), Sig("D2B1"))) {
      // A twin in the simulated file is allowed, as long as it is not the base's own.
      EXPECT_NE(RawTag(simulated.Get(), Sig("D2B1")), twin) << "the base's twin would hide the simulation's table";
    }
  }
  Choose("None");
  const Lcms removed = Lcms::File(DisplayProfile());
  EXPECT_EQ(RawTag(removed.Get(), Sig("D2B1")), twin);
}

// Three ways in which no controller can take the table. Each must end in MonitorNotFound with the
// display's file unchanged.
TEST_F(MCGuide3DLUTTest, WithoutAControllerThatTakesTheTableTheFileStaysAsItWas) {
  struct Case {
    const char* what;
    int mode;
    const char* open;
    const char* controllerName;
  };
  const std::vector<Case> cases = {
      {"not mode 3", 6, "0", nullptr},
      {"no NEC controller", 3, "0", "NoSuchController"},
      {"a controller that does not open", 3, "1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mcguide_test::TestGuide* other = new mcguide_test::TestGuide();
    // Set before the page is made and activated, so that the whole life of the page runs under the
    // name of a controller that does not exist.
    if (c.controllerName) ZtGlobalData::SetString("NECDeviceName", c.controllerName);
    other->SetMode(c.mode);
    ConfigureNEC("Open", c.open);
    auto* lut = new MCGuide3DLUT(*other, other->GetRefID());
    other->AppendPanel(lut, true);
    lut->Activate();
    const int entry = lut->GetProfileList().FindName("sRGB.icc");
    // Counted after the activation, so that the loop below looks only at calls made by the
    // selection. Opening may well be tried; what must not happen is that the transform is sent.
    const size_t calls = NECCalls().size();
    EXPECT_ZT_ERROR(lut->ApplySelection(ZtMessage(MC3DLUTActivate, other->GetRefID(), entry, ZtString(), 0)),
                    ZtErr::MonitorNotFound);
    EXPECT_EQ(Current(), Original());
    for (size_t i = calls; i < NECCalls().size(); ++i) EXPECT_NE(NECCalls()[i], "SetEmulation transform");
    // The name is global data, not part of this guide: left as it is, the next case would look for
    // the missing controller as well.
    if (c.controllerName) ZtGlobalData::SetString("NECDeviceName", "ZtNECDevice");
    other->Delete();
  }
}

TEST_F(MCGuide3DLUTTest, ASeparatorDoesNothing) {
  const size_t calls = NECCalls().size();
  // Entry 1 is the separator after "None", as the menu test lists them. Neither the file nor the
  // controller may be touched.
  Send(MC3DLUTActivate, 1);
  EXPECT_EQ(Current(), Original());
  EXPECT_EQ(NECCalls().size(), calls);
}

TEST_F(MCGuide3DLUTTest, ModesOtherThanZeroAndOneAreRefused) {
  ZtICCProfile source;
  source.ReadFile(ZtFileSpec(ZtString(kColordSRGB)), ZtICCProfileBasic::kReadAll);
  ZtICCProfileMntr display;
  display.ReadFile(ZtFileSpec(zttest::Text(DisplayProfile())), ZtICCProfileBasic::kReadAll);
  ZtICCProfileLink link;
  // Tries the numbers just outside the two valid modes, 2 above and -1 below; the last check shows
  // that the refusals leave the file unchanged.
  EXPECT_ZT_ERROR(page->CalcLinkProfile(link, source, display, 2), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(page->CalcLinkProfile(link, source, display, -1), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(page->UpdateMonitorProfile(nullptr, nullptr, display, 2), ZtErr::ArgErr);
  EXPECT_EQ(Current(), Original());
}

TEST_F(MCGuide3DLUTTest, AnUnreadableDisplayProfileGivesItsReadError) {
  // The profile is damaged after the page was activated, so the menu still holds its entries and
  // the error comes from the selection itself. The damaged file must not be overwritten either.
  zttest::WriteFile(DisplayProfile(), "not a profile");
  EXPECT_ZT_ERROR(
      page->ApplySelection(ZtMessage(MC3DLUTActivate, guide->GetRefID(), EntryOf("sRGB.icc"), ZtString(), 0)),
      ZtErr::FormatErr);
  EXPECT_EQ(zttest::ReadFile(DisplayProfile()), "not a profile");
}

}  // namespace mcguide3dlut_test
