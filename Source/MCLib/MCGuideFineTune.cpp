#include "MCLib/MCGuideFineTune.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "MCLib/MCCalibrationBase.h"
#include "MCLib/MCGuide.h"
#include "MCLib/ZtAppMCTools.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtColor/ZtSpectralTables.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtSystem/ZtGamma.h"

namespace {

// The white whose shift the slider gives when the targets name none.
constexpr double kBaseTemperature = 5000;
constexpr unsigned char kBrightnessControl = 0x10;

// The brightness last sent to any controller; -1 before the first.
double gSentBrightness = -1;

long NECDevicePort() {
  ZtApplication* application = ZtApplication::Instance();
  return application ? application->GetPreferences()->GetInt("NECDevicePort", 0) : 0;
}

// The linear light of each channel of a display of the common primaries
// (ITU-R BT.709) that shows the daylight white of the colour temperature,
// the white a kelvin target names.
ZtVector TemperatureLight(double kelvin) {
  static const double kXYZToLinear[3][3] = {
      {3.2406, -1.5372, -0.4986}, {-0.9689, 1.8758, 0.0415}, {0.0557, -0.2040, 1.0570}};
  const ZtVector xyz = ZtSpectralConversion::KelvinWhite(kelvin);
  ZtVector light(3, 0, 0.0, 0.0, 0.0);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 3; ++i) light[c] += kXYZToLinear[c][i] * xyz[i];
  }
  return light;
}

// The tone response a display gives the card's values near its white: the
// white's light follows its drive to this power.
constexpr double kDisplayGamma = 2.2;
// A white drive held as a binary fraction lies a few units in the last
// place beside the per cent it reaches.
constexpr double kPercentSlack = 1e-9;

// false for a display without a video-card table: previews then load the
// gains alone.
bool ReadTable(ZtGamma& table) {
  try {
    table.Get();
  } catch (const ZtError& e) {
    if (e.GetErr() != static_cast<unsigned long>(ZtErr::VideocardHasNoGammaTable)) throw;
    return false;
  }
  return true;
}

ZtString Enabled(bool on) {
  return ZtString(on ? "1" : "0");
}

}  // namespace

MCGuideFineTune::MCGuideFineTune(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand), mMeasuredWhite(D50XYZ()) {}

void MCGuideFineTune::ResetSentBrightness() {
  gSentBrightness = -1;
}

void MCGuideFineTune::DoMessage(const ZtMessage& message) {
  MCGuideMeasPanelBase::DoMessage(message);
  const long n = message.GetData();
  switch (message.GetCmd()) {
    case MCFinetuneMeasure:
      Measure();
      return;
    case MCFinetuneRedEdit:
    case MCFinetuneGreenEdit:
    case MCFinetuneBlueEdit:
      mAdjustment.SetOffsetUnits(static_cast<int>(message.GetCmd() - MCFinetuneRedEdit), n);
      Preview();
      return;
    case MCFinetuneBrightnessEdit:
      mAdjustment.luminance = n;
      Preview();
      return;
    case MCFinetuneApply:
      Apply();
      return;
    case MCFinetuneRevert:
      Revert();
      return;
    case MCFinetuneKelvinEdit:
      mAdjustment.kelvin = n;
      Preview();
      return;
    default:
      return;
  }
}

void MCGuideFineTune::Activate() {
  mBaseTable = ZtColorLinearization(ZtSpace::RGB);
  mBaseTable.SetDim(0);
  ZtGamma* table = mGuide.GetCalibrator().GetGammaTable();
  if (table && ReadTable(*table)) {
    mBaseTable.SetDim(3);
    for (int c = 0; c < 3; ++c) {
      ZtVector curve;
      table->GetCurve(c, curve);
      mBaseTable.GetCurve(c).SetInterpolationCurve(curve);
    }
  }
  TakeController();
  Revert();
  MCGuideMeasPanelBase::Activate();
}

void MCGuideFineTune::TakeController() {
  mNEC = nullptr;
  mDDC = nullptr;
  mBoard = nullptr;
  const long index = mGuide.GetCalibrator().GetMonitorIndex();
  // A controller that does not connect is dropped: the page then works on
  // the video card alone.
  switch (mGuide.GetCalibrationMode()) {
    case kZtCalibrationFullHWNEC:
    case kZtCalibrationSemiHWNEC: {
      ZtNECDevice* nec = mGuide.GetNECDevice(false);
      long port = NECDevicePort();
      try {
        if (!nec || ZtAppMCTools::OpenNECDevice(nec, index, &port) != 0) return;
        unsigned long current = 0;
        unsigned long maximum = 0;
        nec->GetControl(0, kBrightnessControl, &current, &maximum);
        if (maximum != 0) {
          mBaseBrightness = static_cast<double>(current) / static_cast<double>(maximum);
          nec->SetBrightness(mBaseBrightness);
        }
        mNEC = nec;
      } catch (const ZtError&) {
      }
      return;
    }
    case kZtCalibrationFullHWDDC:
    case kZtCalibrationSemiHWDDC: {
      ZtDDCDevice* ddc = mGuide.GetDDCDevice(false);
      try {
        if (!ddc || ddc->ConnectMonitor(static_cast<int>(index), static_cast<int>(NECDevicePort())) != 0)
          return;
        mBaseBrightness = ddc->GetBrightness();
        ddc->SetBrightness(mBaseBrightness);
        mDDC = ddc;
      } catch (const ZtError&) {
      }
      return;
    }
    case kZtCalibrationFullHWSorn:
    case kZtCalibrationSemiHWSorn: {
      ZtSornDevice* board = mGuide.GetSornDevice(false);
      try {
        if (!board) return;
        board->OpenStream();
        mBaseBrightness = board->ReadControl(kBrightnessControl) * 0.01;
        board->SetBrightness(mBaseBrightness);
        mBoard = board;
      } catch (const ZtError&) {
      }
      return;
    }
    default:
      return;
  }
}

double MCGuideFineTune::BaseTemperature() const {
  const ZtMonitorCalibrationSettings& settings = mGuide.GetSettings();
  if (settings.GetWhiteMode() > 0) return settings.GetWhiteMode();
  const double kelvin = ZtSpectralConversion::XYZ2Temperature(settings.GetWhiteXYZ(), Observer2Deg());
  return kelvin > 0 && kelvin < 1e5 ? kelvin : kBaseTemperature;
}

ZtVector MCGuideFineTune::ColourGains() const {
  // The shift is the change of each channel's light from the display's
  // white to a white so many kelvin away, as the card's factor through the
  // display's tone response: so the white moves by the kelvin asked from
  // any white (a difference of fixed amounts taken at 5000 K moved a
  // 6500 K white by more than twice the kelvin).
  const double base = BaseTemperature();
  const ZtVector from = TemperatureLight(base);
  const ZtVector to = TemperatureLight(base + static_cast<double>(mAdjustment.kelvin));
  ZtVector ratio = ZtVector(3, 0, 1.0, 1.0, 1.0);
  for (int c = 0; c < 3; ++c) {
    if (from[c] > 0 && to[c] > 0) ratio[c] = std::pow(to[c] / from[c], 1.0 / kDisplayGamma);
  }
  ratio /= ratio.Max();
  ZtVector gains(3, 0, 0.0, 0.0, 0.0);
  for (int c = 0; c < 3; ++c) gains[c] = mAdjustment.Offset(c) + ratio[c] - 1;
  gains += 1 - gains.Max();
  return gains;
}

ZtVector MCGuideFineTune::Gains() const {
  ZtVector gains = ColourGains();
  if (HasController()) return gains;
  // The white's light is its drive to the power of the display's tone
  // response: the drive changes by the root of the luminance's factor (a
  // drive of 0.9 would dim the white by 21 %, not 10 %).
  const double factor = std::max(mAdjustment.LuminanceFactor(), 0.0);
  return gains * std::pow(factor, 1.0 / kDisplayGamma);
}

double MCGuideFineTune::WhiteDrive() const {
  const ZtVector gains = ColourGains();
  double drive = 0;
  for (int c = 0; c < 3; ++c) {
    const double white = mBaseTable.GetDim() == 0 ? 1.0 : mBaseTable.GetCurve(c).Linearize(1.0);
    drive = std::max(drive, gains[c] * white);
  }
  return drive;
}

long MCGuideFineTune::LuminanceHeadroom() const {
  const double drive = WhiteDrive();
  if (!(drive > 0) || drive >= 1) return 0;
  const double rise = std::pow(1.0 / drive, kDisplayGamma) - 1.0;
  // Whole per cent, as the slider moves.
  const long percent = static_cast<long>(std::floor(rise * 100.0 + kPercentSlack));
  return std::max(percent, 0L) * 10;
}

void MCGuideFineTune::KeepLuminanceInReach() {
  if (HasController() || mAdjustment.luminance <= 0) return;
  const long reach = LuminanceHeadroom();
  if (mAdjustment.luminance <= reach) return;
  mAdjustment.luminance = reach;
  std::string said;
  if (reach == 0) {
    said =
        "The white cannot be brighter: the calibration drives the display's brightest channel at its full "
        "level. Calibrate to a higher luminance, or raise the display's own brightness.";
  } else {
    said = ZtFormat(
        "The white can be at most %ld %% brighter: the calibration drives the display's brightest "
        "channel at %.0f %% of its full level.",
        reach / 10, WhiteDrive() * 100.0);
  }
  SendToGUI(ZtInfoBox, 0, ZtString(said.c_str()));
}

void MCGuideFineTune::SendBrightness(double brightness) {
  if (brightness == gSentBrightness) return;
  gSentBrightness = std::clamp(brightness, 0.0, 1.0);
  if (mNEC) {
    mNEC->SetBrightness(gSentBrightness);
  } else if (mDDC) {
    mDDC->SetBrightness(gSentBrightness);
  } else if (mBoard) {
    mBoard->WriteControl(kBrightnessControl,
                         static_cast<unsigned char>(static_cast<int>(gSentBrightness * 100) & 0xFF));
  }
}

void MCGuideFineTune::SetAdjustment(const MCWhitePointAdjustment& adjustment) {
  mAdjustment = adjustment;
  Preview();
}

void MCGuideFineTune::Preview() {
  KeepLuminanceInReach();
  const ZtVector gains = Gains();
  if (HasController()) SendBrightness(mBaseBrightness + mAdjustment.ControllerBrightnessOffset());
  ZtColorLinearization lines(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) {
    ZtCurveLinearization& line = lines.GetCurve(c);
    line.SetInterpolationCurve(ZtVector(2, 0, 0.0, gains[c]));
    line.ReSample(256);
  }
  ZtColorLinearization curves = mBaseTable;
  if (curves.GetDim() == 0) {
    curves = lines;
  } else if (gains[0] != 1 || gains[1] != 1 || gains[2] != 1) {
    curves.ApplyLinearization(lines);
  }
  mGuide.GetCalibrator().ApplyCalibration(curves);
  SendToGUI(ZtEnableControl, MCFinetuneRevert, Enabled(!mAdjustment.IsZero()));
  SendValues();
  // Quitting would take the adjustment back: the record knows it is there.
  mGuide.GetRecord().SetWhiteAdjustment(!mAdjustment.IsZero());
}

void MCGuideFineTune::SendValues() {
  for (int c = 0; c < 3; ++c) SendToGUI(MCFinetuneRedEdit + c, mAdjustment.OffsetUnits(c), ZtString());
  SendToGUI(MCFinetuneBrightnessEdit, mAdjustment.luminance, ZtString());
  SendToGUI(MCFinetuneKelvinEdit, mAdjustment.kelvin, ZtString());
}

void MCGuideFineTune::Revert() {
  mAdjustment = MCWhitePointAdjustment();
  SendValues();
  SendToGUI(ZtEnableControl, MCFinetuneApply, Enabled(false));
  SendToGUI(ZtEnableControl, MCFinetuneRevert, Enabled(false));
  Preview();
}

void MCGuideFineTune::Measure() {
  mMeasuredWhite = MeasureXYZ(WhiteRGB());
  const ZtVector xyz = ZtCIEConversion(ZtSpace::XYZ, mMeasuredWhite);
  const ZtVector kelvin = ZtColorConversion(ZtSpace::Kelvin, xyz);
  SendToGUI(MCFinetuneMeasureData, 0,
            ZtString(ZtFormat("%5.1f %5.1f %5.1f ", xyz[0], xyz[1], xyz[2]).c_str()));
  SendToGUI(MCFinetuneMeasureData, 1, ZtString(ZtFormat("%5.0f K", kelvin[0]).c_str()));
  SendToGUI(MCFinetuneMeasureData, 2, ZtString(ZtFormat("%5.0f cd/m\xc2\xb2", xyz[1]).c_str()));
  SendToGUI(ZtEnableControl, MCFinetuneApply, Enabled(true));
}

void MCGuideFineTune::Apply() {
  const ZtVector yxy = ZtCIEConversion(ZtSpace::Yxy, mMeasuredWhite);
  CallApp(ZtMessage(MCSettingsKelvin, GetRefID(), -1,
                    ZtString(ZtFormat("%6.4f %6.4f ", yxy[1], yxy[2]).c_str())));
  CallApp(ZtMessage(MCSettingsLuminance, GetRefID(), static_cast<long>(yxy[0] + 0.5), ZtString()));
  // Taken as the targets: nothing of it is lost at quit.
  mGuide.GetRecord().SetWhiteAdjustment(false);
}

void MCGuideFineTune::ReleaseControllers() {
  if (mNEC) {
    mNEC->SetBrightness(mBaseBrightness);
  } else if (mDDC) {
    mDDC->SetBrightness(mBaseBrightness);
  } else if (mBoard) {
    mBoard->SetBrightness(mBaseBrightness);
  }
  mNEC = nullptr;
  mDDC = nullptr;
  mBoard = nullptr;
}

void MCGuideFineTune::DeActivate() {
  Revert();
  // The table in force before the page (the calibration or the active
  // profile's, with its finetuning) goes back into the card.
  mGuide.LoadInForce();
  ReleaseControllers();
  MCGuideMeasPanelBase::DeActivate();
}
