/*
 * Drives the gamut viewer through direct calls and GUI messages and checks its slots, comparison
 * text, 2-D outline, 3-D script and image samples. The fixture records each message the viewer
 * sends and answers file dialogs from a scripted path while the request is still being sent.
 * Profiles come from the system's colour directories, and without the main ones the tests are
 * skipped. Colour results are checked against lcms2, pixels against ImageMagick, and the script
 * against a stored text. The object manager is shared by all tests, so a filter placed there is
 * removed after each one.
 */
#include "MCLib/ZtGamutView.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtPixMap/ZtPixMapJpeg.h"
#include "ZtPixMap/ZtPixMapTiff.h"
#include "ZtTools/ZtModuleMgr.h"
#include "ZtTools/ZtObjectMgr.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtStandardRGBTrafo.h"
#include "support/ZtLcmsNColorProfiles.h"
#include "support/ZtTestKit.h"
#include "support/ZtUIRecorder.h"

namespace ztgamutview_test {

constexpr const char* kSRGB = "/usr/share/color/icc/colord/sRGB.icc";
constexpr const char* kAdobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
constexpr const char* kProPhoto = "/usr/share/color/icc/colord/ProPhotoRGB.icc";
constexpr const char* kCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr const char* kGray = "/usr/share/color/icc/ghostscript/sgray.icc";
constexpr const char* kNamed = "/usr/share/color/icc/colord/x11-colors.icc";

// Also used with ZtGamutView::kLastFilter, which is passed like a file name but stands for an
// object in the object manager.
ZtFileSpec Spec(const std::string& path) {
  ZtFileSpec file;
  file.SetFullName(path.c_str());
  return file;
}

// The viewer as the GUI sees it: every message it sends is recorded, and a
// file dialog is answered with the scripted path (none: cancelled).
class ZtGamutViewTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp before the viewer is made, which is why TearDown tests view for
    // null.
    for (const char* p : {kSRGB, kAdobe, kProPhoto, kCMYK, kGray}) {
      if (!std::filesystem::exists(p)) GTEST_SKIP() << "profile missing: " << p;
    }
    ZtPixMapJpeg::RegisterModule(&ZtModuleMgr::RegisterObjectFunc);
    ZtPixMapTiff::RegisterModule(&ZtModuleMgr::RegisterObjectFunc);
    gui.onMessage = [this](const zttest::GuiMessage& m) {
      // An empty dialogAnswer sends no answer at all, and the viewer takes that as a cancelled
      // dialog.
      if (m.cmd != ZtOpenFileDialog || dialogAnswer.empty()) return;
      // The data of the dialog request is the ID the answer is addressed to. The answer arrives
      // before the viewer's request call returns, so a test can check the result right after Send.
      ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data, 1, dialogAnswer.c_str()));
    };
    view = new ZtGamutView();
  }
  void TearDown() override {
    if (view) view->Delete();
    // Otherwise a filter left by one test would be found by the next, and the case without a
    // filter would fail.
    ZtObjectMgr::Instance()->DeleteObject(ZtGamutView::kLastFilter);
  }
  void Send(long cmd, long data = 0, const std::string& text = std::string(), long data2 = 0) {
    // Goes straight to DoMessage under the viewer's own ID, without passing through the object
    // list.
    view->DoMessage(ZtMessage(cmd, view->GetRefID(), data, text.c_str(), data2));
  }
  std::vector<zttest::GuiMessage> Sent(long cmd) const { return gui.SentOf(cmd); }
  // The commands sent, with data, in order.
  std::vector<std::pair<long, long>> Trace() const {
    std::vector<std::pair<long, long>> t;
    for (const auto& m : gui.Sent()) t.emplace_back(m.cmd, m.data);
    return t;
  }
  void PutLastFilter(unsigned long src, unsigned long dst) {
    ZtTrafo* t = new ZtDefaultColorTrafo(src, dst);
    ZtObjectMgr::Instance()->AddObject(ZtGamutView::kLastFilter, ZtString(), t);
    // Drops only the local hold on the transform; the object manager's entry stays usable, and the
    // loads of the last filter depend on that.
    t->Delete();
  }

  zttest::UIRecorder gui;
  std::string dialogAnswer;
  ZtGamutView* view = nullptr;
  zttest::TempFolder folder;
};

// --- Slots -------------------------------------------------------------------------------------

TEST_F(ZtGamutViewTest, LoadingTheSameFileTwiceIntoOneSlotChangesNothing) {
  EXPECT_EQ(view->SetProfile(0, Spec(kSRGB), false), 0);
  // The address serves as the identity of the loaded gamut: the same pointer afterwards means that
  // nothing was computed again.
  const ZtGamut* first = view->GetSlot(0).gamut;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(view->SetProfile(0, Spec(kSRGB), false), 0);
  EXPECT_EQ(static_cast<const ZtGamut*>(view->GetSlot(0).gamut), first);
  EXPECT_EQ(view->SetProfile(-1, Spec(kSRGB), false), 0) << "the first slot holding the file is chosen";
  EXPECT_EQ(view->SetProfile(0, Spec(kSRGB), true), 0);
  EXPECT_NE(static_cast<const ZtGamut*>(view->GetSlot(0).gamut), first) << "forced: loaded again";
}

struct SlotCase {
  const char* path;  // into slot 3 of an empty viewer
  // Index of the last slot after the call, or -1 when the viewer is empty again.
  int result;
  int slots;
};

class SlotThreeTest : public ZtGamutViewTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotThreeTest, SlotThreeOfAnEmptyViewer) {
  const SlotCase& c = GetParam();
  EXPECT_EQ(view->SetProfile(3, Spec(c.path), false), c.result);
  ASSERT_EQ(view->GetSlotCount(), c.slots);
  // Written as i + 1 < slots so that the loop covers only the slots before the loaded one: 0, 1
  // and 2 for four slots, none for zero.
  for (int i = 0; i + 1 < c.slots; ++i) {
    EXPECT_FALSE(view->GetSlot(i).chain) << i;
    EXPECT_EQ(view->GetSlot(i).rendering, 1);
  }
  if (c.slots == 4) {
    EXPECT_TRUE(view->GetSlot(3).gamut);
    EXPECT_EQ(std::string(view->GetSlot(3).name.c_str()), std::filesystem::path(c.path).filename().string());
  }
}

// One channel, a named-colour class and a missing file are not drawable:
// the slot is made and removed again with the empty ones before it.
INSTANTIATE_TEST_SUITE_P(Profiles, SlotThreeTest,
                         ::testing::Values(SlotCase{kSRGB, 3, 4}, SlotCase{kCMYK, 3, 4}, SlotCase{kGray, -1, 0},
                                           SlotCase{kNamed, -1, 0}, SlotCase{"/nonexistent/x.icc", -1, 0}));

TEST_F(ZtGamutViewTest, TheResultIsTheLastSlotNotTheLoadedOne) {
  ASSERT_EQ(view->SetProfile(2, Spec(kAdobe), false), 2);
  // The file goes into slot 0, yet the answer is 2, because three slots exist and the last index
  // is returned.
  EXPECT_EQ(view->SetProfile(0, Spec(kSRGB), false), 2);
  // An unsuitable file in a middle slot keeps its name and file, nothing drawable.
  EXPECT_EQ(view->SetProfile(1, Spec(kGray), false), 2);
  EXPECT_FALSE(view->GetSlot(1).gamut);
  EXPECT_EQ(std::string(view->GetSlot(1).file.GetFullName().c_str()), kGray);
}

TEST_F(ZtGamutViewTest, AnUnreadableProfileRaisesItsErrorAndLeavesTheSlot) {
  ASSERT_EQ(view->SetProfile(0, Spec(kSRGB), false), 0);
  // 200 letters are no ICC header, so this file exists but cannot be opened as a profile. That
  // raises an error, whereas a missing or unsuitable file is answered by a return value.
  const std::string broken = zttest::WriteFile(folder.Path("broken.icc"), std::string(200, 'x'));
  EXPECT_NE(zttest::ErrorCode([&] { view->SetProfile(0, Spec(broken), false); }), 0u);
  // The failed load must leave the earlier profile complete, both its name and its gamut.
  EXPECT_EQ(std::string(view->GetSlot(0).name.c_str()), "sRGB.icc");
  EXPECT_TRUE(view->GetSlot(0).gamut);
}

TEST_F(ZtGamutViewTest, LastFilterIsUsedWhenItLeadsIntoACIESpace) {
  EXPECT_EQ(view->SetProfile(0, Spec(ZtGamutView::kLastFilter), false), -1) << "none in the object manager";
  // A transform with the right name is still refused when its destination is CMY; Lab to XYZ below
  // is accepted.
  PutLastFilter(ZtSpace::RGB, ZtSpace::CMY);
  EXPECT_EQ(view->SetProfile(0, Spec(ZtGamutView::kLastFilter), false), -1) << "not into a CIE space";
  PutLastFilter(ZtSpace::Lab, ZtSpace::XYZ);
  EXPECT_EQ(view->SetProfile(0, Spec(ZtGamutView::kLastFilter), false), 0);
  EXPECT_EQ(std::string(view->GetSlot(0).name.c_str()), "Last Filter");
  EXPECT_TRUE(view->GetSlot(0).gamut);
}

// A rough inverse for the five-ink model: lightness and the chromatic
// directions become the first three inks, the others stay empty.
int FiveInkInverse(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  // Undoes the 16-bit Lab encoding: 65535 is L* 100, and 32896 / 257 - 128 is a neutral a* or b*
  // of 0.
  const double L = in[0] / 65535.0 * 100.0;
  const double a = in[1] / 257.0 - 128.0;
  const double b = in[2] / 257.0 - 128.0;
  const double dark = 1.0 - L / 100.0;
  // For L* 50 and a* -40, dark is 0.5 and the first ink is 0.5 + 40 / 200 = 0.7, while the second
  // stays at 0.5.
  const double inks[5] = {dark + std::max(0.0, -a) / 200, dark + std::max(0.0, a) / 200,
                          dark + std::max(0.0, b) / 200, 0, 0};
  // The clamp is needed because a dark, strongly coloured node exceeds full ink: dark 1 with a*
  // -128 gives 1.64, which would not fit 16 bits.
  for (int i = 0; i < 5; ++i) out[i] = static_cast<cmsUInt16Number>(std::clamp(inks[i], 0.0, 1.0) * 65535);
  // lcms2 stops sampling the table when the callback returns zero.
  return 1;
}

std::string FiveInkProfile(const std::string& path) {
  zttest::WriteNColorProfile(path, 5, {});
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  // The table for the other direction goes into a second profile in memory, which then replaces
  // the file; the first profile is only read.
  cmsHPROFILE copy = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(copy, 2.1);
  cmsSetDeviceClass(copy, cmsSigOutputClass);
  cmsSetColorSpace(copy, zttest::NColorSpace(5));
  cmsSetPCS(copy, cmsSigLabData);
  cmsWriteTag(copy, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  // The pipeline returned by cmsReadTag belongs to the source profile, so it has to be copied
  // before that profile is closed.
  cmsWriteTag(copy, cmsSigAToB0Tag, cmsReadTag(profile, cmsSigAToB0Tag));
  cmsPipeline* inverse = cmsPipelineAlloc(nullptr, 3, 5);
  // Nine grid points for each of the three Lab channels make 729 nodes of five inks; the null
  // table is filled by the sampling call that follows.
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 9, 3, 5, nullptr);
  cmsStageSampleCLut16bit(clut, FiveInkInverse, nullptr, 0);
  // The pipeline takes over the stage, so freeing the pipeline also frees the table. cmsWriteTag
  // stores its own copy, which allows the free right after it.
  cmsPipelineInsertStage(inverse, cmsAT_END, clut);
  cmsWriteTag(copy, cmsSigBToA0Tag, inverse);
  cmsPipelineFree(inverse);
  // Closed before saving, because the new profile is written to the same path this one was read
  // from.
  cmsCloseProfile(profile);
  cmsSaveProfileToFile(copy, path.c_str());
  cmsCloseProfile(copy);
  return path;
}

// A profile of five inks is sampled through a display RGB, its own inverse
// and its own transform, without a separation; the hull lies within what its
// forward table reaches.
TEST_F(ZtGamutViewTest, AFiveInkProfileIsSampledThroughADisplayRGB) {
  const std::string path = FiveInkProfile(folder.Path("five.icc"));
  ASSERT_EQ(view->SetProfile(0, Spec(path), false), 0);
  const ZtGamutInfo& slot = view->GetSlot(0);
  ASSERT_TRUE(slot.gamut);
  auto* chain = ZtCastTo<ZtTrafoList>(static_cast<ZtTrafo*>(slot.chain));
  ASSERT_NE(chain, nullptr);
  EXPECT_NE(ZtCastTo<ZtStandardRGBTrafo>(chain->Front()), nullptr);
  EXPECT_EQ(chain->GetSrcType(), ZtSpace::RGB);
  bool ownTransform = false;
  // Compares addresses: the chain must contain the very transform object the slot holds, not an
  // equal one. Its position in the chain is left open.
  for (int i = 0; i < chain->Size(); ++i) ownTransform |= chain->GetTrafo(i) == slot.profileTrafo;
  EXPECT_TRUE(ownTransform);
  // The paper white of the ink model is the lightest point.
  EXPECT_NEAR(ZtColorConversion(ZtSpace::Lab, slot.gamut->White())[0], 100.0, 1.0);
}

// Hues 160 degrees apart from slot 1, the remainder keeping the sign of
// the dividend; each colour's channels add up to 255.
TEST_F(ZtGamutViewTest, DefaultColoursFollowTheSlotsHues) {
  // (slot - 1) * 160 modulo 360: slot 0 gives -160, slot 3 gives 320, and slot 4 gives 480 - 360 =
  // 120.
  const double hues[] = {-160, 0, 160, 320, 120};
  for (int slot = 0; slot < 5; ++slot) {
    view->UpdateGamutColor(slot);
    ZtVector want = ZtColorTrafo::HLS2RGB(ZtVector(3, ZtSpace::HLS, hues[slot], 50.0, 100.0));
    // Scaling by the sum gives every hue the same channel total. Pure red is (255, 0, 0) already,
    // while a hue mixed from two channels is darkened.
    want = want * (255.0 / want.Sum());
    const ZtVector& got = view->GetSlotColors()[slot];
    EXPECT_NEAR(got.Sum(), 255.0, 1e-9);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 1e-9) << slot << " " << c;
  }
  EXPECT_NEAR(view->GetSlotColors()[1][0], 255.0, 1e-9) << "slot 1 is red";
}

TEST_F(ZtGamutViewTest, AColourSetBeforeLoadingIsTheSlotsColour) {
  Send(ZtGamutViewProfileLineColor, 5, "10 20 30");
  ASSERT_EQ(view->GetSlotColors().GetCount(), 6);
  ASSERT_EQ(view->SetProfile(5, Spec(kSRGB), false), 5);
  // A colour set by message is taken as it stands: these channels add up to 60 and are not scaled
  // to 255 like the default colours.
  const ZtVector& c = view->GetSlot(5).colour;
  EXPECT_EQ(c.GetType(), ZtSpace::RGB);
  EXPECT_DOUBLE_EQ(c[0], 10);
  EXPECT_DOUBLE_EQ(c[1], 20);
  EXPECT_DOUBLE_EQ(c[2], 30);
}

TEST_F(ZtGamutViewTest, ALineColourWithoutThreeNumbersOnlyGrowsTheColourList) {
  for (const char* text : {"10 20", "1 2 3 4", ""}) {
    gui.Clear();
    Send(ZtGamutViewProfileLineColor, 2, text);
    // Slot 2 needs three entries, and the list grows before the text is examined. The entry stays
    // without dimensions when the text does not hold exactly three numbers.
    EXPECT_EQ(view->GetSlotColors().GetCount(), 3) << text;
    EXPECT_EQ(view->GetSlotColors()[2].GetDim(), 0) << text;
    EXPECT_TRUE(Sent(ZtGamutViewProfileData).empty()) << "no redraw: " << text;
    EXPECT_EQ(Sent(ZtGamutViewLightness).size(), 1u) << "UpdateUI in any case";
  }
}

TEST_F(ZtGamutViewTest, NewRenderingsReloadOnlySlotsWithFiles) {
  PutLastFilter(ZtSpace::Lab, ZtSpace::XYZ);
  ASSERT_EQ(view->SetProfile(0, Spec(kSRGB), false), 0);
  ASSERT_EQ(view->SetProfile(1, Spec(ZtGamutView::kLastFilter), false), 1);
  ASSERT_EQ(view->SetProfile(2, Spec(kAdobe), false), 2);
  const ZtGamut* filterGamut = view->GetSlot(1).gamut;
  const ZtGamut* adobeGamut = view->GetSlot(2).gamut;
  // Slots start with rendering 1, so 0 is a change and the gamut has to be computed again.
  view->SetRendering(2, 0);
  EXPECT_EQ(view->GetSlot(2).rendering, 0);
  EXPECT_NE(static_cast<const ZtGamut*>(view->GetSlot(2).gamut), adobeGamut);
  adobeGamut = view->GetSlot(2).gamut;
  const ZtGamut* srgbGamut = view->GetSlot(0).gamut;
  // Index -1 addresses all slots. Slot 0 changes and is reloaded, slot 1 is left out because it
  // has no file, and slot 2 already has rendering 0.
  view->SetRendering(-1, 0);
  EXPECT_EQ(view->GetSlot(0).rendering, 0);
  EXPECT_NE(static_cast<const ZtGamut*>(view->GetSlot(0).gamut), srgbGamut);
  EXPECT_EQ(view->GetSlot(1).rendering, 1) << "Last Filter keeps its rendering";
  EXPECT_EQ(static_cast<const ZtGamut*>(view->GetSlot(1).gamut), filterGamut);
  EXPECT_EQ(static_cast<const ZtGamut*>(view->GetSlot(2).gamut), adobeGamut) << "already 0: not reloaded";
  // A rendering for a slot beyond the array makes it, with slot 0's rendering.
  view->SetRendering(5, 3);
  // Slot 4, made only to fill the gap, keeps the default 1. Slot 5 takes the 0 of slot 0 and not
  // the 3 that was passed.
  ASSERT_EQ(view->GetSlotCount(), 6);
  EXPECT_EQ(view->GetSlot(4).rendering, 1);
  EXPECT_EQ(view->GetSlot(5).rendering, 0);
}

// --- Comparison --------------------------------------------------------------------------------

TEST_F(ZtGamutViewTest, ComparingFewerThanTwoGamutsSendsAnEmptyText) {
  view->CompareProfiles(-1, -1);
  ASSERT_EQ(Sent(ZtGamutViewCompare).size(), 1u);
  EXPECT_EQ(Sent(ZtGamutViewCompare)[0].text, "");
  view->SetProfile(0, Spec(kSRGB), false);
  // One gamut is still too few. The empty text is sent all the same, so the GUI is told that there
  // is no comparison to show.
  view->CompareProfiles(-1, -1);
  EXPECT_EQ(Sent(ZtGamutViewCompare).back().text, "");
}

struct CompareCase {
  const char* sample;
  const char* reference;
  const char* verdict;
};

class CompareTest : public ZtGamutViewTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CompareTest, TheVerdictFollowsTheVolumes) {
  const CompareCase& c = GetParam();
  view->SetProfile(0, Spec(c.sample), false);
  view->SetProfile(1, Spec(c.reference), true);
  Send(ZtGamutViewCompare, -1, "", -1);
  const auto sent = Sent(ZtGamutViewCompare);
  ASSERT_EQ(sent.size(), 1u);
  // Both indexes were sent as -1; the answer names the slots that were chosen, 0 as sample and 1
  // as reference.
  EXPECT_EQ(sent[0].data, 0);
  EXPECT_EQ(sent[0].data2, 1);
  const std::string& text = sent[0].text;
  EXPECT_EQ(text.rfind("Gamut Comparison (", 0), 0u) << text;
  EXPECT_NE(text.find(std::string("\t") + std::filesystem::path(c.sample).filename().string() + " (Sample)\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nUnit is Lab-Volume\n"), std::string::npos);
  // Starts at the second newline of the last blank line, which is why the expected verdicts begin
  // with a newline.
  const std::string verdict = text.substr(text.rfind("\n\n") + 1);
  EXPECT_EQ(verdict, c.verdict) << text;
}

// sRGB lies inside ProPhoto RGB.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CompareTest,
    ::testing::Values(CompareCase{kSRGB, kSRGB, "\nThe Gamuts coincide.\n"},
                      CompareCase{kProPhoto, kSRGB, "\nThe Sample covers the Reference.\n"},
                      CompareCase{kSRGB, kProPhoto, "\nThe Reference covers the Sample.\n"},
                      CompareCase{kSRGB, kCMYK, "\nThe Gamuts overlap.\n"}));

// --- Messages ----------------------------------------------------------------------------------

TEST_F(ZtGamutViewTest, AnEmptyViewerAnswersALightnessWithAnEmptyPicture) {
  Send(ZtGamutViewLightness, 40);
  // A picture is framed by -1 first and -2 last. The message with -3 is sent even when there are
  // no samples, and its text is then empty.
  const std::vector<std::pair<long, long>> want = {{ZtGamutViewProfileData, -1},
                                                   {ZtGamutViewProfileData, -3},
                                                   {ZtGamutViewProfileData, -2},
                                                   {ZtGamutViewLightness, 40}};
  EXPECT_EQ(Trace(), want);
  EXPECT_EQ(gui.Sent()[1].text, "");
}

TEST_F(ZtGamutViewTest, UpdateUINamesActiveSlotsWithGamutsOnly) {
  view->SetProfile(0, Spec(kSRGB), false);
  // The gray profile occupies slot 1 but has no gamut, so the slot is reported with an empty text,
  // just like the inactive slot 2.
  view->SetProfile(1, Spec(kGray), false);
  view->SetProfile(2, Spec(kAdobe), false);
  view->ActivateProfile(2, false, false);
  // Loading and activating may send messages of their own; only those of UpdateUI are to be
  // compared.
  gui.Clear();
  view->UpdateUI();
  const std::vector<std::pair<long, long>> want = {{ZtGamutViewLightness, 50},
                                                   {ZtGamutViewProfileSetRendering, 0},
                                                   {ZtGamutViewProfileSet, 0},
                                                   {ZtGamutViewProfileSet, 1},
                                                   {ZtGamutViewProfileSet, 2}};
  EXPECT_EQ(Trace(), want);
  EXPECT_EQ(gui.Sent()[2].text, kSRGB);
  EXPECT_EQ(gui.Sent()[3].text, "");
  EXPECT_EQ(gui.Sent()[4].text, "") << "inactive";
  gui.Clear();
  view->Send2DGamut(-1);
  EXPECT_EQ(Sent(ZtGamutViewProfileData).size(), 4u) << "slot 0 only between -1, -3 and -2";
}

// Splits at tabs and keeps empty fields, so "a", two tabs and "b" give three fields. A text
// without a tab comes back as a single field.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t', start)) {
    fields.push_back(text.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(text.substr(start));
  return fields;
}

TEST_F(ZtGamutViewTest, TheOutlineStringHoldsNameColourPointsAndWhite) {
  // The colour is set before the profile so that the outline sent on loading already carries it.
  Send(ZtGamutViewProfileLineColor, 0, "255 128 0");
  Send(ZtGamutViewProfileSet, 0, kSRGB);
  const auto data = Sent(ZtGamutViewProfileData);
  std::string outline;
  for (const auto& m : data) {
    // With several outlines for slot 0 the last one counts.
    if (m.data == 0) outline = m.text;
  }
  ASSERT_EQ(outline.rfind("sRGB.icc\t255\t128\t0\t", 0), 0u) << outline;
  const auto end = outline.find("\tend\tWhite\t");
  ASSERT_NE(end, std::string::npos);
  const std::vector<double> pairs = zttest::NumbersIn(outline.substr(20, end - 20));
  EXPECT_EQ(pairs.size(), 64u) << "32 border points of the L* 50 cut";
  // The separator before the white point is 11 characters long, hence end + 11. The two numbers
  // after it are a* and b*, both near 0 for a neutral white.
  const std::vector<double> white = zttest::NumbersIn(outline.substr(end + 11));
  ASSERT_EQ(white.size(), 2u);
  EXPECT_NEAR(white[0], 0.0, 0.6);
  EXPECT_NEAR(white[1], 0.0, 0.6);
  // Every number after the colour is "%5.1f": at least five wide, one decimal.
  const std::vector<std::string> fields = Fields(outline);
  // Fields 0 to 3 are the name and the three colour channels, which are written as plain integers.
  for (size_t i = 4; i < fields.size(); ++i) {
    if (fields[i] == "end" || fields[i] == "White") continue;
    EXPECT_GE(fields[i].size(), 5u) << fields[i];
    // One decimal puts the point second from the end: "-12.3" has five characters and its point at
    // index 3.
    EXPECT_EQ(fields[i].find('.'), fields[i].size() - 2) << fields[i];
  }
}

TEST_F(ZtGamutViewTest, APointOnTheGraphIsLoggedOnlyWhenItIsTwoNumbers) {
  Send(ZtGraphPointSelected, 0, "1.5 -2.255");
  Send(ZtGraphPointSelected, 0, "abc");
  Send(ZtGraphPointSelected, 0, "7");
  const auto log = Sent(ZtAddLog);
  // Of the three messages only the first is logged: "abc" has no number and "7" only one.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "1.50 -2.25\n");
  EXPECT_EQ(log[0].target, 0);
}

TEST_F(ZtGamutViewTest, SelectingAProfileAsksForAFileBeyondTheSlots) {
  dialogAnswer = kAdobe;
  // Slot 0 does not exist yet, so showing it has to ask for a file. Once it is loaded, second data
  // 0 and 1 only switch it off and on.
  Send(ZtGamutViewProfileSelect, 0, "", 1);
  ASSERT_EQ(Sent(ZtOpenFileDialog).size(), 1u);
  EXPECT_EQ(Sent(ZtOpenFileDialog)[0].text, "Select File\tUntitled.icc\tICC Files (*.icc)|*.icc");
  ASSERT_EQ(view->GetSlotCount(), 1);
  EXPECT_TRUE(view->GetSlot(0).active);
  // Hidden and shown again without asking.
  Send(ZtGamutViewProfileSelect, 0, "", 0);
  EXPECT_FALSE(view->GetSlot(0).active);
  Send(ZtGamutViewProfileSelect, 0, "", 1);
  EXPECT_TRUE(view->GetSlot(0).active);
  EXPECT_EQ(Sent(ZtOpenFileDialog).size(), 1u);
  // Cancelled: nothing loaded.
  dialogAnswer.clear();
  Send(ZtGamutViewProfileSelect, 1, "", 1);
  // The cancelled dialog must not leave an empty slot 1 behind.
  EXPECT_EQ(view->GetSlotCount(), 1);
  // Other second data: nothing at all.
  gui.Clear();
  Send(ZtGamutViewProfileSelect, 0, "", 3);
  Send(ZtGamutViewProfileSelect, 0, "", -1);
  EXPECT_TRUE(gui.Sent().empty());
}

// --- The 3-D script ----------------------------------------------------------------------------

TEST_F(ZtGamutViewTest, NoActiveSlotGivesAHeaderOnlyScript) {
  view->SetProfile(0, Spec(kSRGB), false);
  view->ActivateProfile(0, false, false);
  gui.Clear();
  view->Send3DGamut(-1);
  ASSERT_EQ(gui.Sent().size(), 2u);
  EXPECT_EQ(gui.Sent()[0].cmd, ZtGamutViewSampleImage);
  EXPECT_EQ(gui.Sent()[1].cmd, ZtGamutView3DScript);
  // Even without any surface the script sets up its view, and the sample message still precedes
  // it.
  EXPECT_EQ(gui.Sent()[1].text, "z 20\nr -100 -100 0 100 100 100\n");
}

int Count(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
    // Counts a match only at the start of a line, so a "q" or "m " elsewhere in a line is not
    // taken for a command.
    if (at == 0 || text[at - 1] == '\n') ++n;
  }
  return n;
}

TEST_F(ZtGamutViewTest, RGBSourcesDrawQuadrilateralsAndLabSourcesTriangles) {
  PutLastFilter(ZtSpace::Lab, ZtSpace::XYZ);
  view->SetProfile(0, Spec(kSRGB), false);
  view->SetProfile(1, Spec(ZtGamutView::kLastFilter), false);
  const std::string rgb = view->Calc3DGamutDisplay(view->GetSlot(0).chain, 9, 5).c_str();
  // Nine points along an edge make 8 * 8 = 64 cells on a face, and six faces make 384
  // quadrilaterals.
  EXPECT_EQ(Count(rgb, "q\n"), 384);
  EXPECT_EQ(Count(rgb, "t\n"), 0);
  EXPECT_EQ(rgb.rfind("o 191\n", 0), 0u);
  const std::string lab = view->Calc3DGamutDisplay(view->GetSlot(1).chain, 9, 9).c_str();
  // 1536 triangles are four for each of 384 cells.
  EXPECT_EQ(Count(lab, "t\n"), 1536);
  EXPECT_EQ(lab.rfind("o 127\n", 0), 0u);
  const std::string grid = view->Calc3DGamutDisplay(view->GetSlot(0).chain, 9, 27).c_str();
  EXPECT_EQ(Count(grid, "m "), 384);
  // Each cell outline is one move and four lines, the fourth leading back to its start.
  EXPECT_EQ(Count(grid, "l "), 4 * 384);
  EXPECT_NE(grid.find("o 255\nc 192 192 192\n"), std::string::npos);
  // White surfaces: every vertex colour is 255 255 255.
  EXPECT_EQ(Count(grid, "255.000000 255.000000 255.000000\n"), 4 * 384);
  // The last 15 characters, including the blank before the "c" and both newlines.
  EXPECT_EQ(grid.substr(grid.size() - 15), "o 255\n c 0 0 0\n");
}

TEST_F(ZtGamutViewTest, PlaneGridSpansTheFaceRowByRow) {
  const ZtVector origin(3, ZtSpace::RGB, 0.0, 0.0, 255.0);
  const ZtVector u(3, ZtSpace::RGB, 255.0, 0.0, 0.0);
  const ZtVector v(3, ZtSpace::RGB, 0.0, 255.0, 0.0);
  const ZtMatrix g = ZtGamutView::PlaneGrid(origin, u, v, 3);
  ASSERT_EQ(g.Width(), 9);
  EXPECT_EQ(g.GetType(), ZtSpace::RGB);
  // Column r * 3 + c is origin + r/2 u + c/2 v.
  EXPECT_DOUBLE_EQ(g(0, 5), 127.5);
  EXPECT_DOUBLE_EQ(g(1, 5), 255.0);
  EXPECT_DOUBLE_EQ(g(2, 5), 255.0);
  EXPECT_DOUBLE_EQ(g(0, 7), 255.0);
  EXPECT_DOUBLE_EQ(g(1, 7), 127.5);
}

// The cube corners of sRGB as lcms2 gives their Lab (relative colorimetric)
// are among the script's vertices, in the order a*, b*, L*.
TEST_F(ZtGamutViewTest, TheSRGBScriptMatchesItsGoldenTextAndLcms2sCorners) {
  view->SetProfile(0, Spec(kSRGB), false);
  gui.Clear();
  view->Send3DGamut(0);
  const std::string script = Sent(ZtGamutView3DScript).at(0).text;
  const std::string golden = zttest::ReadFile(zttest::Fixture("ZtGamutViewSRGB3D.txt"));
  // An expectation and not an assertion, so that the test goes on and writes the differing script
  // for comparison.
  EXPECT_TRUE(script == golden) << "differs from the golden text; written to /tmp/ZtGamutViewSRGB3D.txt.actual";
  if (script != golden) zttest::WriteFile("/tmp/ZtGamutViewSRGB3D.txt.actual", script);

  cmsHPROFILE rgb = cmsOpenProfileFromFile(kSRGB, "r");
  cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM t =
      cmsCreateTransform(rgb, TYPE_RGB_DBL, labProfile, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  ASSERT_NE(t, nullptr);
  const std::vector<std::string> lines = zttest::SplitLines(script);
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of the corner number are the channels: 5 is binary 101 and gives red 1, green 0,
    // blue 1. TYPE_RGB_DBL takes values from 0 to 1.
    const double in[3] = {double(corner & 1), double((corner >> 1) & 1), double((corner >> 2) & 1)};
    cmsCIELab lab;
    cmsDoTransform(t, in, &lab, 1);
    double best = 1e9;
    for (const std::string& line : lines) {
      const std::vector<double> v = zttest::NumbersIn(line);
      // Lines starting with "m" or "l" are grid strokes and not surface vertices. The count is
      // tested first, so line[0] is read only on a line that holds numbers.
      if (v.size() != 3 || line[0] == 'm' || line[0] == 'l') continue;
      // The script has a* first and L* last, while cmsCIELab starts with L, so the members are
      // matched one by one.
      best = std::min(best, std::hypot(v[0] - lab.a, v[1] - lab.b, v[2] - lab.L));
    }
    EXPECT_LT(best, 0.5) << "corner " << corner;
  }
  cmsDeleteTransform(t);
  cmsCloseProfile(rgb);
  cmsCloseProfile(labProfile);
}

// --- Image samples -----------------------------------------------------------------------------

std::string LabChart(const std::string& path) {
  // Around the default lightness 50 the first sample lies exactly on the limit of 2, the second
  // 2.5 above and the third 2.1 below.
  return zttest::WriteFile(path,
                           "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\n"
                           "END_DATA_FORMAT\nNUMBER_OF_SETS 3\nBEGIN_DATA\n1 52.0 10.0 -20.0\n"
                           "2 52.5 30.0 40.0\n3 47.9 -5.5 7.7\nEND_DATA\n");
}

TEST_F(ZtGamutViewTest, LabSamplesAreUsedUnconvertedWithinTwoOfTheLightness) {
  const std::string chart = LabChart(folder.Path("lab.txt"));
  Send(ZtGamutViewSampleImage, 1, chart, 0);
  ASSERT_EQ(view->GetSampling(), 1);
  ZtString name;
  const ZtMatrix lab = view->GetImageData(-1, &name);
  ASSERT_EQ(lab.Width(), 3);
  EXPECT_DOUBLE_EQ(lab(1, 0), 10.0);
  EXPECT_EQ(std::string(name.c_str()), "lab.txt");
  // A distance of exactly 2 still counts, so only the sample with L* 52.0 is drawn.
  EXPECT_EQ(std::string(view->Get2DImageStr(-1).c_str()), "c 255 255 255\nps 1\np 10 -20\n");
  Send(ZtGamutViewLightness, -1);
  // Lightness -1 switches the selection off and all samples appear. Coordinates are cut toward
  // zero: -5.5 becomes -5 and 7.7 becomes 7.
  EXPECT_EQ(std::string(view->Get2DImageStr(-1).c_str()), "c 255 255 255\nps 1\np 10 -20\np 30 40\np -5 7\n");
  Send(ZtGamutViewSampleImage, 0, "", 0);
  EXPECT_EQ(std::string(view->Get2DImageStr(-1).c_str()), "");
  EXPECT_EQ(view->GetImageData(-1, &name).Width(), 0);
  EXPECT_EQ(std::string(name.c_str()), "lab.txt") << "the name also when sampling is off";
}

// The last argument must be the output path, because it is what the caller gets back.
std::string MakeImage(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"convert"};
  argv.insert(argv.end(), args.begin(), args.end());
  const zttest::ToolResult r = zttest::RunTool(argv, "", 60);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  return args.back();
}

TEST_F(ZtGamutViewTest, ARGBImageWithoutProfileIsShownAsAdobeRGB) {
  if (!zttest::HaveTool("convert")) ZT_SKIP_WITHOUT_TOOL() << "ImageMagick is not installed";
  const std::string tall = MakeImage({"-size", "10x1000", "-depth", "8", "gradient:red-blue", folder.Path("tall.tif")});
  Send(ZtGamutViewSampleImage, 1, tall, -1);
  // The width of 10 is kept, while the 1000 rows are thinned to 64.
  EXPECT_EQ(view->GetImageSamples().Width(), 10 * 64);
  const auto names = Sent(ZtGamutViewSampleImage);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].text, "tall.tif (AdobeRGB)");
  EXPECT_EQ(names[0].data, 1);
  // Sample (9, 32) is the pixel at (9, 32 * 999 / 63 = 507), as ImageMagick
  // reports it.
  const zttest::ToolResult px =
      zttest::RunTool({"identify", "-format", "%[pixel:p{9,507}]", tall}, "", 60);
  // Leaves only the channel values: a form like "srgb(125,0,130)" becomes "125 0 130 ".
  std::string numbers = px.out.substr(px.out.find('(') + 1);
  for (char& ch : numbers) {
    if (ch == ',' || ch == ')') ch = ' ';
  }
  const std::vector<double> want = zttest::NumbersIn(numbers);
  ASSERT_EQ(want.size(), 3u) << px.out;
  EXPECT_GT(want[0], 50) << "a pixel inside the gradient: " << px.out;
  // Samples are stored column by column, 64 to each, so x 9 and y 32 are found at 9 * 64 + 32 =
  // 608.
  const ZtVector last = view->GetImageSamples().GetColVector(9 * 64 + 32);
  const double scale = ZtColorType::GetMaxValue(ZtSpace::RGB, 0) / 255.0;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(last[c], want[c] * scale, 1e-6) << px.out;

  // Command 1 without text turns sampling on again without reading.
  Send(ZtGamutViewSampleImage, 0, "", -1);
  // Overwrites the file with a 2x2 picture. The sample count staying at 640 then proves that the
  // file was not read again.
  MakeImage({"-size", "2x2", "xc:white", tall});
  Send(ZtGamutViewSampleImage, 1, "", -1);
  EXPECT_EQ(view->GetSampling(), 1);
  EXPECT_EQ(view->GetImageSamples().Width(), 10 * 64);

  // A slot whose transform takes RGB is used instead.
  view->SetProfile(0, Spec(kSRGB), false);
  ZtString name;
  view->GetImageData(0, &name);
  // The samples are unchanged; only the rule for converting them is now the slot's, and the name
  // in brackets follows it.
  EXPECT_EQ(std::string(name.c_str()), "tall.tif (sRGB.icc)");
}

TEST_F(ZtGamutViewTest, AnEmbeddedProfileConvertsTheSamplesAsLcms2Does) {
  if (!zttest::HaveTool("convert")) ZT_SKIP_WITHOUT_TOOL() << "ImageMagick is not installed";
  const std::string image = MakeImage({"-size", "3x2", "xc:rgb(200,100,50)", "-profile", kAdobe,
                                       folder.Path("tagged.jpg")});
  // The embedded profile as ImageMagick extracts it.
  const std::string extracted = MakeImage({image, folder.Path("out.icc")});
  Send(ZtGamutViewSampleImage, 1, image, -1);
  ZtString name;
  const ZtMatrix lab = view->GetImageData(-1, &name);
  // A 3x2 image is small enough to be taken whole, one sample for each pixel.
  ASSERT_EQ(lab.Width(), 6);
  EXPECT_NE(std::string(name.c_str()).find("tagged.jpg ("), std::string::npos) << name.c_str();

  cmsHPROFILE rgb = cmsOpenProfileFromFile(extracted.c_str(), "r");
  ASSERT_NE(rgb, nullptr);
  cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM t =
      cmsCreateTransform(rgb, TYPE_RGB_DBL, labProfile, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  const double max = ZtColorType::GetMaxValue(ZtSpace::RGB, 0);
  for (int i = 0; i < lab.Width(); ++i) {
    // The input is read back from the viewer, because JPEG compression may have shifted the colour
    // from the 200, 100, 50 it was made with.
    const ZtVector s = view->GetImageSamples().GetColVector(i);
    const double in[3] = {s[0] / max, s[1] / max, s[2] / max};
    cmsCIELab want;
    cmsDoTransform(t, in, &want, 1);
    EXPECT_NEAR(lab(0, i), want.L, 1e-3);
    EXPECT_NEAR(lab(1, i), want.a, 1e-3);
    EXPECT_NEAR(lab(2, i), want.b, 1e-3);
  }
  cmsDeleteTransform(t);
  cmsCloseProfile(rgb);
  cmsCloseProfile(labProfile);
}

TEST_F(ZtGamutViewTest, CMYKSamplesWithoutAnyRuleGiveNoColoursButTheName) {
  if (!zttest::HaveTool("convert")) ZT_SKIP_WITHOUT_TOOL() << "ImageMagick is not installed";
  const std::string image =
      MakeImage({"-size", "4x4", "xc:white", "-colorspace", "CMYK", folder.Path("cmyk.tif")});
  Send(ZtGamutViewSampleImage, 1, image, -2);
  // The samples themselves are kept in CMYK. With no embedded profile and no slot loaded nothing
  // leads to Lab, so the converted data and the drawing are empty.
  EXPECT_EQ(view->GetImageSamples().GetType(), ZtSpace::CMYK);
  EXPECT_EQ(view->GetImageData(-1, nullptr).Width(), 0);
  EXPECT_EQ(Sent(ZtGamutViewSampleImage).back().text, "cmyk.tif");
  EXPECT_EQ(std::string(view->Get2DImageStr(-1).c_str()), "");
}

TEST_F(ZtGamutViewTest, TheImageDialogIsAskedForCommandTwo) {
  const std::string chart = LabChart(folder.Path("chosen.txt"));
  dialogAnswer = chart;
  Send(ZtGamutViewSampleImage, 2, "", -1);
  ASSERT_EQ(Sent(ZtOpenFileDialog).size(), 1u);
  EXPECT_EQ(Sent(ZtOpenFileDialog)[0].text,
            "Select File\tUntitled.tif\tTIFF Files (*.tif)|*.tif|JPEG Files (*.jpg)|*.jpg");
  // The chosen file is a chart although the dialog offers images: its content is read all the
  // same.
  EXPECT_EQ(view->GetImageSamples().Width(), 3);
  // Cancelled while off: stays off.
  dialogAnswer.clear();
  Send(ZtGamutViewSampleImage, 0, "", -1);
  Send(ZtGamutViewSampleImage, 2, "", -1);
  EXPECT_EQ(view->GetSampling(), 0);
}

// --- The window --------------------------------------------------------------------------------

TEST_F(ZtGamutViewTest, TheDialogOpensItsWindowAndDeletesItselfOnClose) {
  auto* dlg = new ZtGamutViewDlg();
  // Taken now because the dialog deletes itself on ZtClose; dlg must not be used after that
  // message.
  const long id = dlg->GetRefID();
  dlg->Init();
  ASSERT_GE(gui.Sent().size(), 2u);
  EXPECT_EQ(gui.Sent()[0], (zttest::GuiMessage{ZtGamutViewer, 0, id, "", 0}));
  EXPECT_EQ(gui.Sent()[1].cmd, ZtGamutViewLightness);
  gui.Clear();
  // Sent through the object list, the way a GUI message finds its receiver by ID. The test makes
  // no Delete call of its own.
  ZtCommObject::ProcessObjectList(ZtMessage(ZtClose, id, 0));
  ASSERT_EQ(gui.Sent().size(), 1u);
  EXPECT_EQ(gui.Sent()[0], (zttest::GuiMessage{ZtClose, id, 0, "", 0}));
  // The diagnostic text lists living objects by class, so the missing name shows that the dialog
  // is gone.
  EXPECT_FALSE(ZtCommObject::GetDiagnostic().find("ZtGamutViewDlg") >= 0);
}

}  // namespace ztgamutview_test
