#include "MCLib/MCGuideMeasGamma.h"

#include <algorithm>
#include <cmath>

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtModels/ZtToneCurves.h"

namespace {

constexpr const char* kGammaKey = "MCGuideGammaManual/Gamma";
constexpr const char* kFlatPanelKey = "MCGuideGammaManual/IsFlatPanel";

double Sum(const ZtVector& xyz) {
  return xyz[0] + xyz[1] + xyz[2];
}

// Enough halvings of the level's interval for a difference far below one
// step of 255.
constexpr int kHalfLightSteps = 40;

ZtVector GrayOfLevel(double level) {
  return ZtVector(3, ZtSpace::RGB, level, level, level);
}

ZtString GrayText(double level) {
  return ZtColor2ZtString(ZtVector(3, ZtSpace::RGB, level, level, level), "%4.0f", false);
}

}  // namespace

// --- MCGuideMeasGamma ---------------------------------------------------------------------------

MCGuideMeasGamma::MCGuideMeasGamma(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand),
      mBlack(BlackRGB()),
      mGray(GrayRGB()),
      mWhite(WhiteRGB()) {}

void MCGuideMeasGamma::DoMessage(const ZtMessage& message) {
  MCGuideMeasPanelBase::DoMessage(message);
  if (!IsActive()) return;
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      DoIdle();
      return;
    case MCMeasGammaStartStop:
      ToggleRunning();
      return;
    default:
      return;
  }
}

void MCGuideMeasGamma::Start() {
  mState = 1;
  mGuide.UnloadCardTable();
  SendRunButton(MCMeasGammaStartStopName, true);
  MCGuideMeasPanelBase::Start();
  MeasureStartWhite();
}

void MCGuideMeasGamma::Stop() {
  if (EndRun(mState, MCMeasGammaStartStopName)) MCGuideMeasPanelBase::Stop();
}

void MCGuideMeasGamma::DoIdle() {
  switch (mState) {
    case 1:
      mBlack = MeasureXYZ(ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0));
      mState = 2;
      return;
    case 2:
      mGray = MeasureXYZ(ZtVector(3, ZtSpace::RGB, 128.0, 128.0, 128.0));
      mState = 3;
      return;
    case 3:
      mWhite = MeasureXYZ(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0));
      mState = 1;
      DoStatus();
      return;
    default:
      return;
  }
}

double MCGuideMeasGamma::GammaOf(const ZtVector& black, const ZtVector& gray, const ZtVector& white) {
  return std::log((Sum(gray) - Sum(black)) / (Sum(white) - Sum(black))) / std::log(128.0 / 255.0);
}

void MCGuideMeasGamma::DoStatus() {
  const double measured = GammaOf(mBlack, mGray, mWhite);
  ZtRGBXYZCurveTrafo target(ZtSpace::RGB, ZtSpace::XYZ);
  mGuide.GetCalibrator().CalcTargetTrafo(target, mGuide.GetMonitorTrafo(), mGuide.GetSettings());
  const double wanted =
      GammaOf(target.RGB2XYZ(BlackRGB()), target.RGB2XYZ(GrayRGB()), target.RGB2XYZ(WhiteRGB()));
  // A display whose gray is not brighter than its black has no gamma: the
  // page shows "-" and a centred indicator rather than a truncated NaN.
  if (!std::isfinite(measured)) {
    SendToGUI(MCSetGammaStr, 0, "-");
    SendToGUI(MCGammaQuality, 0, ZtString());
    return;
  }
  SendToGUI(MCSetGammaStr, 0, ZtString(ZtFormat("%5.2f", measured).c_str()));
  const double deviation = std::clamp((measured - wanted) * 5.0, -1.0, 1.0);
  SendToGUI(MCGammaQuality, MessageValue(deviation * 100.0), ZtString());
}

// --- MCGuideGammaManual -------------------------------------------------------------------------

MCGuideGammaManual::MCGuideGammaManual(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}

void MCGuideGammaManual::DoMessage(const ZtMessage& message) {
  MCGuidePanel::DoMessage(message);
  switch (message.GetCmd()) {
    case MCGammaVal:
      mGamma = message.GetData() * 0.02 + 0.25;
      // The automatic gamma is the display's own: its patch follows the
      // slider.
      if (FollowsTheSlider()) SendPatchAndBackground();
      DoCalibration();
      return;
    case MCFlatPanel:
      mFlatPanel = message.GetData() != 0;
      UpdateUI();
      return;
    default:
      return;
  }
}

bool MCGuideGammaManual::FollowsTheSlider() {
  const ZtToneCurves::Curve* curve = ZtToneCurves::Find(mGuide.GetSettings().GetCurveParam());
  return curve && curve->shape == ZtToneCurves::Shape::kAutomaticGamma;
}

void MCGuideGammaManual::Activate() {
  MCGuidePanel::Activate();
  UpdateUI();
  DoCalibration();
}

void MCGuideGammaManual::UpdateUI() {
  SendPatchAndBackground();
  SendToGUI(MCGammaVal, static_cast<long>((mGamma - 0.25) * 50), ZtString());
  SendToGUI(MCFlatPanel, mFlatPanel ? 1 : 0, ZtString());
}

void MCGuideGammaManual::SendPatchAndBackground() {
  const double background = mFlatPanel ? 0.6 : 1.0;
  SendToGUI(MCGammaSetColor, 0, GrayText(255 * PatchLevel(background)));
  SendToGUI(MCGammaSetColor, 1, GrayText(255 * background));
}

double MCGuideGammaManual::PatchLevel(double background) {
  const double c = mGuide.GetSettings().GetCurveParam();
  // A gamma: the level whose light under a power law of exponent c is half
  // the background's.
  if (c > 0) return std::pow(std::pow(background, c) * 0.5, 1.0 / c);
  return HalfLightLevelOfTarget(background);
}

double MCGuideGammaManual::HalfLightLevelOfTarget(double background) {
  // The target the page's calibration aims at: the calibrator's target for
  // the display of the set gamma, with the settings' black at zero as
  // CalcCalibration sets it (the guide's own settings stay untouched). A
  // curve that depends on the black, DICOM, then runs from the lowest
  // luminance of its table to the model's white: the page assumes a display
  // whose black lies at or below that.
  ZtMonitorCalibrationSettings settings = mGuide.GetSettings();
  settings.SetBlackXYZ(ZtVector(3, ZtSpace::XYZ, 0.0, 0.0, 0.0));
  ZtMonitorTrafo model;
  model.Init();
  ModelSetGamma(model);
  ZtRGBXYZCurveTrafo target(ZtSpace::RGB, ZtSpace::XYZ);
  mGuide.GetCalibrator().CalcTargetTrafo(target, model, settings);
  // Light relative to the target's black; every target curve rises with the
  // level, so a bisection finds the level of half the background's light.
  const double black = target.RGB2XYZ(GrayOfLevel(0.0))[1];
  auto light = [&](double level) { return target.RGB2XYZ(GrayOfLevel(255 * level))[1] - black; };
  const double half = 0.5 * light(background);
  double low = 0.0;
  double high = background;
  for (int i = 0; i < kHalfLightSteps; ++i) {
    const double mid = 0.5 * (low + high);
    (light(mid) < half ? low : high) = mid;
  }
  return 0.5 * (low + high);
}

void MCGuideGammaManual::ModelSetGamma(ZtMonitorTrafo& model) {
  ZtVector red;
  ZtVector green;
  ZtVector blue;
  mGuide.GetColorants().GetColorants(red, green, blue);
  model.SetColorants(red, green, blue);
  model.InitCorrection();
  // The display of the set gamma: its tone curves are that gamma. A gamma
  // put into the calibration part instead would stack on the model's own
  // curves (gamma 2 when fresh) and model a display of twice the gamma.
  model.InitCalibration();
  model.SetCurve(mGamma);
}

void MCGuideGammaManual::CalcCalibration(ZtColorLinearization& curves) {
  ZtMonitorCalibrationSettings& settings = mGuide.GetSettings();
  settings.SetBlackXYZ(ZtVector(3, ZtSpace::XYZ, 0.0, 0.0, 0.0));
  ZtMonitorTrafo& model = mGuide.GetMonitorTrafo();
  ModelSetGamma(model);
  ZtColorLinearization result(ZtSpace::RGB);
  mGuide.GetCalibrator().TrafoToLinearization(model, result, settings, 11);
  curves = result;
  // The guide loads these curves only with a valid model: the page is this
  // guide's calibration.
  mGuide.GetCalibrator().SetValid(true);
}

void MCGuideGammaManual::LoadSettings(ZtDataBase& db) {
  mGamma = db.GetDouble(kGammaKey, mGamma, true);
  mFlatPanel = db.GetInt(kFlatPanelKey, mFlatPanel ? 1 : 0, true) != 0;
}

void MCGuideGammaManual::SaveSettings(ZtDataBase& db) {
  db.SetDouble(kGammaKey, mGamma);
  db.SetInt(kFlatPanelKey, mFlatPanel ? 1 : 0);
}
