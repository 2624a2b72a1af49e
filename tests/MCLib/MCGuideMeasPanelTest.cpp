/*
 * Tests the page that measures a single colour or a whole chart, using simulated instruments and
 * lcms2 as an independent reader and converter. A test shows a page, sends it the messages the GUI
 * would send, and advances a run by delivering heartbeats. Results are read from the messages sent
 * back, the page's value matrices and the saved CGATS text. The order is load, start, one
 * heartbeat per patch and one more to finish, which is when saving is enabled. Failed loads and
 * refused dialogs are checked for leaving the earlier state as it was.
 */
#include "MCLib/MCGuideMeasPanel.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "MCProfilePagesRig.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "support/ZtTestKit.h"

namespace mcguidemeaspanel_test {

namespace fs = std::filesystem;

// The same file serves as the display profile of the page and as the reference for lcms2, so it
// must exist on the test machine.
constexpr const char* kFreeSRGB = "/usr/share/color/icc/sRGB.icc";
constexpr const char* kVirtualDevice = "Virtual Device";

// The page with its chart information set by the test, as a chart read
// from outside text may leave it.
class InfoPage : public MCGuideMeasPanel {
 public:
  using MCGuideMeasPanel::MCGuideMeasPanel;
  // Opens the protected chart information to the test for reading and for overwriting after a
  // load.
  ZtDataBase& Info() { return mChartInfo; }
};

// A CGATS text of RGB patches.
std::string RGBChart(const std::vector<std::array<int, 3>>& patches, const std::string& header = std::string()) {
  // The header goes between the first line and the field count, so each header line must bring its
  // own line end. An empty patch list gives a well-formed chart with NUMBER_OF_SETS 0 and no rows.
  std::string text = "CGATS.17\n" + header + "NUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\n"
                     "END_DATA_FORMAT\nNUMBER_OF_SETS " +
                     std::to_string(patches.size()) + "\nBEGIN_DATA\n";
  // Sample ids count from 1 while rows and matrix columns count from 0: the patch {4, 5, 6} in
  // second place becomes the line "2 4 5 6" and is column 1.
  int id = 1;
  for (const auto& p : patches) {
    text += std::to_string(id++) + " " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
            std::to_string(p[2]) + "\n";
  }
  return text + "END_DATA\n";
}

// CMYK patches with their Lab reference values.
struct CMYKLab {
  double cmyk[4];
  double lab[3];
};
// The order matters: the save test reads back row 1 and expects the full cyan patch there.
const std::vector<CMYKLab> kPrintPatches = {{{0, 0, 0, 0}, {95, 0, -2}},
                                            {{100, 0, 0, 0}, {55, -37, -50}},
                                            {{0, 100, 0, 0}, {48, 74, -3}},
                                            {{0, 0, 0, 100}, {16, 0, 0}},
                                            {{40, 40, 40, 0}, {58, 1, 0}}};

std::string CMYKLabChart() {
  // The eight fields are the sample id, four inks and three Lab values. The count must match the
  // rows built below.
  std::string text =
      "CGATS.17\nNUMBER_OF_FIELDS 8\nBEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B\n"
      "END_DATA_FORMAT\nNUMBER_OF_SETS " +
      std::to_string(kPrintPatches.size()) + "\nBEGIN_DATA\n";
  int id = 1;
  for (const CMYKLab& p : kPrintPatches) {
    text += std::to_string(id++);
    for (double v : p.cmyk) text += " " + std::to_string(v);
    for (double v : p.lab) text += " " + std::to_string(v);
    text += "\n";
  }
  return text + "END_DATA\n";
}

class MCGuideMeasPanelTest : public mcprofilepages_test::ProfilePagesRig {
 protected:
  // Device and display profile are set before a page exists. Tests that need another device or
  // profile override them before they call Show().
  MCGuideMeasPanelTest() {
    zttest::GuideHost::UseDevice(kVirtualDevice);
    UseDisplayProfile(kFreeSRGB);
  }
  // Removes the GUI handler first, so that it cannot answer messages sent while the rig is taken
  // down.
  ~MCGuideMeasPanelTest() override { mHost.Devices().Gui().onMessage = nullptr; }

  template <class Page = MCGuideMeasPanel>
  Page& Show(int guideType = MCGuideColorimeter) {
    // The guide type is set before the page is built. The messages of construction and activation
    // are cleared, so a test sees only the effect of its own steps.
    guide->SetGuideType(guideType);
    Page& page = Add(new Page(*guide, guide->GetRefID()));
    page.Activate();
    mHost.ClearSent();
    return page;
  }
  void Beat(int count = 1) {
    // An error raised while a beat is handled leaves through this call, which is how a test
    // catches a failed reading.
    for (int i = 0; i < count; ++i) zttest::GuideHost::Deliver(ZtHeartbeat, 0);
  }
  // The enable messages (3) of one control, "1" or "0" each.
  std::vector<std::string> Enabled(long control) const {
    std::vector<std::string> states;
    for (const Message& m : SentOf(ZtEnableControl)) {
      if (m.data == control) states.push_back(m.text);
    }
    return states;
  }
  std::vector<long> DataOf(long cmd) const {
    std::vector<long> data;
    for (const Message& m : SentOf(cmd)) data.push_back(m.data);
    return data;
  }
  // Readings since the last clear: the first of the six 10500 lines.
  int Readings() const {
    int count = 0;
    for (const Message& m : SentOf(MCMeasuredValues)) count += m.data == 0 ? 1 : 0;
    return count;
  }
  // The GUI answers every file dialog with the path (none when empty).
  void AnswerDialogsWith(const std::string& path) {
    // The path is captured by value because the handler outlives this call. An empty path means
    // that no answer is sent, as when the user cancels.
    mHost.Devices().Gui().onMessage = [path](const Message& m) {
      if ((m.cmd == ZtOpenFileDialog || m.cmd == ZtSaveFileDialog) && !path.empty()) {
        // The reply repeats the dialog's data value, which ties the answer to the question.
        ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data, 1, ZtString(path.c_str())));
      }
    };
  }
  // The CGATS text the page sent back last (10535 with data 0).
  std::string SavedText() const {
    const std::vector<Message> sent = SentOf(MCMeasureChartSave);
    return sent.empty() ? std::string() : sent.back().text;
  }
  // Returns 0 when the message raised nothing. An exception other than ZtError passes through and
  // fails the test.
  long ErrorOf(long cmd, long data, const std::string& text, long data2 = 0) {
    try {
      Send(cmd, data, text, data2);
    } catch (const ZtError& e) {
      return e.GetErr();
    }
    return 0;
  }
};

// An lcms2 view of a CGATS text.
class IT8 {
 public:
  // The length is passed along, so the text needs no terminator. A text lcms2 cannot read leaves
  // the handle null, so Ok() must be checked before the other methods are used.
  explicit IT8(const std::string& text)
      : mHandle(cmsIT8LoadFromMem(nullptr, text.data(), static_cast<cmsUInt32Number>(text.size()))) {}
  ~IT8() {
    if (mHandle) cmsIT8Free(mHandle);
  }
  // A copy would free the same handle a second time, so copying is ruled out.
  IT8(const IT8&) = delete;
  IT8& operator=(const IT8&) = delete;
  bool Ok() const { return mHandle != nullptr; }
  // A missing keyword comes back as an empty text, so a test for an empty property covers both
  // cases.
  std::string Property(const char* key) const {
    const char* value = cmsIT8GetProperty(mHandle, key);
    return value ? value : "";
  }
  std::vector<std::string> Fields() const {
    char** names = nullptr;
    const int n = cmsIT8EnumDataFormat(mHandle, &names);
    // The count is negative when the call fails. Limiting it to 0 then gives an empty list instead
    // of an invalid range.
    return std::vector<std::string>(names, names + (n > 0 ? n : 0));
  }
  int Sets() const { return static_cast<int>(cmsIT8GetPropertyDbl(mHandle, "NUMBER_OF_SETS")); }
  double Value(int set, const char* field) const { return cmsIT8GetDataRowColDbl(mHandle, set, Column(field)); }
  std::string Text(int set, const char* field) const {
    const char* value = cmsIT8GetDataRowCol(mHandle, set, Column(field));
    return value ? value : "";
  }
  // Gives -1 for a field the text does not have. Tests use the sign to tell whether a column is
  // present.
  int Column(const char* field) const { return cmsIT8FindDataFormat(mHandle, field); }

 private:
  cmsHANDLE mHandle;
};

// --- Single colour --------------------------------------------------------------------------

// The colour is measured when the counter before the increment is a
// multiple of 5: on heartbeats 1, 6, 11.
TEST_F(MCGuideMeasPanelTest, ASingleColourIsMeasuredOnEveryFifthHeartbeat) {
  MCGuideMeasPanel& page = Show();
  Send(MCMeasureColor, 0, "10 20 30");
  // A valid colour is what enables the start button, which a new page leaves disabled.
  EXPECT_EQ(Enabled(MCMeasureStartStop), std::vector<std::string>{"1"});
  Send(MCMeasureStartStop);
  EXPECT_EQ(SentOf(MCMeasureStartStopName).back().text, "Stop");
  struct Case {
    int beats;
    int readings;
  };
  // The steps add up: beat 1 measures, beats 2 to 5 do not, beat 6 does, beats 7 to 10 do not, and
  // beat 11 gives the third reading.
  for (const Case& c : {Case{1, 1}, Case{4, 1}, Case{1, 2}, Case{4, 2}, Case{1, 3}}) {
    Beat(c.beats);
    EXPECT_EQ(Readings(), c.readings);
  }
  // The page draws its patch with the same command that delivered the colour, so the last one sent
  // must repeat the text received.
  const std::vector<Message> draws = SentOf(MCMeasureColor);
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().text, "10 20 30");
  Send(MCMeasureStartStop);
  EXPECT_FALSE(page.IsRunning());
  EXPECT_EQ(SentOf(MCMeasureStartStopName).back().text, "Start");
  EXPECT_EQ(SentOf(MCMeasureStartStopName).back().data, 6);
}

// Four numbers are refused just like two, none or a word. The colour stays the white of a new
// page, and the start button is not enabled.
TEST_F(MCGuideMeasPanelTest, AColourTextWithoutThreeNumbersChangesNothing) {
  MCGuideMeasPanel& page = Show();
  for (const char* text : {"10 20", "10 20 30 40", "", "red"}) {
    SCOPED_TRACE(text);
    Send(MCMeasureColor, 0, text);
    EXPECT_TRUE(Enabled(MCMeasureStartStop).empty());
    EXPECT_EQ(page.GetCurrentColor()[0], 255.0);
    EXPECT_EQ(page.GetCurrentColor()[2], 255.0);
  }
}

TEST_F(MCGuideMeasPanelTest, ANewPageHasSaveAndStartDisabled) {
  guide->SetGuideType(MCGuideColorimeter);
  mHost.ClearSent();
  // The page is built here without Show(), because Show() would clear the very messages the
  // constructor sends.
  MCGuideMeasPanel& page = Add(new MCGuideMeasPanel(*guide, guide->GetRefID()));
  EXPECT_EQ(Enabled(MCMeasureChartSave), std::vector<std::string>{"0"});
  EXPECT_EQ(Enabled(MCMeasureStartStop), std::vector<std::string>{"0"});
  // Three RGB components mark single colour measurement. After a chart is loaded the current
  // colour has dimension 0.
  EXPECT_EQ(page.GetCurrentColor().GetDim(), 3);
  EXPECT_EQ(page.GetCurrentColor().GetType(), ZtSpace::RGB);
}

// --- Charts ---------------------------------------------------------------------------------

// White and the first patch in the first beat, one patch a beat after,
// progress in thousandths; the beat after the last stops and enables save.
TEST_F(MCGuideMeasPanelTest, AChartIsMeasuredPatchByPatchWithProgressInThousandths) {
  MCGuideMeasPanel& page = Show();
  // The data value selects the source: -2 passes the chart itself as text, 0 a file path, and -1
  // returns the page to a single colour.
  Send(MCMeasureChartLoad, -2, RGBChart({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
  EXPECT_EQ(Enabled(MCMeasureStartStop), std::vector<std::string>{"1"});
  EXPECT_EQ(Enabled(MCMeasureChartSave), std::vector<std::string>{"0"});
  EXPECT_EQ(page.GetCurrentColor().GetDim(), 0);
  Send(MCMeasureStartStop);
  mHost.ClearSent();
  Beat();
  EXPECT_EQ(Readings(), 2);
  EXPECT_GT(page.GetMeasuredWhite()[1], 0.0);
  Beat(2);
  // The thousandths are cut off, not rounded: two of three patches are 666.67 and are reported as
  // 666.
  EXPECT_EQ(DataOf(MCMeasureChartProgress), (std::vector<long>{333, 666, 1000}));
  // The last patch is measured but the run is not over: the page stops and enables saving only on
  // the beat that finds nothing left.
  EXPECT_TRUE(page.IsRunning());
  EXPECT_TRUE(Enabled(MCMeasureChartSave).empty());
  Beat();
  EXPECT_FALSE(page.IsRunning());
  EXPECT_EQ(Enabled(MCMeasureChartSave), std::vector<std::string>{"1"});
  // Red, green and blue of an sRGB display: X largest for red, Y for
  // green, Z for blue.
  const ZtMatrix& xyz = page.GetMeasuredValues();
  // The first index is the X, Y or Z component, the second the patch. Value(2, 0) is therefore the
  // Z of red.
  EXPECT_GT(xyz.Value(0, 0), xyz.Value(2, 0));
  EXPECT_GT(xyz.Value(1, 1), xyz.Value(0, 1));
  EXPECT_GT(xyz.Value(2, 2), xyz.Value(1, 2));
}

// A failed reading stops the run; the patches measured before keep their
// values and the start button is offered again.
TEST_F(MCGuideMeasPanelTest, AFailedReadingStopsAndKeepsTheValuesMeasured) {
  constexpr const char* kMeter = "TORVIK Test Meter";
  zttest::GuideHost::UseDevice(kMeter);
  MCGuideMeasPanel& page = Show();
  Send(MCMeasureChartLoad, -2, RGBChart({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
  Send(MCMeasureStartStop);
  Beat(2);  // white and red, then green
  // Taken as a copy, since a reference would follow the page's own matrix and the comparison below
  // would prove nothing.
  const ZtMatrix before = page.GetMeasuredValues();
  // A new instrument whose first readings fail without a retry.
  guide->CloseDevice();
  // These settings come after the old instrument was closed, so the next beat opens one that fails
  // its first reading. Kind 43 is raised without a retry.
  mHost.Devices().Configure(kMeter, "FailMeasures", "1");
  mHost.Devices().Configure(kMeter, "FailKind", "43");
  mHost.ClearSent();
  EXPECT_ZT_ERROR(Beat(), ZtErr::IOErr);
  EXPECT_FALSE(page.IsRunning());
  // The value 6 accompanies the label "Start", as the single colour test shows, so the button has
  // gone back to offering a start.
  EXPECT_EQ(DataOf(MCMeasureStartStopName), std::vector<long>{6});
  EXPECT_TRUE(Enabled(MCMeasureChartSave).empty());
  // The test meter reads RGB / 2.55: red and green as measured, blue never.
  const ZtMatrix& after = page.GetMeasuredValues();
  // The matrix keeps a column for each patch of the chart, measured or not. The blue column
  // therefore exists and holds zeros.
  ASSERT_EQ(after.Width(), 3);
  EXPECT_EQ(after.GetColVector(0), before.GetColVector(0));
  EXPECT_EQ(after.GetColVector(1), before.GetColVector(1));
  // Full red is drawn as 255, and 255 / 2.55 is 100.
  EXPECT_NEAR(after.Value(0, 0), 100.0, 1e-9);
  EXPECT_NEAR(after.Value(1, 1), 100.0, 1e-9);
  EXPECT_EQ(after.Value(2, 2), 0.0);
  // The run has ended, so further beats must not measure again or touch the stored columns.
  Beat(3);
  EXPECT_EQ(page.GetMeasuredValues().GetColVector(1), before.GetColVector(1));
}

// An empty chart is accepted without an error, unlike text with no usable columns, but there is
// nothing to start.
TEST_F(MCGuideMeasPanelTest, AChartOfNoPatchesLeavesStartDisabled) {
  MCGuideMeasPanel& page = Show();
  Send(MCMeasureChartLoad, -2, RGBChart({}));
  EXPECT_EQ(Enabled(MCMeasureStartStop), std::vector<std::string>{"0"});
  EXPECT_EQ(page.GetDisplayValues().Width(), 0);
}

// A valid chart is loaded first so that there is a state to lose. A refused text must leave the
// buttons, the one shown patch and the header value untouched.
TEST_F(MCGuideMeasPanelTest, ChartTextWithoutUsableDataRaises19AndChangesNothing) {
  InfoPage& page = Show<InfoPage>();
  Send(MCMeasureChartLoad, -2, RGBChart({{1, 2, 3}}, "ORIGINATOR \"first\"\n"));
  mHost.ClearSent();
  // This text is well formed but has only an id and a name, so there is no colour to show. Its own
  // ORIGINATOR would reveal a load that replaced the header before the data was checked.
  const std::string spectral = "CGATS.17\nORIGINATOR \"second\"\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME\n"
                               "END_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\n1 a\nEND_DATA\n";
  for (const std::string& text : {spectral, std::string("no chart at all")}) {
    EXPECT_EQ(ErrorOf(MCMeasureChartLoad, -2, text), ZtErr::FormatErr);
  }
  EXPECT_TRUE(SentOf(ZtEnableControl).empty());
  EXPECT_EQ(page.GetDisplayValues().Width(), 1);
  EXPECT_EQ(page.Info().GetString("ORIGINATOR", ZtString(), false), "first");
}

// A print chart defined by Lab is shown in the display's RGB through its
// profile, as lcms2 converts Lab (D50) to the same profile's RGB.
TEST_F(MCGuideMeasPanelTest, ACMYKChartWithLabIsShownThroughTheDisplayProfileAndSavedBesideXYZ) {
  MCGuideMeasPanel& page = Show();
  const std::string chart = folder.Path("print.txt");
  zttest::WriteFile(chart, CMYKLabChart());
  // Data 0 makes the text a path, so this load goes through a real file.
  Send(MCMeasureChartLoad, 0, chart);
  const ZtMatrix& shown = page.GetDisplayValues();
  ASSERT_EQ(shown.Width(), static_cast<int>(kPrintPatches.size()));
  // The page holds two sets of values: the RGB it draws, derived from Lab, and the chart's
  // original CMYK, which is what the saved file lists.
  EXPECT_EQ(shown.GetType(), ZtSpace::RGB);
  EXPECT_EQ(page.GetChartDeviceValues().GetType(), ZtSpace::CMYK);

  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHPROFILE display = cmsOpenProfileFromFile(kFreeSRGB, "r");
  // Both sides must use the same rendering intent, or the whites would differ and the comparison
  // with them.
  cmsHTRANSFORM toDisplay =
      cmsCreateTransform(lab, TYPE_Lab_DBL, display, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  for (size_t i = 0; i < kPrintPatches.size(); ++i) {
    const cmsCIELab in{kPrintPatches[i].lab[0], kPrintPatches[i].lab[1], kPrintPatches[i].lab[2]};
    double rgb[3];
    cmsDoTransform(toDisplay, &in, rgb, 1);
    for (int c = 0; c < 3; ++c) {
      // lcms2 gives RGB on a scale where 1 is full, and the page uses 0 to 255. Print colours can
      // lie outside the display's range, so the value is limited first and then scaled: 0.5
      // becomes 127.5.
      const double expected = std::clamp(rgb[c], 0.0, 1.0) * 255.0;
      EXPECT_NEAR(shown.Value(c, static_cast<int>(i)), expected, 1.0) << "patch " << i << " channel " << c;
    }
  }
  cmsDeleteTransform(toDisplay);
  cmsCloseProfile(display);
  cmsCloseProfile(lab);

  Send(MCMeasureStartStop);
  // Five patches need five beats, and the sixth ends the run.
  Beat(static_cast<int>(kPrintPatches.size()) + 1);
  const std::string saved = folder.Path("measured.txt");
  Send(MCMeasureChartSave, 0, saved);
  const IT8 file(zttest::ReadFile(saved));
  ASSERT_TRUE(file.Ok());
  EXPECT_EQ(file.Sets(), static_cast<int>(kPrintPatches.size()));
  // The file describes the chart in its own ink values beside the measured XYZ. The RGB used only
  // for display is left out.
  for (const char* field : {"CMYK_C", "CMYK_K", "XYZ_X", "XYZ_Z"}) EXPECT_GE(file.Column(field), 0) << field;
  EXPECT_LT(file.Column("RGB_R"), 0);
  // Row 1 of the file and column 1 of the matrix are the same patch, the full cyan one.
  EXPECT_NEAR(file.Value(1, "CMYK_C"), 100.0, 1e-6);
  EXPECT_NEAR(file.Value(1, "XYZ_Y"), page.GetMeasuredValues().Value(1, 1), 1e-3);
  EXPECT_NE(file.Property("MONITORWHITE").find("XYZ"), std::string::npos);
  EXPECT_EQ(file.Property("INSTRUMENTATION"), page.GetDeviceName().c_str());
}

// Builds a display profile that converts only from RGB to Lab. A chart defined by Lab needs the
// opposite direction, so loading it must fail, while an RGB chart still loads on this profile.
TEST_F(MCGuideMeasPanelTest, AColorimetricChartOnADisplayProfileWithoutInverseRaises19) {
  cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
  cmsSetDeviceClass(h, cmsSigDisplayClass);
  cmsSetColorSpace(h, cmsSigRgbData);
  cmsSetPCS(h, cmsSigLabData);
  cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
  // Two grid points for each of three inputs make 8 nodes with 3 outputs each. The array size must
  // match the arguments of the stage below.
  const cmsUInt16Number table[8 * 3] = {0,     32768, 32768, 0,     32768, 65535, 0,     65535,
                                        32768, 0,     65535, 65535, 65535, 32768, 32768, 65535,
                                        32768, 65535, 65535, 65535, 32768, 65535, 65535, 65535};
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 3, 3, table));
  cmsWriteTag(h, cmsSigAToB0Tag, lut);
  // cmsWriteTag stored its own copy in the profile, so the pipeline is still the caller's to free.
  cmsPipelineFree(lut);
  const std::string path = folder.Path("forward.icc");
  cmsSaveProfileToFile(h, path.c_str());
  cmsCloseProfile(h);
  // Replaces the profile set by the fixture and must come before the page is shown.
  UseDisplayProfile(path);

  MCGuideMeasPanel& page = Show();
  // This chart carries its own RGB and loads normally. Its two patches are the state that the
  // failed load must preserve.
  Send(MCMeasureChartLoad, -2, RGBChart({{1, 2, 3}, {4, 5, 6}}));
  mHost.ClearSent();
  EXPECT_EQ(ErrorOf(MCMeasureChartLoad, -2, CMYKLabChart()), ZtErr::FormatErr);
  // The buttons and the shown values keep the previous chart's.
  EXPECT_TRUE(SentOf(ZtEnableControl).empty());
  EXPECT_EQ(page.GetDisplayValues().Width(), 2);
}

// A reset clears both the shown and the measured values and disables both buttons, so a new colour
// or chart is needed before the next start.
TEST_F(MCGuideMeasPanelTest, AResetReturnsToSingleColourWhite) {
  MCGuideMeasPanel& page = Show();
  Send(MCMeasureChartLoad, -2, RGBChart({{1, 2, 3}}));
  mHost.ClearSent();
  Send(MCMeasureChartLoad, -1);
  EXPECT_EQ(page.GetDisplayValues().Width(), 0);
  EXPECT_EQ(page.GetMeasuredValues().Width(), 0);
  EXPECT_EQ(page.GetCurrentColor().GetDim(), 3);
  EXPECT_EQ(Enabled(MCMeasureChartSave), std::vector<std::string>{"0"});
  EXPECT_EQ(Enabled(MCMeasureStartStop), std::vector<std::string>{"0"});
}

// Without a path the dialogs ask; without an answer nothing is loaded or
// written.
TEST_F(MCGuideMeasPanelTest, DialogsAskForMissingPathsAndNoAnswerDoesNothing) {
  MCGuideMeasPanel& page = Show();
  const std::string chart = folder.Path("chart.txt");
  zttest::WriteFile(chart, RGBChart({{1, 2, 3}, {4, 5, 6}}));
  const std::string saved = folder.Path("saved.txt");

  AnswerDialogsWith("");
  Send(MCMeasureChartLoad, 0, "");
  ASSERT_EQ(SentOf(ZtOpenFileDialog).size(), 1u);
  // Tabs separate the title, the suggested file name and the file filter. The name is empty for
  // opening and "Untitled.txt" for saving.
  EXPECT_EQ(SentOf(ZtOpenFileDialog)[0].text, "Select Text-File\t\tText-Profiles (*.txt)|*.txt");
  EXPECT_EQ(page.GetDisplayValues().Width(), 0);

  AnswerDialogsWith(chart);
  // A path that names a folder counts as missing, so the dialog is asked again and its answer is
  // the file that gets loaded.
  Send(MCMeasureChartLoad, 0, folder.Path("") + "/");
  EXPECT_EQ(page.GetDisplayValues().Width(), 2);

  AnswerDialogsWith("");
  Send(MCMeasureChartSave, 0, "");
  ASSERT_EQ(SentOf(ZtSaveFileDialog).size(), 1u);
  EXPECT_EQ(SentOf(ZtSaveFileDialog)[0].text, "Select Text-File\tUntitled.txt\tText-Profiles (*.txt)|*.txt");
  EXPECT_FALSE(fs::exists(saved));
  AnswerDialogsWith(saved);
  Send(MCMeasureChartSave, 0, "");
  EXPECT_TRUE(fs::exists(saved));
}

// Measurements saved before are replaced only after a yes to the one
// question, No the default: a No, or a box closed without an answer, keeps
// the earlier file byte for byte and says so; a yes writes them. Either way
// the line names the file.
TEST_F(MCGuideMeasPanelTest, SavedMeasurementsAreReplacedOnlyAfterAYesAndTheLineNamesTheFile) {
  Show();
  Send(MCMeasureChartLoad, -2, RGBChart({{255, 255, 255}, {128, 128, 128}}));
  Send(MCMeasureStartStop);
  // Two patches and the closing beat.
  Beat(3);
  const std::string path = folder.Path("measured.txt");
  mHost.ClearSent();
  Send(MCMeasureChartSave, 0, path);
  EXPECT_TRUE(SentOf(ZtTranslationString).empty()) << "a new file is written without a question";
  ASSERT_FALSE(SentOf(ZtInfoBox).empty());
  EXPECT_EQ(SentOf(ZtInfoBox).back().text, "The measurements were saved as " + path + ".");
  // The value -1 stands for a box closed without an answer, 0 for No and 1 for Yes.
  for (const long answer : {-1L, 0L, 1L}) {
    SCOPED_TRACE(answer);
    // The earlier content is written anew in each round, so a round does not depend on the one
    // before.
    zttest::WriteFile(path, "earlier");
    std::vector<std::string> asked;
    mHost.Devices().Gui().onMessage = [&asked, answer](const Message& m) {
      // Only the yes-or-no question is recorded and answered. Its reply id is in data2, whereas
      // the file dialogs carry theirs in data.
      if (m.cmd != ZtTranslationString || m.data != ZtQuestionDefaultNo) return;
      asked.push_back(m.text);
      if (answer >= 0) ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data2, answer));
    };
    mHost.ClearSent();
    Send(MCMeasureChartSave, 0, path);
    // The handler refers to the local list of questions, so it is removed before that list goes
    // out of scope.
    mHost.Devices().Gui().onMessage = nullptr;
    EXPECT_EQ(asked, std::vector<std::string>{"This file already exists! Do you want to overwrite it?"});
    const std::vector<Message> said = SentOf(ZtInfoBox);
    ASSERT_FALSE(said.empty());
    if (answer == 1) {
      EXPECT_NE(zttest::ReadFile(path).find("BEGIN_DATA"), std::string::npos);
      EXPECT_EQ(said.back().text, "The measurements were saved as " + path + ".");
    } else {
      EXPECT_EQ(zttest::ReadFile(path), "earlier");
      EXPECT_EQ(said.back().text, "The measurements were not saved: " + path + " holds an earlier file.");
    }
  }
}

// --- Text back to the GUI -------------------------------------------------------------------

// Extra columns only for a colour type other than XYZ, converted with the
// measured white as reference.
TEST_F(MCGuideMeasPanelTest, SavingAsTextAddsColumnsOnlyForATypeOtherThanXYZ) {
  Show();
  Send(MCMeasureChartLoad, -2, RGBChart({{255, 255, 255}, {128, 128, 128}}));
  Send(MCMeasureStartStop);
  Beat(3);
  struct Case {
    unsigned long type;
    int fields;
  };
  // Type 0 and XYZ both leave the text at six columns. Lab adds its three, which makes nine.
  for (const Case& c : {Case{0, 6}, Case{ZtSpace::XYZ, 6}, Case{ZtSpace::Lab, 9}}) {
    SCOPED_TRACE(c.type);
    mHost.ClearSent();
    // With -1 as the second data value the text goes back to the GUI as a message, and no file or
    // dialog is involved. The first value is the colour type to add.
    Send(MCMeasureChartSave, static_cast<long>(c.type), "", -1);
    const IT8 text(SavedText());
    ASSERT_TRUE(text.Ok());
    EXPECT_EQ(static_cast<int>(text.Fields().size()), c.fields);
    EXPECT_GE(text.Column("RGB_R"), 0);
    EXPECT_NE(text.Property("MONITORWHITE").find("XYZ"), std::string::npos);
    if (c.type == ZtSpace::Lab) {
      // White measured as the reference white: L* 100 for the white patch.
      EXPECT_NEAR(text.Value(0, "LAB_L"), 100.0, 1e-3);
    }
  }
}

// The chart guides answer in the chart's own terms: its header and sample
// ids, XYZ without the device values.
TEST_F(MCGuideMeasPanelTest, ChartGuidesAnswerWithTheChartsHeaderAndSampleIds) {
  // Both guide types must answer alike, so the same chart runs through each of them.
  for (int type : {MCGuideHvBasic, MCGuideHvPro}) {
    SCOPED_TRACE(type);
    MCGuideMeasPanel& page = Show(type);
    Send(MCMeasureChartLoad, -2,
         RGBChart({{255, 0, 0}, {0, 255, 0}}, "ORIGINATOR \"Chart maker\"\nDESCRIPTOR \"Two patches\"\n"
                                               "CREATED \"2020-01-02T03:04:05\"\n"));
    Send(MCMeasureStartStop);
    Beat(3);
    mHost.ClearSent();
    Send(MCMeasureChartSave, 0, "", -1);
    const std::string saved = SavedText();
    // The text must begin with this identifier, at position 0.
    EXPECT_EQ(saved.rfind("IS12642", 0), 0u);
    const IT8 text(saved);
    ASSERT_TRUE(text.Ok());
    EXPECT_EQ(text.Property("ORIGINATOR"), "Chart maker");
    EXPECT_EQ(text.Property("DESCRIPTOR"), "Two patches");
    EXPECT_EQ(text.Property("CREATED"), "2020-01-02T03:04:05");
    // The four columns are the sample id and X, Y and Z.
    EXPECT_EQ(text.Property("NUMBER_OF_FIELDS"), "4");  // the written count of the columns
    EXPECT_EQ(text.Sets(), 2);
    EXPECT_LT(text.Column("RGB_R"), 0);
    // Row 1 is the second patch, and RGBChart() numbers its patches from 1, so the id is "2".
    EXPECT_EQ(text.Text(1, "SAMPLE_ID"), "2");
    EXPECT_NEAR(text.Value(1, "XYZ_Y"), page.GetMeasuredValues().Value(1, 1), 1e-3);
    EXPECT_TRUE(text.Property("MONITORWHITE").empty());
    // The page is left before the next round shows another one in the same guide.
    page.DeActivate();
  }
}

TEST_F(MCGuideMeasPanelTest, ChartGuidesFillAMissingOriginatorAndDate) {
  Show(MCGuideHvBasic);
  Send(MCMeasureChartLoad, -2, RGBChart({{1, 2, 3}}));
  // Nothing has been measured yet. The answer is sent all the same, which is enough to check the
  // header.
  Send(MCMeasureChartSave, 0, "", -1);
  const IT8 text(SavedText());
  ASSERT_TRUE(text.Ok());
  EXPECT_EQ(text.Property("ORIGINATOR"), "Halvik GmbH");
  // The date depends on the clock, so only its form is compared, by the length of 19 characters.
  EXPECT_EQ(text.Property("CREATED").size(), std::string("2020-01-02T03:04:05").size());
  // A missing description stays missing. Only the originator and the date are filled in.
  EXPECT_TRUE(text.Property("DESCRIPTOR").empty());
}

// A line end in a header value or a blank in a sample id from outside text
// must not turn into a keyword of its own or shift the rows.
TEST_F(MCGuideMeasPanelTest, OutsideTextCannotAddKeywordsOrShiftRows) {
  InfoPage& page = Show<InfoPage>(MCGuideHvPro);
  Send(MCMeasureChartLoad, -2, RGBChart({{1, 2, 3}, {4, 5, 6}}));
  // The line feed and the carriage return each become one blank, so the whole value stays on the
  // DESCRIPTOR line and the count in it remains plain text.
  page.Info().SetString("DESCRIPTOR", "first\nNUMBER_OF_SETS 99\rSPOOFED yes");
  page.Info().SetString("ORIGINATOR", "maker\tline");
  // The ids are stored by patch index from 0. The blank in "A 1" must survive as part of one cell
  // and not split it in two.
  page.Info().SetString("SAMPLE_ID/0", "A 1");
  page.Info().SetString("SAMPLE_ID/1", "B\n2");
  mHost.ClearSent();
  Send(MCMeasureChartSave, 0, "", -1);
  const IT8 text(SavedText());
  ASSERT_TRUE(text.Ok());
  // The count is that of the two real patches, not the 99 placed in the description.
  EXPECT_EQ(text.Sets(), 2);
  EXPECT_EQ(text.Property("DESCRIPTOR"), "first NUMBER_OF_SETS 99 SPOOFED yes");
  EXPECT_EQ(text.Property("ORIGINATOR"), "maker line");
  EXPECT_TRUE(text.Property("SPOOFED").empty());
  EXPECT_EQ(text.Text(0, "SAMPLE_ID"), "A 1");
  EXPECT_EQ(text.Text(1, "SAMPLE_ID"), "B 2");
  // Nothing was measured, so X is 0. If the id "B 2" had split into two cells, the following
  // columns would have moved and another value would stand here.
  EXPECT_NEAR(text.Value(1, "XYZ_X"), 0.0, 1e-9);
}

}  // namespace mcguidemeaspanel_test
