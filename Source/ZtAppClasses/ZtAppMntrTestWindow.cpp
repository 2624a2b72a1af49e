/*
 * Compares the colour a display should show with what an instrument reads from it. A colour
 * entered as RGB or Lab gets its counterpart through the display profile's transforms, a
 * measurement becomes Lab relative to the current white, and the setters keep the difference
 * between the two up to date. GUI messages enter through DoMessage, change this state, and
 * UpdateUI sends it back. Init has to come first, as it loads the transforms. The derived window
 * at the end adds a colour calculator that is fed with the measurements.
 */
#include "ZtAppClasses/ZtAppMntrTestWindow.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ZtAppClasses/ZtAppColorCalcWindow.h"
#include "ZtAppClasses/ZtAppMeasDevice.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr long kDefaultOpenCommand = 8000;
constexpr int kRelativeIntent = 1;
// Waited only for real instruments, after the GUI was told to show the patch.
constexpr long kSettleMs = 250;
constexpr long kAmbientTextId = 267;
constexpr int kPromptEmission = 1;
constexpr long kDeviceCommandAnswerSize = 1000;

ZtString Translate(const char* english) {
  return ZtLanguage::Instance()->GetString(english, english, false);
}

ZtString Text(const std::string& text) {
  return ZtString(text.c_str());
}

// The instrument's answer to key; empty text when it gives none.
ZtString Ask(ZtMeasDevice* device, const char* key, const char* in, long size) {
  // Zero-filled, so a device that writes nothing yields empty text. The last byte is reserved for
  // the end mark: a size of 99 leaves room for 98 characters. The size must be at least 1, since
  // back() needs an element.
  std::vector<char> out(static_cast<size_t>(size), '\0');
  device->ReadWrite(key, in, out.data(), size);
  out.back() = '\0';
  return ZtString(out.data());
}

// v in the transform's source type.
ZtVector Through(ZtTrafo& trafo, const ZtVector& v) {
  // A source type of 0 names no colour space to convert to, so v then goes in unchanged.
  const unsigned long srcType = trafo.GetSrcType();
  return trafo.Transform(srcType != 0 ? ZtColorConversion(srcType, v) : v);
}

bool HasLutTags(const ZtICCProfile& profile) {
  // One lookup table tag in either direction is enough.
  for (const icTagSignature signature :
       {ZtICCSig("A2B0"), ZtICCSig("A2B1"), ZtICCSig("B2A0"), ZtICCSig("B2A1")}) {
    if (profile.GetTag(signature, false)) return true;
  }
  return false;
}

}  // namespace

// --- ZtAppMntrTestWindow -------------------------------------------------------------------

ZtAppMntrTestWindow::ZtAppMntrTestWindow()
    : ZtCommObject(0, true),
      mDevice(new ZtAppMeasDeviceEx()),
      mRGB(WhiteRGB()),
      mOpenCommand(kDefaultOpenCommand),
      mTestMgr(std::make_unique<ZtDeviceTestMgr>()) {
  SetRefID(reinterpret_cast<long>(this));
  // The connector talks to the GUI under the window's id. It hears the
  // device choice only through the window (ForwardsToDevice): registered on
  // its own it would also take the GUI's 7003 as a release of an object the
  // window still owns.
  mDevice->SetRefID(GetRefID());
  mDevice->Unregister();
}

ZtAppMntrTestWindow::~ZtAppMntrTestWindow() {
  ReleaseTrafos();
  mTestMgr.reset();
  mDevice->Delete();
}

void ZtAppMntrTestWindow::SendUI(long cmd, long data, const ZtString& text, long target) {
  CallUI(ZtMessage(cmd, target, data, text));
}

ZtMeasDevice* ZtAppMntrTestWindow::GetInstrument() const {
  return mDevice->GetDevice();
}

void ZtAppMntrTestWindow::Init(int displayIndex, unsigned long target) {
  mMonitorIndex = displayIndex;
  mMeasurement = WhiteLab();
  mLab = WhiteLab();
  mMeasLab = WhiteLab();
  mRGB = WhiteRGB();
  mWhiteRef = D50XYZ();
  mAmbient = ZtVector();
  InitTrafos(mMonitorIndex);
  InitTests();
  // Hands the GUI this window's id as data and has to precede UpdateUI, whose values need an
  // opened window to go to.
  SendUI(mOpenCommand, GetRefID(), ZtString().ltoa(displayIndex), static_cast<long>(target));
  UpdateUI(0);
}

void ZtAppMntrTestWindow::Close() {
  SendUI(ZtClose, 0, ZtString());
  // May end the object; nothing may use the window after this, and DoMessage returns at once.
  Delete();
}

void ZtAppMntrTestWindow::ReleaseTrafos() {
  if (mDevToPCS) mDevToPCS->Delete();
  if (mPCSToDev) mPCSToDev->Delete();
  // InitTrafos relies on these nulls to see which transform a bad profile failed to deliver.
  mDevToPCS = nullptr;
  mPCSToDev = nullptr;
}

void ZtAppMntrTestWindow::InitTrafos(int displayIndex) {
  mMonitorIndex = displayIndex;
  ReleaseTrafos();
  mLutProfile = false;
  try {
    ZtMonitorMgr::Instance()->GetSystemProfile(mMonitorIndex, mProfileSpec);
    ZtICCProfile profile;
    // An error in any step of this block, from finding the profile to building the second
    // transform, leads to the catch below.
    profile.ReadFile(mProfileSpec, 2);
    mLutProfile = HasLutTags(profile);
    mDevToPCS = profile.GetDCS2PCSTrafo(kRelativeIntent, ZtICCProfile::kUnsampled);
    mPCSToDev = profile.GetPCS2DCSTrafo(kRelativeIntent);
  } catch (const ZtError&) {
    // The window stays usable on the default display model.
    SendUI(ZtAlertBox, 0, Translate("Invalid Monitor profile!"));
    // Each direction is filled in on its own: a device-to-PCS transform that was already built is
    // kept when only the other one fails.
    if (!mDevToPCS) mDevToPCS = new ZtDefaultColorTrafo(ZtSpace::RGB, ZtSpace::XYZ);
    if (!mPCSToDev) mPCSToDev = new ZtDefaultColorTrafo(ZtSpace::XYZ, ZtSpace::RGB);
  }
  // The test manager needs the new pointers after each change of display, because the former
  // transforms were released above.
  mTestMgr->SetDev2CIETrafo(mDevToPCS);
  mTestMgr->SetCIE2DevTrafo(mPCSToDev);
  mTestMgr->SetMonitorIndex(mMonitorIndex);
}

void ZtAppMntrTestWindow::SetRGB(const ZtVector& rgb) {
  mRGB = rgb;
  if (mDevToPCS) mLab = Through(*mDevToPCS, mRGB);
  // The transform may deliver XYZ, as the default model does, while UpdateDelta compares Lab with
  // Lab.
  mLab = ZtColorConversion(ZtSpace::Lab, mLab);
  UpdateDelta();
}

void ZtAppMntrTestWindow::SetLab(const ZtVector& lab) {
  mLab = lab;
  // Sets mRGB directly. Going through SetRGB would replace the entered Lab with one computed back
  // from the RGB.
  if (mPCSToDev) mRGB = Through(*mPCSToDev, mLab);
  mRGB = ZtColorConversion(ZtSpace::RGB, mRGB);
  UpdateDelta();
}

void ZtAppMntrTestWindow::SetWhiteRef(const ZtVector& white) {
  mWhiteRef = ZtColorConversion(ZtSpace::XYZ, white);
  mCIETrafo.SetRefXYZ(mWhiteRef, true);
  // The last measurement follows the new white.
  SetMeasurement(mMeasurement);
}

void ZtAppMntrTestWindow::SetMeasurement(const ZtVector& measurement) {
  // The value is kept as measured, beside its Lab, so that SetWhiteRef can evaluate it again under
  // another white.
  mMeasurement = measurement;
  mMeasLab = mCIETrafo.Convert(ZtSpace::Lab, measurement);
  UpdateDelta();
}

void ZtAppMntrTestWindow::UpdateDelta() {
  mDelta = ZtColorDifference(kZtDeltaAuto).Delta(mLab, mMeasLab);
}

// source names the field the user has just typed in: 1 for RGB, 2 for Lab, 3 for the white. That
// field is not sent back, so the user's text is not overwritten; 0 sends them all.
void ZtAppMntrTestWindow::UpdateUI(int source) {
  if (source != 1) SendUI(ZtMntrTestRGBStr, 0, mRGB.GetString("%5.1f "));
  SendUI(ZtMntrTestShowColor, 0, mRGB.GetString("%3.0f "));
  if (source != 2) SendUI(ZtMntrTestLabStr, 0, mLab.GetString("%5.1f "));
  SendUI(ZtMntrTestMeasLabStr, 0, mMeasLab.GetString("%5.1f "));
  if (source != 3) SendUI(ZtMntrTestRefXYZStr, 0, mWhiteRef.GetString("%6.2f "));
  // The target's XYZ comes from a separate ZtCIETrafo, so a white set with SetWhiteRef does not
  // enter it. The measured XYZ below uses mCIETrafo, which carries that white.
  const ZtString labXYZ =
      mLab.GetDim() >= 3 ? ZtCIETrafo(0, 0).Convert(ZtSpace::XYZ, mLab).GetString("%5.1f ") : ZtString();
  SendUI(ZtMntrTestXYZStr, 0, labXYZ);
  const ZtString measXYZ = mMeasurement.GetDim() > 0
                               ? mCIETrafo.Convert(ZtSpace::XYZ, mMeasurement).GetString("%6.2f ")
                               : ZtString();
  SendUI(ZtMntrTestMeasXYZStr, 0, measXYZ);
  SendUI(ZtMntrTestMeasureEnable, mWhiteRef.GetDim() == 3 ? 1 : 0, ZtString());
  SendUI(ZtMntrTestDeltaStr, 0, Text(ZtFormat("%5.1f", mDelta)));
}

void ZtAppMntrTestWindow::GetDevice(bool showPrompt) {
  // Emission mode is set only when the instrument is opened here. Code that changes the mode later
  // must put it back, as DoMeasureAmbient does.
  if (!GetInstrument()) {
    // A failed opening shows itself as null; it becomes an error here, so callers need not tell
    // the two apart.
    if (!mDevice->OpenDevice() || !GetInstrument()) ZT_THROW(ZtErr::MeasDeviceNotFound);
    GetInstrument()->SetMode(ZtMeasDevice::kEmission);
    SendUI(ZtMntrDeviceConnected, 1, ZtMeasDeviceMgr::Instance()->GetDeviceRealName(GetInstrument()));
  }
  if (showPrompt) {
    const ZtString prompt = ZtMeasDeviceMgr::GetDeviceOnMonitorMessage(GetInstrument(), kPromptEmission);
    if (!prompt.isEmpty()) SendUI(ZtInfoBox, 0, prompt);
  }
}

ZtVector ZtAppMntrTestWindow::DoMeasurement(const ZtVector& rgb) {
  // The prompt and the log lines about the device appear only when this measurement is the one
  // that opens it.
  if (!GetInstrument()) {
    GetDevice(true);
    SendUI(ZtAddLog, 0, ZtString("Measurement device: ") + GetDeviceInfo(), 0);
    SendUI(ZtAddLog, 0, "\n", 0);
  }
  // The GUI shows the patch before it is measured.
  SetRGB(rgb);
  UpdateUI(0);
  ZtMeasDevice* instrument = GetInstrument();
  if (!instrument) ZT_THROW(ZtErr::MeasDeviceNotFound);
  ZtVector value = mRGB;
  try {
    // A device that is not real does not look at the screen, so it need not wait for the patch.
    if (ZtMeasDeviceMgr::IsRealDevice(instrument)) ZtSystem::Delay(kSettleMs);
    instrument->Measure(value);
  } catch (const ZtError& e) {
    // Only a lost connection is tried again, and only once: an error from Close, Open or the
    // second Measure goes to the caller.
    if (e.GetErr() != ZtErr::MeasDeviceNotFound) throw;
    // The instrument lost its connection: open it again and try once more.
    instrument->Close();
    instrument->Open();
    // Set anew, so the second try starts from the patch and not from what the first Measure may
    // have left in value.
    value = mRGB;
    instrument->Measure(value);
  }
  ZtVector result;
  instrument->GetData(result);
  SetMeasurement(result);
  return result;
}

void ZtAppMntrTestWindow::MeasureWhiteRef() {
  // DoMeasurement overwrites both the shown colour and the last measurement, so they are saved
  // around the white.
  const ZtVector keptRGB = mRGB;
  const ZtVector keptMeasurement = mMeasurement;
  // The white is set before the old measurement returns, so that its Lab and difference are worked
  // out against the new white.
  SetWhiteRef(DoMeasurement(WhiteRGB()));
  SetRGB(keptRGB);
  SetMeasurement(keptMeasurement);
}

void ZtAppMntrTestWindow::DoMeasureAmbient() {
  GetDevice(false);
  ZtMeasDevice* instrument = GetInstrument();
  if (!instrument) return;
  // Put back on success and on failure alike, because later patch measurements expect the mode
  // chosen at opening.
  const ZtMeasDevice::Modes mode = instrument->GetMode();
  try {
    // An empty answer also reads as 0 and counts as unsupported. A device that rejects the
    // question with UndefProc ends in the same info box.
    if (Ask(instrument, "SupportsMode", "4", 99).atol() == 0) ZT_THROW(ZtErr::IllegalMeasureMode);
    instrument->SetMode(ZtMeasDevice::kAmbient);
    ZtVector white = WhiteRGB();
    instrument->Measure(white);
    ZtVector result;
    instrument->GetData(result);
    instrument->SetMode(mode);
    // Reached only when measuring, reading and restoring the mode have all succeeded; otherwise
    // the former ambient value stays.
    mAmbient = result;
    // Any other type of result empties the spectrum field, so no older spectrum remains beside the
    // new values.
    SendUI(ZtMntrTestAmbientLightSpectrum, 0,
           result.GetType() == ZtSpace::Emission ? result.GetString("%5.2f ") : ZtString());
    const ZtVector xyz = ZtCIEConversion(ZtSpace::XYZ, result);
    const double kelvin = ZtSpectralConversion::XYZ2Temperature(xyz, Observer2Deg());
    // The number is cut off while the text is rounded: 6503.7 is sent as 6503 with the text " 6504
    // K".
    SendUI(ZtMntrTestAmbientLightKelvin, static_cast<long>(kelvin), Text(ZtFormat("%5.0f K", kelvin)));
    // Element 1 is Y, the luminance part of XYZ.
    SendUI(ZtMntrTestAmbientLightLuminance, static_cast<long>(xyz[1]), Text(ZtFormat("%5.0f Lux", xyz[1])));
    SendUI(ZtMntrTestAmbientLightXYZ, 0, xyz.GetString("%5.2f "));
  } catch (const ZtError& e) {
    try {
      instrument->SetMode(mode);
    } catch (const ZtError&) {
      // The first error is the one to report.
    }
    // These two errors mean that the device cannot measure ambient light, which is told to the
    // user; other errors go on to the caller.
    if (e.GetErr() != ZtErr::IllegalMeasureMode && e.GetErr() != ZtErr::UndefProc) throw;
    SendUI(ZtInfoBox, kAmbientTextId, "Ambient light measurement is not supported by this device!");
  }
}

ZtString ZtAppMntrTestWindow::GetDeviceInfo() {
  ZtMeasDevice* instrument = GetInstrument();
  if (!instrument) return "None";
  ZtMeasDeviceMgr& manager = *ZtMeasDeviceMgr::Instance();
  const ZtString realName = manager.GetDeviceRealName(instrument);
  ZtString info = ZtLanguage::Instance()->GetString(realName, realName, false);
  // Revision and serial number are optional: a device that answers with empty text simply has that
  // part left out.
  const ZtString revision = Ask(instrument, "RevisionVersion", "", 99);
  if (!revision.isEmpty()) info += ZtString(", ") + Translate("Rev. ") + revision;
  const ZtString serial = Ask(instrument, "SerialNumber", "", 99);
  if (!serial.isEmpty()) info += ZtString(", ") + Translate("Serial: ") + serial;
  const ZtString correction = manager.GetCorrection();
  // A correction is named only while the manager's state contains "ok"; a chosen correction in
  // another state is treated as none.
  if (!correction.isEmpty() && std::strstr(manager.GetState().c_str(), "ok")) {
    return info + ", " + Translate("Correction: ") +
           ZtLanguage::Instance()->GetString(correction, correction, false);
  }
  ZtApplication* app = ZtApplication::Instance();
  if (app && app->GetName() == ZtString("Orvane3")) info += ZtString(", ") + Translate("no correction");
  return info;
}

void ZtAppMntrTestWindow::LogMeasurement() {
  // Reads the state DoMeasurement leaves behind, so it has to run after one and before the colour
  // changes.
  const ZtString xyz = mCIETrafo.Convert(ZtSpace::XYZ, mMeasurement).GetString("%6.2f ");
  SendUI(ZtAddLog, 0,
         ZtString("RGB ") + mRGB.GetString("%3.0f ") + "-> XYZ " + xyz + "/ Lab " +
             mMeasLab.GetString("%5.1f ") + " -> Profile-DeltaE " + Text(ZtFormat("%5.1f", mDelta)) + "\n",
         0);
}

void ZtAppMntrTestWindow::DumpEDID() {
  ZtMonitorMgr& monitors = *ZtMonitorMgr::Instance();
  unsigned char edid[256] = {};
  // Without an EDID nothing is logged, not even the heading.
  if (!monitors.GetEDID(mMonitorIndex, edid)) return;
  const std::string head =
      ZtFormat("Monitorname (No=%d, ID=%lu) : ", mMonitorIndex, monitors.GetMonitorID(mMonitorIndex));
  const ZtString text = Text(head) + ZtGetEDIDName(edid) + "\nSerial: " + ZtGetEDIDSerial(edid) +
                        "\nVendorProductID: " + Text(ZtFormat("%X", ZtGetEDIDVendorProduct(edid))) +
                        "\n\nEDID:\n" + ZtGetEDIDDump(edid) + "\n";
  SendUI(ZtAnnounceLog, 0, ZtString(), 0);
  SendUI(ZtAddLog, 0, text, 0);
}

void ZtAppMntrTestWindow::ClearColor() {
  // Only the GUI fields are cleared. mRGB and mLab keep their values, and the next UpdateUI shows
  // them again.
  SendUI(ZtMntrTestShowColor, 0, "255 255 255");
  SendUI(ZtMntrTestLabStr, 0, ZtString());
  SendUI(ZtMntrTestRGBStr, 0, ZtString());
  SendUI(ZtMntrTestXYZStr, 0, ZtString());
}

void ZtAppMntrTestWindow::MoveToDisplay(int displayIndex) {
  // Moves within one display end here, so the profile is not read again for them.
  if (displayIndex == mMonitorIndex) return;
  InitTrafos(displayIndex);
  // The RGB stays the same across displays; its Lab is worked out again with the new display's
  // profile.
  SetRGB(mRGB);
  UpdateUI(0);
}

void ZtAppMntrTestWindow::PassDeviceCommand(const ZtMessage& message) {
  ZtMeasDevice* instrument = GetInstrument();
  if (!instrument) {
    // Data -1 tells the sender that no instrument is open, while 0 comes with an answer. Data2
    // goes back unchanged, so a reply can be matched to its request.
    CallUI(ZtMessage(ZtMDDeviceCommand, message.GetTarget(), -1, ZtString(), message.GetData2()));
    return;
  }
  const std::string command = message.GetStr().c_str();
  // The first line is the key and the rest the value: "A\nB\nC" gives "A" and "B\nC". Without a
  // line feed the whole text is the key and the value is empty; a leading line feed leaves both
  // empty.
  const size_t lf = command.find('\n');
  const std::string key = command.substr(0, lf);
  const std::string value = (lf == std::string::npos || lf == 0) ? std::string() : command.substr(lf + 1);
  const ZtString answer = Ask(instrument, key.c_str(), value.c_str(), kDeviceCommandAnswerSize);
  CallUI(ZtMessage(ZtMDDeviceCommand, message.GetTarget(), 0, answer, message.GetData2()));
}

void ZtAppMntrTestWindow::PollButton() {
  ZtMeasDevice* instrument = GetInstrument();
  // The button is asked only while the GUI has the ambient control enabled, and an instrument is
  // not opened just for polling.
  if (!instrument || mPollControl != ZtMntrTestAmbientMeasure) return;
  try {
    if (Ask(instrument, "Button", "", 9).atol() > 0) DoMeasureAmbient();
  } catch (const ZtError&) {
    // Ends the polling, so a failing instrument reports its error once and not on every heartbeat.
    // The GUI has to enable the control again.
    mPollControl = 0;
    throw;
  }
}

bool ZtAppMntrTestWindow::ReadThree(const ZtString& text, unsigned long type, ZtVector& out) const {
  ZtVector values;
  values.SetString(text);
  // out changes only for exactly three numbers, so a half-typed "255 0" leaves the current colour
  // alone.
  if (values.GetDim() != 3) return false;
  values.SetType(type);
  out = values;
  return true;
}

void ZtAppMntrTestWindow::DoMessage(const ZtMessage& message) {
  ZtVector values;
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      PollButton();
      return;
    case ZtEnableControl:
      // Data names the control and Data2 its state; messages about other controls do not touch the
      // polling.
      if (message.GetData() == ZtMntrTestAmbientMeasure)
        mPollControl = message.GetData2() != 0 ? ZtMntrTestAmbientMeasure : 0;
      return;
    case ZtClose:
      Close();
      return;
    case ZtWindowMoved:
    case ZtMntrTestMonitorID:
      MoveToDisplay(static_cast<int>(message.GetData()));
      return;
    case ZtMDDeviceCommand:
      PassDeviceCommand(message);
      return;
    case ZtMntrTestInit:
      // Measuring put white on the screen; the calls after it bring back the colour that was shown
      // before.
      MeasureWhiteRef();
      SetRGB(mRGB);
      UpdateUI(0);
      return;
    case ZtMntrTestMeasure:
      DoMeasurement(mRGB);
      LogMeasurement();
      UpdateUI(0);
      return;
    case ZtMntrTestRGBStr:
      if (ReadThree(message.GetStr(), ZtSpace::RGB, values)) {
        SetRGB(values);
        UpdateUI(1);
      }
      return;
    case ZtMntrTestLabStr:
      if (ReadThree(message.GetStr(), ZtSpace::Lab, values)) {
        SetLab(values);
        UpdateUI(2);
      }
      return;
    case ZtMntrTestRefXYZStr:
      if (ReadThree(message.GetStr(), ZtSpace::XYZ, values)) {
        SetWhiteRef(values);
        UpdateUI(3);
      }
      return;
    case ZtMntrTestDumpEDID:
      DumpEDID();
      return;
    case ZtMntrTestAmbientMeasure:
      DoMeasureAmbient();
      return;
    case ZtMDSelectDevice:
    case ZtMDSelectCorrection:
    case ZtMDSelectCondition:
      // Choices addressed to another window must not change this window's instrument.
      if (message.GetTarget() == GetRefID()) mDevice->DoMessage(message);
      return;
    default:
      return;
  }
}

// --- ZtAppMntrTestWindowEx -----------------------------------------------------------------

ZtAppMntrTestWindowEx::~ZtAppMntrTestWindowEx() {
  if (!mCalculator) return;
  // Sent while the calculator still exists, since its id is needed as the target.
  CallUI(ZtMessage(ZtClose, mCalculator->GetRefID()));
  mCalculator->Delete();
  mCalculator = nullptr;
}

bool ZtAppMntrTestWindowEx::IsTarget(const ZtMessage& message) const {
  // Without this the calculator's ZtClose would not be accepted here, and DoMessage could not let
  // go of it.
  if (mCalculator && message.GetTarget() == mCalculator->GetRefID()) return true;
  return ZtAppMntrTestWindow::IsTarget(message);
}

void ZtAppMntrTestWindowEx::SetMeasurement(const ZtVector& measurement) {
  ZtAppMntrTestWindow::SetMeasurement(measurement);
  // Gets the value as measured, not the Lab relative to the white.
  if (mCalculator) mCalculator->SetColor(measurement);
}

void ZtAppMntrTestWindowEx::DoMessage(const ZtMessage& message) {
  if (mCalculator && message.GetTarget() == mCalculator->GetRefID()) {
    // The calculator handles its own messages; the window only lets go of
    // it when it closes.
    if (message.GetCmd() == ZtClose) {
      ZtAppColorCalcWindow* calculator = mCalculator;
      // Cleared before Delete, so the window never holds a pointer to a calculator it has
      // released.
      mCalculator = nullptr;
      calculator->Delete();
    }
    // Must not fall through to the base class, where a ZtClose would close the whole test window.
    return;
  }
  // While a calculator is attached, a further request creates no second one.
  if (!mCalculator && message.GetCmd() == ZtMntrAttachCalculator) {
    mCalculator = new ZtAppColorCalcWindow();
    mCalculator->Init();
    // This is the window's own reference; the close branch above or the destructor gives it back
    // with Delete.
    mCalculator->NewRef();
  }
  ZtAppMntrTestWindow::DoMessage(message);
}
