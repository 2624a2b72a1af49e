/*
 * Builds a correction for a measuring instrument, taking the display's EDID primaries as the
 * reference. Activation fills in the EDID colorants and the instrument's identity, and later
 * messages may overwrite them with typed values. A run is driven by heartbeats: mStep says which
 * primary is measured next, and after blue DoCalcCorrection scales the EDID primaries to the
 * measured luminance and stores both sets. DoMeasurement and GetDeviceInfo switch the instrument's
 * own correction off around their work and put the earlier state back.
 */
#include "MCLib/MCGuideMeasureCorrection.h"

#include <cmath>
#include <exception>
#include <sstream>

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtAppMeasDevice.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDevices/ZtMeasDeviceTools.h"
#include "ZtDevices/ZtMeasureCorrection.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace {

using ZtMeasDeviceTools::Ask;

// A Yxy vector holds the luminance in element 0, x in 1 and y in 2. A vector that is too short
// prints 0.0000 for what it lacks. SetChromaticity reads the same two-number form back.
ZtString XYText(const ZtVector& yxy) {
  return ZtString(
      ZtFormat("%.4f %.4f", yxy.GetDim() > 1 ? yxy[1] : 0.0, yxy.GetDim() > 2 ? yxy[2] : 0.0).c_str());
}

double XOf(const ZtVector& yxy) {
  return yxy.GetDim() > 1 ? yxy[1] : 0.0;
}
double YOf(const ZtVector& yxy) {
  return yxy.GetDim() > 2 ? yxy[2] : 0.0;
}

// One NaN or infinity rejects the whole vector; a vector without elements passes.
bool IsFinite(const ZtVector& v) {
  for (int i = 0; i < v.GetDim(); ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

}  // namespace

// The base sees the message even while the page is inactive; the cases below act only on an active
// page. Typed names replace those read from the EDID and the instrument, and so end up in the
// stored correction.
void MCGuideMeasureCorrection::DoMessage(const ZtMessage& message) {
  MCGuideMeasPanelBase::DoMessage(message);
  if (!IsActive()) return;
  const ZtString text = message.GetStr();
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      DoIdle();
      return;
    case MCMeasureCorrectionStartStopName:
      // One command both starts and stops: any step other than 0 counts as a run in progress.
      if (mStep != 0) {
        Stop();
      } else {
        Start();
      }
      return;
    case MCEDIDColorantRed:
      SetChromaticity(mEDIDRed, text);
      return;
    case MCEDIDColorantGreen:
      SetChromaticity(mEDIDGreen, text);
      return;
    case MCEDIDColorantBlue:
      SetChromaticity(mEDIDBlue, text);
      return;
    case MCEDIDColorantWhite:
      SetChromaticity(mEDIDWhite, text);
      return;
    case MCDeviceName:
      mInstrumentName = text;
      return;
    case MCDeviceSerial:
      mInstrumentSerial = text;
      return;
    case MCDisplayName:
      mDisplayName = text;
      return;
    default:
      return;
  }
}

// A number that is missing (or no number) counts 0.
void MCGuideMeasureCorrection::SetChromaticity(ZtVector& target, const ZtString& text) {
  std::istringstream in(text.c_str());
  double x = 0;
  double y = 0;
  // A failed read leaves the stream failed, so a bad first number makes the second 0 as well: "n/a
  // 0.33" gives 0 and 0.
  if (!(in >> x)) x = 0;
  if (!(in >> y)) y = 0;
  // Only x and y come from the text. With "0.64 0.33" a target of (0, 0.3, 0.3) becomes (0, 0.64,
  // 0.33).
  const double luminance = target.GetDim() > 0 ? target[0] : 0.0;
  target = ZtVector(3, ZtSpace::Yxy, luminance, x, y);
}

// The instrument comes last because GetDeviceInfo throws when there is none; the display's values
// have then already been sent.
void MCGuideMeasureCorrection::Activate() {
  MCGuideMeasPanelBase::Activate();
  GetDisplayInfo();
  GetDeviceInfo();
}

void MCGuideMeasureCorrection::GetDisplayInfo() {
  unsigned char edid[256] = {};
  const int display = static_cast<int>(mGuide.GetCalibrator().GetMonitorIndex());
  ZtVector black;
  // A display without EDID keeps zero chromaticities: the page then stores
  // no correction until the user types them in.
  mEDIDRed = mEDIDGreen = mEDIDBlue = mEDIDWhite = ZtVector(3, ZtSpace::Yxy, 0.0, 0.0, 0.0);
  // Cleared before the read, so a display without EDID does not keep the name and serial of the
  // one shown before.
  mDisplayName = mDisplaySerial = ZtString();
  if (ZtMonitorMgr::Instance()->GetEDID(display, edid) && ZtIsValidEDID(edid)) {
    ZtGetEDIDColorants(edid, mEDIDRed, mEDIDGreen, mEDIDBlue, mEDIDWhite, black);
    mDisplayName = ZtGetEDIDName(edid);
    mDisplaySerial = ZtGetEDIDSerial(edid);
  }
  SendToGUI(MCEDIDColorantRed, 0, XYText(mEDIDRed));
  SendToGUI(MCEDIDColorantGreen, 0, XYText(mEDIDGreen));
  SendToGUI(MCEDIDColorantBlue, 0, XYText(mEDIDBlue));
  SendToGUI(MCEDIDColorantWhite, 0, XYText(mEDIDWhite));
  SendToGUI(MCDisplayName, 0, mDisplayName);
}

// The state has to be read before the switch, or the "0" set here would be read back as the state
// to restore.
ZtString MCGuideMeasureCorrection::SwitchCorrectionOff(ZtMeasDevice* device) {
  const ZtString state = Ask(device, "GetCorrectionActive", 10);
  Ask(device, "SetCorrectionActive", 10, "0");
  return state;
}

// An empty state holds nothing to put back, so no command is sent.
void MCGuideMeasureCorrection::RestoreCorrection(ZtMeasDevice* device, const ZtString& state) {
  if (!state.isEmpty()) Ask(device, "SetCorrectionActive", 10, state.c_str());
}

void MCGuideMeasureCorrection::GetDeviceInfo() {
  ZtMeasDevice* device = OpenDevice();
  if (!device) ZT_THROW(ZtErr::MeasDeviceNotFound);
  const ZtString state = SwitchCorrectionOff(device);
  // The restore stands both in the handler and after the block, so either way out puts the state
  // back. The GUI is told only after a complete read.
  try {
    mInstrumentName = ZtMeasDeviceMgr::Instance()->GetDeviceModuleName(device);
    // The instrument's own answer stands in only when the device manager has no module name for
    // it.
    if (mInstrumentName.isEmpty()) mInstrumentName = Ask(device, "Name", 1000);
    mInstrumentSerial = Ask(device, "SerialNumber", 1000);
  } catch (...) {
    RestoreCorrection(device, state);
    throw;
  }
  RestoreCorrection(device, state);
  SendToGUI(MCDeviceName, 0, mInstrumentName);
  SendToGUI(MCDeviceSerial, 0, mInstrumentSerial);
}

ZtVector MCGuideMeasureCorrection::DoMeasurement() {
  ZtMeasDevice* device = OpenDevice();
  if (!device) ZT_THROW(ZtErr::MeasDeviceNotFound);
  const ZtString state = SwitchCorrectionOff(device);
  ZtVector xyz;
  try {
    xyz = MCGuideMeasPanelBase::DoMeasurement();
  } catch (...) {
    // The base may have reopened the instrument: restore on the one in use.
    ZtMeasDevice* current = GetDevice();
    RestoreCorrection(current ? current : device, state);
    throw;
  }
  // As in the handler, the state goes to the instrument in use after the measurement, and to the
  // one opened above only if there is no other.
  RestoreCorrection(GetDevice() ? GetDevice() : device, state);
  return xyz;
}

void MCGuideMeasureCorrection::Start() {
  mStep = 1;
  mGuide.UnloadCardTable();
  SendRunButton(MCMeasureCorrectionStartStopName, true);
  MCGuideMeasPanelBase::Start();
}

void MCGuideMeasureCorrection::Stop() {
  if (EndRun(mStep, MCMeasureCorrectionStartStopName)) MCGuideMeasPanelBase::Stop();
}

// One primary is measured per call, so other messages, such as a stop, can be handled between two
// primaries. The step moves on only once MeasureXYZ has returned.
void MCGuideMeasureCorrection::DoIdle() {
  switch (mStep) {
    case 1:
      mMeasuredRed = MeasureXYZ(ZtVector(3, ZtSpace::RGB, 255.0, 0.0, 0.0));
      mStep = 2;
      return;
    case 2:
      mMeasuredGreen = MeasureXYZ(ZtVector(3, ZtSpace::RGB, 0.0, 255.0, 0.0));
      mStep = 3;
      return;
    case 3:
      mMeasuredBlue = MeasureXYZ(ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 255.0));
      // The run has to end on an error too: with the step still at 3, the next heartbeat would
      // measure blue again.
      try {
        DoCalcCorrection();
      } catch (...) {
        Stop();
        throw;
      }
      Stop();
      return;
    default:
      return;
  }
}

ZtString MCGuideMeasureCorrection::CorrectionName() const {
  ZtString name = mInstrumentName;
  if (!mInstrumentSerial.isEmpty()) name << "(" << mInstrumentSerial << ")";
  name << " - " << mDisplayName;
  return name;
}

// Only the chromaticities of the EDID colorants are passed on, not their luminances; the three
// primaries come back as Yxy and are converted to XYZ.
void MCGuideMeasureCorrection::DoCalcCorrection() {
  ZtVector red;
  ZtVector green;
  ZtVector blue;
  ZtEDIDxyRGBToYxy(red, green, blue, XOf(mEDIDRed), YOf(mEDIDRed), XOf(mEDIDGreen), YOf(mEDIDGreen),
                   XOf(mEDIDBlue), YOf(mEDIDBlue), XOf(mEDIDWhite), YOf(mEDIDWhite));
  const ZtVector r = ZtColorConversion(ZtSpace::XYZ, red);
  const ZtVector g = ZtColorConversion(ZtSpace::XYZ, green);
  const ZtVector b = ZtColorConversion(ZtSpace::XYZ, blue);
  const double measuredSum = mMeasuredRed[1] + mMeasuredGreen[1] + mMeasuredBlue[1];
  const double edidSum = r[1] + g[1] + b[1];
  // Element 1 of an XYZ vector is Y. If the measured primaries have Y 20, 70 and 10 and the EDID
  // ones add up to 1, the factor is 100.
  const double factor = measuredSum / edidSum;
  // Without chromaticities, or with no luminance on either side, the scale
  // is not finite; such a matrix would spoil every later measurement of
  // the instrument, so nothing is stored.
  if (!std::isfinite(factor) || factor == 0.0 || !IsFinite(r) || !IsFinite(g) || !IsFinite(b) ||
      !IsFinite(mMeasuredRed) || !IsFinite(mMeasuredGreen) || !IsFinite(mMeasuredBlue)) {
    ZT_THROW(ZtErr::IllegalMeasurementData);
  }
  ZtMatrix reference(3, 3, ZtSpace::XYZ);
  ZtMatrix measured(3, 3, ZtSpace::XYZ);
  const ZtVector* edid[3] = {&r, &g, &b};
  const ZtVector* primaries[3] = {&mMeasuredRed, &mMeasuredGreen, &mMeasuredBlue};
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 3; ++i) {
      // Column c is a primary and row i its X, Y or Z, in the same order in both matrices. Only
      // the reference is scaled, which makes the Y rows of both add up to the same sum.
      reference.Value(i, c) = factor * (*edid[c])[i];
      measured.Value(i, c) = (*primaries[c])[i];
    }
  }
  ZtMeasureCorrection* corrections = ZtMeasureCorrection::Instance();
  // This is the first call that touches the stored corrections, so the checks above must stay
  // before it.
  const int index = corrections->NewCorrection(CorrectionName());
  corrections->SetData(index, reference, measured);
  corrections->SetValue(index, "Device", mInstrumentName);
  corrections->SetValue(index, "DeviceSerial", mInstrumentSerial);
  corrections->SetValue(index, "ReferenceDevice", "EDID");
  corrections->SetValue(index, "Display", mDisplayName);
  corrections->SetValue(index, "DisplaySerial", mDisplaySerial);
  corrections->Save(ZtFileSpec());
  // The device manager and the user interface are told last, when the new correction is complete
  // and saved.
  ZtMeasDeviceMgr::Instance()->UpdateCorrections();
  ZtAppMeasDevice::Instance()->UpdateCorrectionsUI();
}
