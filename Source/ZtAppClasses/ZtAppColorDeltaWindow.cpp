/*
 * Compares a reference colour with a sample colour and reports the differences by several formulas
 * to the GUI. The stored colours and white base keep the form they arrived in; each setter stores
 * its value and then runs UpdateUI, which converts copies and sends the whole result again. The
 * measuring window feeds the same setters from an instrument: a message picks the field to fill,
 * DoMeasurement reads a colour for it, and later heartbeats repeat this when the instrument's
 * button is pressed. The instrument is opened on demand and stays open until Close.
 */
#include "ZtAppClasses/ZtAppColorDeltaWindow.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtAppMeasDevice.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace {

// The luminance a white-base spectrum is scaled to.
constexpr double kWhiteLuminance = 100.0;

// The modes of the detail lines, in the order they are shown.
constexpr eZtColorDifference kDetailModes[] = {kZtDeltaLCh,        kZtDeltaE2000,      kZtDeltaJCh,
                                               kZtDeltaE94,        kZtDeltaE99,        kZtDeltaE99d,
                                               kZtDeltaE94Kuehni,  kZtDeltaPerceptual, kZtDeltaColorimetric,
                                               kZtDeltaSaturation, kZtDeltaTest};

ZtString Text(const std::string& text) {
  return ZtString(text.c_str());
}

bool IsSpectrum(const ZtVector& v) {
  const unsigned long type = v.GetType();
  return type == ZtSpace::Emission || type == ZtSpace::Remission || type == ZtSpace::Transmission;
}

// A colour read for the type code; 0 reads plain numbers without type. Text
// that cannot be read gives an empty colour.
ZtVector ReadColor(unsigned long type, const ZtString& text) {
  try {
    if (type != 0) return ZtString2ZtColor(type, text);
    ZtVector plain;
    plain.SetString(text);
    return plain;
  } catch (const ZtError&) {
    return ZtVector();
  }
}

// The white base a 6013 text chooses: the named spectra match exactly.
ZtVector ReadWhiteBase(unsigned long type, const ZtString& text) {
  const std::string choice = text.c_str();
  // An empty text gives an empty white base, which switches UpdateUI to the plain distance and
  // disables the white-base control.
  if (choice.empty()) return ZtVector();
  if (choice == "A") return AEmission();
  if (choice == "D50") return D50Emission();
  if (choice == "D65") return D65Emission();
  if (choice.find("Equal") != std::string::npos || choice.find("Uniform") != std::string::npos)
    return EqualEmission();
  return ReadColor(type, text);
}

// 0 when the colours cannot be compared component by component.
double RawDistance(const ZtVector& a, const ZtVector& b) {
  if (a.GetDim() != b.GetDim()) return 0;
  // Type 0 means plain numbers and matches any space; two different known spaces, such as Lab and
  // XYZ, are not subtracted from each other.
  if (a.GetType() != 0 && b.GetType() != 0 && a.GetType() != b.GetType()) return 0;
  try {
    return a.Distance(b);
  } catch (const ZtError&) {
    return 0;
  }
}

ZtString Values(const ZtVector& v, const char* format) {
  ZtString text;
  for (int i = 0; i < v.GetDim(); ++i) text += Text(ZtFormat(format, v[i]));
  return text;
}

}  // namespace

// --- ZtAppColorDeltaWindow ---------------------------------------------------

ZtAppColorDeltaWindow::ZtAppColorDeltaWindow()
    : ZtCommObject(0, true),
      refColor(3, ZtSpace::Lab, 100.0, 0.0, 0.0),
      sampleColor(3, ZtSpace::Lab, 100.0, 0.0, 0.0),
      whiteBase(D50Emission()) {
  // The object's address is its id, which SendUI puts into each message as the target.
  SetRefID(reinterpret_cast<long>(this));
}

void ZtAppColorDeltaWindow::SendUI(long cmd, long data, const ZtString& text) {
  CallUI(ZtMessage(cmd, GetRefID(), data, text));
}

void ZtAppColorDeltaWindow::SendColor(long cmd, const ZtVector& color, const char* format) {
  SendUI(cmd, static_cast<long>(color.GetType()), ZtColor2ZtString(color, format, false));
}

// With notify the GUI is told the new colour; DoMessage passes false because the colour came from
// the GUI, so the user's typing is not overwritten by a reformatted copy.
void ZtAppColorDeltaWindow::SetRefColor(const ZtVector& color, bool notify) {
  refColor = color;
  if (notify) SendColor(ZtColorDeltaRefColor, color, "%4.1f ");
  UpdateUI();
}

void ZtAppColorDeltaWindow::SetSampleColor(const ZtVector& color, bool notify) {
  sampleColor = color;
  if (notify) SendColor(ZtColorDeltaSampleColor, color, "%4.1f ");
  UpdateUI();
}

void ZtAppColorDeltaWindow::SetWhiteBase(const ZtVector& white, bool notify) {
  whiteBase = white;
  if (notify) SendColor(ZtColorDeltaWhiteBase, white, "%4.1f ");
  // Tells the GUI "0" once the white base is empty; this reads the member, so it must follow the
  // assignment.
  SendUI(ZtEnableControl, ZtColorDeltaWhiteBase, whiteBase.GetDim() > 0 ? "1" : "0");
  UpdateUI();
}

// Lab and the other white-based spaces are relative to D50, as a display
// profile's colours are, so that what is measured compares with what is
// typed and converted through the profile: a measured colour (XYZ, a
// spectrum) relative to the white base is adapted from it to D50 with
// Bradford's transform (the white base becomes D50 at Y 100), as the
// profile's chromatic adaptation does; a colour given in a white-based space
// is already relative to D50.
ZtVector ZtAppColorDeltaWindow::ToWhiteBased(unsigned long type, const ZtVector& color) const {
  ZtDefaultColorTrafo d50(0, 0);
  d50.SetRefXYZ(D50XYZ(), true);
  if (ZtColorType::IsCIEWhiteBasedSpace(color.GetType())) return d50.Convert(type, color);
  ZtDefaultColorTrafo base(0, 0);
  // An emission spectrum is scaled to luminance 100; any other white base is taken as the
  // reference XYZ itself.
  if (whiteBase.GetType() == ZtSpace::Emission) {
    base.SetWhiteBase(whiteBase, kWhiteLuminance);
  } else {
    base.SetRefXYZ(whiteBase, true);
  }
  const ZtVector white = base.GetRefXYZ();
  // Written as a negated comparison so that a NaN luminance is refused too, before it is used as a
  // divisor.
  if (white.GetDim() != 3 || !(white[1] > 0)) ZT_THROW_MSG(ZtErr::ArgErr, "The white base has no luminance");
  // Colour and white get the same factor, which keeps their ratio. With a white of Y 250 the
  // factor is 0.4: a colour of Y 125 and the white's chromaticity becomes Y 50, lands on half of
  // D50 after the adaptation and so has an L of about 76.
  const double scale = kWhiteLuminance / white[1];
  ZtVector relative = base.Convert(ZtSpace::XYZ, color) * scale;
  relative.SetType(ZtSpace::XYZ);
  ZtVector whiteRelative = white * scale;
  whiteRelative.SetType(ZtSpace::XYZ);
  ZtWhiteXYZTrafo toD50(whiteRelative, D50XYZ(), ZtWhiteXYZTrafo::kBradford);
  return d50.Convert(type, toD50.Transform(relative));
}

// The text and four figures are sent even when a colour is empty; then the text is empty and the
// figures are 0.00, which replaces an older result in the GUI.
void ZtAppColorDeltaWindow::UpdateUI() {
  double raw = 0, e76 = 0, e94 = 0, e2000 = 0;
  ZtString text;
  if (refColor.GetDim() > 0 && sampleColor.GetDim() > 0) {
    // This plain distance is the raw figure without a white base, and it also stands when the
    // conversion below fails before the raw formula replaces it.
    raw = RawDistance(refColor, sampleColor);
    if (whiteBase.GetDim() == 0) {
      // Colours of different sizes have no distance: ZtDimMismatch, and no
      // result is sent.
      text = Text(ZtFormat("Delta-Raw:\t%5.2f\n", refColor.Distance(sampleColor)));
    } else {
      // A failure ends the comparison; what was computed so far is sent.
      try {
        ZtVector d = refColor;
        ZtVector e = sampleColor;
        // One colour outside the white-based spaces sends both to Lab, so the formulas see the
        // same space on both sides. Two white-based colours go in as they are.
        if (!ZtColorType::IsCIEWhiteBasedSpace(d.GetType()) ||
            !ZtColorType::IsCIEWhiteBasedSpace(e.GetType())) {
          d = ToWhiteBased(ZtSpace::Lab, d);
          e = ToWhiteBased(ZtSpace::Lab, e);
        }
        raw = ZtColorDifference(kZtDeltaRaw).Delta(d, e);
        // This is the straight-line distance in Lab: 50 0 0 against 50 3 4 gives 5.00.
        e76 = ZtColorDifference(kZtDeltaE76).Delta(d, e);
        e94 = ZtColorDifference(kZtDeltaE94).Delta(d, e);
        e2000 = ZtColorDifference(kZtDeltaE2000).Delta(d, e);
        text += "Reference:\t" + Values(ToWhiteBased(ZtSpace::Lab, d), "%6.1f ") + " (Lab)\n";
        text += "Sample:\t\t" + Values(ToWhiteBased(ZtSpace::Lab, e), "%6.1f ") + " (Lab)\n";
        text += "\n";
        text += "Reference:\t" + Values(ToWhiteBased(ZtSpace::Lcs, d), "%6.1f ") + " (Lcs)\n";
        text += "Sample:\t\t" + Values(ToWhiteBased(ZtSpace::Lcs, e), "%6.1f ") + " (Lcs)\n";
        // Asks the stored colours, not d and e, because spectra have been turned into Lab there by
        // now.
        if (IsSpectrum(refColor) && IsSpectrum(sampleColor)) {
          const double metamerism = ZtColorDifference(kZtDeltaMetamerism).Delta(refColor, sampleColor);
          text += Text(ZtFormat("\nMetamerism:\t%5.1f\n", metamerism));
        }
        text += "\n";
        for (const eZtColorDifference mode : kDetailModes) {
          // The length of the difference vector is the mode's figure, and its components follow in
          // brackets to show what it is made of.
          const ZtVector diff = ZtColorDifference(mode).Difference(d, e);
          text += ZtString(ZtColorDifference::Name(mode)) + Text(ZtFormat(":\t%5.2f (", diff.Length())) +
                  Values(diff, "%5.2f ") + ")\n";
        }
      } catch (const ZtError&) {
      }
    }
  }
  SendUI(ZtColorDeltaDifference, 0, text);
  SendUI(ZtColorDeltaDifference, kZtDeltaRaw, Text(ZtFormat("%5.2fdE (Raw)", raw)));
  SendUI(ZtColorDeltaDifference, kZtDeltaE76, Text(ZtFormat("%5.2fdE (76)", e76)));
  SendUI(ZtColorDeltaDifference, kZtDeltaE94, Text(ZtFormat("%5.2fdE (94)", e94)));
  SendUI(ZtColorDeltaDifference, kZtDeltaE2000, Text(ZtFormat("%5.2fdE (2000)", e2000)));
}

void ZtAppColorDeltaWindow::Close() {
  // The message needs this object's id, so it goes out before Delete, and nothing touches the
  // object afterwards.
  SendUI(ZtClose, 0, ZtString());
  Delete();
}

void ZtAppColorDeltaWindow::Init() {
  // Target 0 with the id as data announces the window; the messages after it already use that id
  // as their target.
  CallUI(ZtMessage(ZtColorDeltaMeasuring, 0, GetRefID()));
  SendColor(ZtColorDeltaRefColor, refColor, "%4.1f ");
  SendColor(ZtColorDeltaSampleColor, sampleColor, "%4.1f ");
  // Names the spectrum the constructor stored, in the form ReadWhiteBase accepts, instead of
  // sending its values.
  SendUI(ZtColorDeltaWhiteBase, 0, "D50");
  UpdateUI();
}

void ZtAppColorDeltaWindow::DoMessage(const ZtMessage& message) {
  // Data is a space code for the three colour commands only; for ZtWindowMoved it is the display
  // index, which the measuring window uses to pick the display's conversion.
  const unsigned long type = static_cast<unsigned long>(message.GetData());
  switch (message.GetCmd()) {
    case ZtClose:
      Close();
      return;
    case ZtWindowMoved:
      displayIndex = message.GetData();
      return;
    case ZtColorDeltaRefColor:
      SetRefColor(ReadColor(type, message.GetStr()), false);
      return;
    case ZtColorDeltaSampleColor:
      SetSampleColor(ReadColor(type, message.GetStr()), false);
      return;
    case ZtColorDeltaWhiteBase:
      SetWhiteBase(ReadWhiteBase(type, message.GetStr()), false);
      return;
    default:
      ZtCommObject::DoMessage(message);
  }
}

// --- ZtAppColorDeltaMeasWindow -----------------------------------------------

namespace {

// The instrument's answer to key as a number; 0 when it gives none.
long AskNumber(ZtMeasDevice* device, const char* key, const char* in, long size) {
  // The buffer starts as zeros and its last byte is cleared again after the call, so strtol stops
  // inside it even if the answer fills it. The size must be at least 1.
  std::vector<char> out(static_cast<size_t>(size), '\0');
  device->ReadWrite(key, in, out.data(), size);
  out.back() = '\0';
  return std::strtol(out.data(), nullptr, 10);
}

}  // namespace

ZtAppColorDeltaMeasWindow::ZtAppColorDeltaMeasWindow() : deviceCtl(new ZtAppMeasDevice()) {}

ZtAppColorDeltaMeasWindow::~ZtAppColorDeltaMeasWindow() {
  // This class's Close only gives back the instrument; unlike the base's, it neither sends a
  // message nor calls Delete, so the destructor can use it.
  Close();
  deviceCtl->Delete();
}

void ZtAppColorDeltaMeasWindow::Init() {
  CallUI(ZtMessage(ZtColorDeltaMeasuring, 0, GetRefID()));
}

void ZtAppColorDeltaMeasWindow::OpenInstrument(bool calibrate) {
  // An instrument that is already open is kept, so calibrate counts only on the call that opens
  // one.
  if (!device) device = ZtMeasDeviceMgr::Instance()->OpenDevice(calibrate);
}

void ZtAppColorDeltaMeasWindow::Close() {
  if (!device) return;
  ZtMeasDevice* open = device;
  // The member is cleared before the manager is called, so a second Close, or one after a failure
  // here, does not return the same instrument twice.
  device = nullptr;
  ZtMeasDeviceMgr::Instance()->CloseDevice(open);
}

bool ZtAppColorDeltaMeasWindow::SetMeasureMode(int mode) {
  try {
    ZtMeasDeviceMgr* manager = ZtMeasDeviceMgr::Instance();
    manager->SetModes(ZtArray<ZtMeasDevice::Modes>());
    if (mode == ZtMeasDevice::kSingleReflectance || mode == ZtMeasDevice::kEmission) {
      measureMode = mode;
    } else {
      // A mode other than the two known ones is settled by the instrument itself, reflectance
      // being asked for before emission. If it supports neither, or none is open, the previous
      // measureMode stays.
      OpenInstrument(false);
      if (device && AskNumber(device, "SupportsMode", "1", 99) == 1) {
        measureMode = ZtMeasDevice::kSingleReflectance;
      } else if (device && AskNumber(device, "SupportsMode", "2", 99) == 1) {
        measureMode = ZtMeasDevice::kEmission;
      }
    }
    manager->SetMode(static_cast<ZtMeasDevice::Modes>(measureMode));
    return true;
  } catch (const ZtError&) {
    return false;
  }
}

void ZtAppColorDeltaMeasWindow::UpdateDevices(long mode) {
  ZtArray<ZtMeasDevice::Modes> modes;
  // The manager's list holds just the requested mode by the time deviceCtl's Init runs.
  modes.Insert(0, static_cast<ZtMeasDevice::Modes>(mode));
  ZtMeasDeviceMgr::Instance()->SetModes(modes);
  deviceCtl->SetRefID(GetRefID());
  deviceCtl->Init(static_cast<unsigned long>(GetRefID()));
}

void ZtAppColorDeltaMeasWindow::DoMeasurement() {
  if (!device) {
    // The mode is set before the instrument is opened; later measurements reuse both. A failure to
    // set the mode is not reported here, only a missing instrument is.
    SetMeasureMode(measureMode);
    OpenInstrument(true);
    if (!device) ZT_THROW(ZtErr::MeasDeviceNotFound);
  }
  ZtVector patch = MeasuredPatch();
  device->Measure(patch);
  ZtVector measured;
  device->GetData(measured);
  const ZtVector xyz = ZtColorConversion(ZtSpace::XYZ, measured);

  ZtVector lab;
  ZtVector rgb;
  // Without a white base there is nothing to be relative to, so lab and rgb stay empty and only
  // xyz holds a value.
  if (whiteBase.GetDim() > 0) {
    lab = ToWhiteBased(ZtSpace::Lab, xyz);
    ZtTrafo* display = ZtMonitorMgr::Instance()->GetMonitorTrafo(static_cast<int>(displayIndex), true);
    if (display) {
      const unsigned long src = display->GetSrcType();
      // The display's conversion gets Lab directly when it names no source space or names Lab;
      // otherwise Lab is first converted to the space it asks for.
      rgb = display->Transform(src != 0 && src != lab.GetType() ? ZtColorConversion(src, lab) : lab);
    } else {
      rgb = ZtColorConversion(ZtSpace::RGB, lab);
    }
  }
  switch (measureTarget) {
    case ZtColorDeltaWhiteBase:
      SendColor(ZtColorDeltaWhiteBase, xyz, "%4.1f ");
      SetWhiteBase(xyz, false);
      break;
    case ZtColorDeltaSampleColor:
    case ZtColorDeltaRefColor:
      // The GUI gets the measurement three times, each with its space as data and RGB in whole
      // numbers. The XYZ is what the setter keeps, so that UpdateUI adapts it from the current
      // white base, and notify is false because it has been sent already.
      SendColor(measureTarget, lab, "%4.1f ");
      SendColor(measureTarget, rgb, "%.0f ");
      SendColor(measureTarget, xyz, "%4.1f ");
      if (measureTarget == ZtColorDeltaSampleColor) {
        SetSampleColor(xyz, false);
      } else {
        SetRefColor(xyz, false);
      }
      break;
    default:
      break;
  }
}

ZtVector ZtAppColorDeltaMeasWindow::MeasuredPatch() const {
  // A white base is measured as full white, whatever patch was shown last; the other fields use
  // the shown patch, or black if none is known.
  if (measureTarget == ZtColorDeltaWhiteBase) return ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0);
  if (shownPatch.GetDim() == 3) return shownPatch;
  return ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0);
}

void ZtAppColorDeltaMeasWindow::TakeShownPatch(const ZtString& text) {
  shownPatch = ReadColor(ZtSpace::RGB, text);
  bool displayColour = shownPatch.GetDim() == 3;
  // Stops at the first channel out of range and does not index a vector of another size. "255 128
  // 0" is kept, while "300 0 0" is dropped and MeasuredPatch falls back to black.
  for (int i = 0; displayColour && i < 3; ++i) displayColour = shownPatch[i] >= 0.0 && shownPatch[i] <= 255.0;
  if (!displayColour) shownPatch = ZtVector();
}

void ZtAppColorDeltaMeasWindow::PollButton() {
  // A heartbeat does not open an instrument; without one, or before a field is chosen, there is
  // nothing to poll.
  if (!device || measureTarget == 0) return;
  try {
    if (AskNumber(device, "Button", "", 9) > 0) DoMeasurement();
  } catch (const ZtError&) {
    // Polling stops until the user edits or measures a field again.
    measureTarget = 0;
    // The error still reaches the caller, but with the target cleared it is not raised again at
    // each heartbeat.
    throw;
  }
}

void ZtAppColorDeltaMeasWindow::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      PollButton();
      return;
    case ZtColorDeltaDoMeasure:
      // The target outlasts this measurement, so later button presses fill the same field with the
      // same patch. For a white base the text is not read and the earlier patch is kept.
      measureTarget = message.GetData();
      if (measureTarget != ZtColorDeltaWhiteBase) TakeShownPatch(message.GetStr());
      DoMeasurement();
      return;
    case ZtColorDeltaRefColor:
    case ZtColorDeltaSampleColor:
    case ZtColorDeltaWhiteBase:
      ZtAppColorDeltaWindow::DoMessage(message);
      // The field last edited is the one a button press fills.
      measureTarget = message.GetCmd();
      return;
    case ZtNamedDeviceCommand: {
      // Data is a mode for each of these names except CloseDevice; a name that matches none is
      // ignored.
      const std::string name = message.GetStr().c_str();
      if (name == "InitOpenDevice") {
        SetMeasureMode(static_cast<int>(message.GetData()));
        OpenInstrument(true);
      } else if (name == "SetDeviceMode") {
        SetMeasureMode(static_cast<int>(message.GetData()));
      } else if (name == "UpdateDeviceList") {
        UpdateDevices(message.GetData());
      } else if (name == "CloseDevice") {
        Close();
      }
      return;
    }
    default:
      ZtAppColorDeltaWindow::DoMessage(message);
  }
}
