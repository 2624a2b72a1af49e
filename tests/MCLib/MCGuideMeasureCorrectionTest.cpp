/*
 * Checks the guide page that builds a measurement correction from a display's EDID primaries and
 * an instrument's readings. Some tests drive the page as the GUI would: the fixture selects the
 * virtual device, Show() activates a page on the rig's guide, a start/stop message begins a run
 * and heartbeats move it on. Others put figures straight into the page through SetPage and call
 * DoCalcCorrection() without measuring. Stored results are read back from the ZtMeasureCorrection
 * singleton, which is shared state, so the tests compare its count with one taken beforehand.
 */
#include "MCLib/MCGuideMeasureCorrection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "MCProfilePagesRig.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDevices/ZtMeasureCorrection.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtEdidDecode.h"
#include "support/ZtTestKit.h"

namespace mcguidemeasurecorrection_test {

constexpr const char* kVirtualDevice = "Virtual Device";

// The page with its figures set by the test.
class SetPage : public MCGuideMeasureCorrection {
 public:
  using MCGuideMeasureCorrection::MCGuideMeasureCorrection;
  // Writes the members directly, so no message or heartbeat is involved. Must come after Show(),
  // because activation fills in the display's own EDID figures.
  void SetEDID(const ZtVector& r, const ZtVector& g, const ZtVector& b, const ZtVector& w) {
    mEDIDRed = r;
    mEDIDGreen = g;
    mEDIDBlue = b;
    mEDIDWhite = w;
  }
  void SetMeasured(const ZtVector& r, const ZtVector& g, const ZtVector& b) {
    mMeasuredRed = r;
    mMeasuredGreen = g;
    mMeasuredBlue = b;
  }
  const ZtVector& EDIDRed() const { return mEDIDRed; }
  const ZtVector& EDIDWhite() const { return mEDIDWhite; }
};

// Y stays 0 because only the chromaticity is given; x and y sit at index 1 and 2, which is where
// the tests read them back.
ZtVector Yxy(double x, double y) {
  return ZtVector(3, ZtSpace::Yxy, 0.0, x, y);
}
ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

class MCGuideMeasureCorrectionTest : public mcprofilepages_test::ProfilePagesRig {
 protected:
  MCGuideMeasureCorrectionTest() { zttest::GuideHost::UseDevice(kVirtualDevice); }

  // Sets the guide type before the page is constructed and activates the page last. A test that
  // needs the setters asks for SetPage instead of the plain page.
  template <class Page = MCGuideMeasureCorrection>
  Page& Show() {
    guide->SetGuideType(MCGuideHvPro);
    Page& page = Add(new Page(*guide, guide->GetRefID()));
    page.Activate();
    return page;
  }
  void Beat(int count = 1) {
    for (int i = 0; i < count; ++i) zttest::GuideHost::Deliver(ZtHeartbeat, 0);
  }
  // Gives an empty string when the command was never sent, so a missing message fails a text
  // comparison instead of reading past the end.
  std::string LastText(long cmd) const {
    const std::vector<Message> sent = SentOf(cmd);
    return sent.empty() ? std::string() : sent.back().text;
  }
  static ZtMeasureCorrection& Corrections() { return *ZtMeasureCorrection::Instance(); }
  // In the matrices returned here each column is one primary (red, green, blue) and the rows are
  // X, Y and Z, so Value(1, c) is the luminance of primary c.
  static ZtMatrix Stored(int index, const char* key) {
    return Corrections().ReadXYZData(Corrections().GetDataBase().GetIndexedDB(index), key);
  }
  // The instrument's own correction state, as the page must leave it.
  static std::string CorrectionState() {
    // The buffer starts out as an empty string, so a device that writes nothing gives "" and not
    // leftover memory.
    ZtMeasDevice* device = ZtMeasDeviceMgr::Instance()->OpenDevice(true);
    char out[10] = "";
    device->ReadWrite("GetCorrectionActive", "", out, sizeof out);
    return out;
  }
};

// The display's EDID (the builder's default chromaticity codes) and the
// instrument reach the GUI at activation.
TEST_F(MCGuideMeasureCorrectionTest, ActivationShowsTheEDIDPrimariesAndTheInstrument) {
  if (!zttest::HaveTool("edid-decode")) ZT_SKIP_WITHOUT_TOOL() << "edid-decode is not installed";
  Show();
  // The display's EDID as the simulation has it, read by edid-decode.
  zttest::EDIDBuilder builder;
  builder.product = 0x1001;
  builder.texts = {zttest::GuideHost::LeftName(), "L-0001", "", ""};
  const std::vector<uint8_t> block = builder.Build();
  const zttest::EdidDecoded decoded = zttest::EdidDecode(folder, block.data());
  // Eight values are four x, y pairs in the order of the commands below, hence the indices 2 * i
  // and 2 * i + 1.
  ASSERT_EQ(decoded.chroma.size(), 8u);
  const long commands[4] = {MCEDIDColorantRed, MCEDIDColorantGreen, MCEDIDColorantBlue, MCEDIDColorantWhite};
  for (int i = 0; i < 4; ++i) {
    std::istringstream shown(LastText(commands[i]));
    // An empty text leaves both at -1, which is far outside the tolerance, so a message that never
    // came cannot pass.
    double x = -1;
    double y = -1;
    shown >> x >> y;
    // Both have four decimals; edid-decode cuts off, the page rounds.
    EXPECT_NEAR(x, decoded.chroma[2 * i], 1.5e-4) << i;
    // Cutting off loses less than 1e-4 and rounding adds at most 0.5e-4 on top, which together
    // give the bound of 1.5e-4.
    EXPECT_NEAR(y, decoded.chroma[2 * i + 1], 1.5e-4) << i;
  }
  EXPECT_EQ(LastText(MCDisplayName), zttest::GuideHost::LeftName());
  EXPECT_EQ(LastText(MCDeviceName), kVirtualDevice);
  EXPECT_EQ(SentOf(MCDeviceSerial).size(), 1u);
}

// A run measures red, green and blue without the instrument's correction
// and stores them with the scaled EDID primaries; the device manager's
// correction then maps the measured primaries onto the reference.
TEST_F(MCGuideMeasureCorrectionTest, ARunStoresACorrectionThatMapsTheMeasuredPrimariesOntoTheEDIDs) {
  const int sim = Corrections().NewCorrection("Sim");
  Corrections().SetValue(sim, "Device", kVirtualDevice);
  // The last nine numbers are the rows of a diagonal matrix that keeps X and Z and halves Y. A
  // reading taken with it active would show 60 cd/m² for a white of 120, which the luminance check
  // further down can tell apart.
  Corrections().SetValue(sim, "MatrixXYZ", "3 3 0 1 0 0 0 0.5 0 0 0 1");
  ZtMeasDeviceMgr::Instance()->SetCorrection("Sim");
  MCGuideMeasureCorrection& page = Show();
  EXPECT_EQ(CorrectionState(), "1");
  const int before = Corrections().GetCount();

  zttest::GuideHost::Deliver(MCMeasureCorrectionStartStopName, guide->GetRefID());
  EXPECT_EQ(LastText(MCMeasureCorrectionStartStopName), "Stop");
  Beat(2);
  EXPECT_EQ(page.GetStep(), 3);
  // Checked in the middle of the run: the readings are taken uncorrected, yet between heartbeats
  // the instrument must already be back in its corrected state.
  EXPECT_EQ(CorrectionState(), "1");
  Beat();
  EXPECT_EQ(page.GetStep(), 0);
  EXPECT_EQ(LastText(MCMeasureCorrectionStartStopName), "Start");
  EXPECT_EQ(CorrectionState(), "1");

  ASSERT_EQ(Corrections().GetCount(), before + 1);
  const int index = Corrections().FindCorrection(page.CorrectionName());
  ASSERT_GE(index, 0);
  EXPECT_EQ(std::string(Corrections().GetValue(index, "ReferenceDevice", "").c_str()), "EDID");
  EXPECT_EQ(std::string(Corrections().GetValue(index, "Display", "").c_str()), zttest::GuideHost::LeftName());
  const ZtMatrix reference = Stored(index, "Reference");
  const ZtMatrix measured = Stored(index, "Data");
  ASSERT_EQ(reference.Width(), 3);
  ASSERT_EQ(measured.Width(), 3);
  // The uncorrected readings: the Y of the three primaries add up to the
  // display's white (120 cd/m²), not half of it as "Sim" would make it.
  const double measuredSum = measured.Value(1, 0) + measured.Value(1, 1) + measured.Value(1, 2);
  EXPECT_NEAR(measuredSum, 120.0, 3.0);
  // The EDID primaries were scaled by one common factor, so their luminances add up to the
  // measured sum.
  EXPECT_NEAR(reference.Value(1, 0) + reference.Value(1, 1) + reference.Value(1, 2), measuredSum, 1e-3);

  ZtMatrix matrix;
  ZtTrafo* trafo = Corrections().CalcTrafo(Corrections().GetDataBase().GetIndexedDB(index), matrix);
  ASSERT_NE(trafo, nullptr);
  for (int c = 0; c < 3; ++c) {
    const ZtVector mapped = trafo->Transform(measured.GetColVector(c));
    // Column c of the measured matrix must land on column c of the reference, component by
    // component.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(mapped[i], reference.Value(i, c), 1e-6) << c << " " << i;
  }
  trafo->Delete();

  // A second run replaces the stored correction.
  zttest::GuideHost::Deliver(MCMeasureCorrectionStartStopName, guide->GetRefID());
  // Three heartbeats make a whole run again. Device and display are unchanged, so the correction
  // name is the same and the count must not grow.
  Beat(3);
  EXPECT_EQ(Corrections().GetCount(), before + 1);
}

TEST_F(MCGuideMeasureCorrectionTest, TheFactorScalesTheEDIDPrimariesToTheMeasuredLuminance) {
  SetPage& page = Show<SetPage>();
  // sRGB primaries and D65: EDID luminances add up to 100.
  page.SetEDID(Yxy(0.64, 0.33), Yxy(0.30, 0.60), Yxy(0.15, 0.06), Yxy(0.3127, 0.3290));
  page.SetMeasured(XYZ(20, 10, 1), XYZ(15, 30, 5), XYZ(8, 10, 40));
  // The measured Y values add up to 10 + 30 + 10 = 50 against 100 for the EDID, so the factor is
  // 0.5 and red's Y drops from about 21.3 to about 10.6.
  page.DoCalcCorrection();
  const ZtMatrix reference = Stored(Corrections().FindCorrection(page.CorrectionName()), "Reference");
  EXPECT_NEAR(reference.Value(1, 0) + reference.Value(1, 1) + reference.Value(1, 2), 50.0, 1e-3);
  // Red's chromaticity stays the EDID's.
  const double sum = reference.Value(0, 0) + reference.Value(1, 0) + reference.Value(2, 0);
  // x is X / (X + Y + Z), and a common factor cancels out of it.
  EXPECT_NEAR(reference.Value(0, 0) / sum, 0.64, 1e-4);
  EXPECT_NEAR(reference.Value(1, 0) / sum, 0.33, 1e-4);
}

// No chromaticities, or no luminance on either side, give no finite scale:
// 28 and nothing stored.
TEST_F(MCGuideMeasureCorrectionTest, AScaleThatIsNotFiniteStoresNothing) {
  SetPage& page = Show<SetPage>();
  struct Case {
    const char* what;
    ZtVector white;
    ZtVector red;
    ZtVector measured;
  };
  const std::vector<Case> cases = {
      {"no chromaticities", Yxy(0, 0), Yxy(0, 0), XYZ(20, 10, 1)},
      {"measured sum 0", Yxy(0.3127, 0.3290), Yxy(0.64, 0.33), XYZ(0, 0, 0)},
      {"EDID sum 0 (white on no triangle)", Yxy(0, 0), Yxy(0.64, 0.33), XYZ(20, 10, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = Corrections().GetCount();
    page.SetEDID(c.red, Yxy(0.30, 0.60), Yxy(0.15, 0.06), c.white);
    // Index 1 is Y. The case without luminance needs all three primaries at zero, as green and
    // blue alone would still give a positive sum.
    const bool zero = c.measured[1] == 0;
    page.SetMeasured(c.measured, zero ? c.measured : XYZ(15, 30, 5), zero ? c.measured : XYZ(8, 10, 40));
    try {
      page.DoCalcCorrection();
      ADD_FAILURE() << "no error";
    } catch (const ZtError& e) {
      EXPECT_EQ(e.GetErr(), ZtErr::IllegalMeasurementData);
    }
    // The error has to come before a correction is created, or an unusable entry would stay in the
    // list.
    EXPECT_EQ(Corrections().GetCount(), before);
  }
}

TEST_F(MCGuideMeasureCorrectionTest, ChromaticityTextsWithFewerNumbersSetTheMissingOnesTo0) {
  SetPage& page = Show<SetPage>();
  struct Case {
    const char* text;
    double x;
    double y;
  };
  // The cases share one page, so each text meets the values of the one before: "0.64" has to reset
  // y from 0.33 to 0 and not leave it standing.
  for (const Case& c : {Case{"0.64 0.33", 0.64, 0.33}, Case{"0.64", 0.64, 0}, Case{"", 0, 0}}) {
    zttest::GuideHost::Deliver(MCEDIDColorantRed, guide->GetRefID(), 0, c.text);
    EXPECT_DOUBLE_EQ(page.EDIDRed()[1], c.x) << c.text;
    EXPECT_DOUBLE_EQ(page.EDIDRed()[2], c.y) << c.text;
  }
  zttest::GuideHost::Deliver(MCEDIDColorantWhite, guide->GetRefID(), 0, "0.31");
  EXPECT_DOUBLE_EQ(page.EDIDWhite()[1], 0.31);
  EXPECT_DOUBLE_EQ(page.EDIDWhite()[2], 0.0);
}

TEST_F(MCGuideMeasureCorrectionTest, TheCorrectionNameCarriesTheSerialOnlyWhenThereIsOne) {
  MCGuideMeasureCorrection& page = Show();
  struct Case {
    const char* serial;
    const char* name;
  };
  // The name is also the key under which a run finds the correction it replaces, so a change of
  // this format would make a new run add an entry beside the old one.
  for (const Case& c : {Case{"", "Meter - Panel"}, Case{"SN1", "Meter(SN1) - Panel"}}) {
    zttest::GuideHost::Deliver(MCDeviceName, guide->GetRefID(), 0, "Meter");
    zttest::GuideHost::Deliver(MCDeviceSerial, guide->GetRefID(), 0, c.serial);
    zttest::GuideHost::Deliver(MCDisplayName, guide->GetRefID(), 0, "Panel");
    EXPECT_EQ(std::string(page.CorrectionName().c_str()), c.name);
  }
}

}  // namespace mcguidemeasurecorrection_test
