#include "MCLib/MCBaseCalibration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "MCLib/MCGuideMeasPanelBase.h"
#include "MCLib/MCReachedGrays.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCharts/IT8FormatWriter.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtByteOrder.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtICC/ZtICCProfileCopy.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtDisplayResponse.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtModels/ZtRGBXYZTrafo.h"
#include "ZtModels/ZtTargetLimits.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace {

// The share of the dimmest white the targets can leave below which a white
// reading is no display's white but a fault (the instrument off the screen,
// the display dark).
constexpr double kPlausibleShare = 0.5;
// The RGB distance within which a shown patch counts as white.
constexpr double kWhiteDistance = 1.0;
constexpr int kTRCSamples = 256;
// The card's top level: the grays judged run from 0 to it.
constexpr int kTopLevel = 255;
// The most of the black, in units of its own light, a channel's curve
// carries: its curve then spans one step of 65535.
constexpr double kMostBlackShare = 65535.0;
constexpr int kLUTGridPoints = 9;
constexpr int kTargetPrecision = 5;

// The measured XYZ of the column of rgb nearest to the device colour.
ZtVector NearestXYZ(const ZtMatrix& rgb, const ZtMatrix& xyz, const ZtVector& device) {
  ZtVector column = xyz.GetColVector(FindNextColVector(rgb, device, nullptr));
  if (column.GetType() == 0) column.SetType(ZtSpace::XYZ);
  return ZtCIEConversion(ZtSpace::XYZ, column);
}

// The dimmest white, in cd/m2, the targets can leave on a display: the
// luminance asked, or (a display that cannot reach it is calibrated to its
// own white) no brighter than the lowest luminance a target may ask; a
// relative brightness of that lowest luminance.
double DimmestWhite(const ZtMonitorCalibrationSettings& settings) {
  const double lowest = ZtTargetLimits::kMinLuminance;
  if (settings.GetLuminance() > 0) return std::min(settings.GetLuminance(), lowest);
  return std::clamp(settings.GetBrightness(), 0.0, 1.0) * lowest;
}

// A luminance in the words of a refusal: to the tenth, or to the thousandth
// below 1 cd/m2.
std::string Luminance(double value) {
  return ZtFormat(std::fabs(value) < 1 ? "%.3f" : "%.1f", value);
}

// Releases a reference-counted object when the scope ends.
template <class T>
struct Released {
  T* object;
  ~Released() {
    if (object) object->Delete();
  }
};

}  // namespace

MCBaseCalibration::MCBaseCalibration(ZtMonitorCalibrationSettings& settings, MonitorCalibrator& calibrator,
                                     ZtMonitorTrafo& model, ZtCalibrationModes mode)
    : mSettings(settings),
      mCalibrator(calibrator),
      mModel(model),
      mModelRGB(3, 0, ZtSpace::RGB),
      mModelXYZ(3, 0, ZtSpace::XYZ),
      mTargetMode(mode) {}

MCBaseCalibration::~MCBaseCalibration() = default;

void MCBaseCalibration::LoadSettings(ZtDataBase&) {}

void MCBaseCalibration::SaveSettings(ZtDataBase&) {}

void MCBaseCalibration::Start() {
  ZtDebugPrintfImpl(1, "Start Calibration\n");
  ZtDebugPrintfImpl(1, "Platform = %lx\n", ZtGetPlatform());
  ZtDebugPrintfImpl(1, "System-Version = %lx\n", ZtGetSystemVersion());
  ZtMonitorMgr::Instance()->EnableSystemColorManagement(static_cast<int>(mCalibrator.GetMonitorIndex()),
                                                        false);
  InitData();
  mCalibrator.SetValid(false);
  mState = 0;
  DoNextStep();
}

void MCBaseCalibration::Stop() {
  if (mState > 0) mState = 0;
  mCalibrator.SetValid(mState == -1);
  ZtMonitorMgr::Instance()->EnableSystemColorManagement(static_cast<int>(mCalibrator.GetMonitorIndex()),
                                                        true);
}

double MCBaseCalibration::GetProgress() {
  if (mStepsDone < mStepsTotal) return static_cast<double>(mStepsDone) / static_cast<double>(mStepsTotal);
  return 1.0;
}

void MCBaseCalibration::SetMeasPanel(MCGuideMeasPanelBase* page) {
  // Not counted: the page owns its calibrator and clears this pointer before
  // it goes, so the two form no reference cycle.
  mPage = page;
}

void MCBaseCalibration::SetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress*) {
  ZtMonitorMgr::SetIndexedMonitorProfile(profile.GetFile(), mCalibrator.GetMonitorIndex(),
                                         &profile.GetBytes());
}

void MCBaseCalibration::DrawColor(const ZtString& rgb) {
  if (!mPage) ZT_THROW(ZtErr::UndefProc);
  mPage->DrawColor(rgb);
}

void MCBaseCalibration::DrawColor(const ZtVector& rgb) {
  if (!mPage) ZT_THROW(ZtErr::UndefProc);
  mPage->DrawColor(rgb);
}

void MCBaseCalibration::DrawColorAgain(const ZtVector& rgb) {
  if (!mPage) ZT_THROW(ZtErr::UndefProc);
  mPage->DrawColorAgain(rgb);
}

bool MCBaseCalibration::IsDrawing() {
  return mPage && mPage->IsDrawing();
}

ZtVector MCBaseCalibration::MeasureXYZ() {
  try {
    if (!mPage) ZT_THROW(ZtErr::UndefProc);
    const ZtVector rgb = mPage->GetColor();
    const ZtVector xyz = mPage->MeasureXYZ();
    ZtDebugPrintfImpl(1, "MeasureXYZ: RGB %s -> XYZ %s\n", rgb.GetString("%4.1f ").c_str(),
                      xyz.GetString("%5.2f ").c_str());
    const double least = LeastPlausibleWhite();
    if (rgb.Distance(WhiteRGB()) <= kWhiteDistance && !(xyz[1] >= least)) {
      ZT_THROW_MSG(
          ZtErr::IllegalMeasurementData,
          ZtFormat("the white patch measures %s cd/m\xc2\xb2, and the targets make no white below %s "
                   "cd/m\xc2\xb2 plausible",
                   Luminance(xyz[1]).c_str(), Luminance(least).c_str())
              .c_str());
    }
    return xyz;
  } catch (...) {
    Stop();
    if (mPage) mPage->Stop();
    throw;
  }
}

void MCBaseCalibration::CallUI(const ZtMessage& message) {
  ZtCommObject sender(0, false);
  sender.CallUI(message);
}

void MCBaseCalibration::SendStatus(long textId, const char* text) {
  CallUI(ZtMessage(ZtInfoBox, mPage ? mPage->GetRefID() : -1, textId, ZtString(text)));
}

void MCBaseCalibration::DoNextStep() {
  mStepIndex = 0;
  ++mState;
}

void MCBaseCalibration::InitData() {
  mStepsDone = 0;
  mStepsTotal = 1;
  mSpeed = mSettings.GetSpeed();
}

void MCBaseCalibration::CalcMonitorTrafo(const ZtMatrix& rgbIn, const ZtMatrix& xyzIn, bool calibrated,
                                         bool optimize) {
  // Copies first: the kept pairs are passed in again by SetProfileTrafo.
  const ZtMatrix rgb = rgbIn, xyz = xyzIn;
  const ZtVector black = NearestXYZ(rgb, xyz, BlackRGB());
  const ZtVector white = NearestXYZ(rgb, xyz, WhiteRGB());
  const double least = LeastPlausibleContrast();
  if (!(white[1] - black[1] > least)) {
    ZT_THROW_MSG(ZtErr::IllegalMeasurementData,
                 ZtFormat("the white measures %s cd/m\xc2\xb2 and the black %s cd/m\xc2\xb2, and the targets "
                          "make no white less than %s cd/m\xc2\xb2 above the black plausible",
                          Luminance(white[1]).c_str(), Luminance(black[1]).c_str(), Luminance(least).c_str())
                     .c_str());
  }
  mModelRGB = rgb;
  mModelXYZ = xyz;
  mModelCalibrated = calibrated;
  mModel.Init();
  // The calibrated display's tone curves are the light each channel adds
  // above its black: the model adds them to the black at every level.
  if (calibrated) mModel.SetAdditiveBlack();
  mModel.SetColors(rgb, xyz);
  if (!calibrated) {
    mModel.CalcCurve(rgb, xyz);
  } else {
    ZtColorLinearization curves(ZtSpace::RGB);
    CalibratedCurves(rgb, xyz, curves);
    mModel.SetCurve(curves);
  }
  if (optimize) mModel.OptimizeColorants(rgb, xyz, false);
  mModel.CalcCorrection(rgb, xyz);
}

double MCBaseCalibration::LeastPlausibleWhite() const {
  return kPlausibleShare * DimmestWhite(mSettings);
}

double MCBaseCalibration::LeastPlausibleContrast() const {
  const double raised = std::max(mSettings.GetBlackXYZ()[1], 0.0);
  return kPlausibleShare * std::max(DimmestWhite(mSettings) - raised, 0.0);
}

bool MCBaseCalibration::GetReachedWhite(ZtVector& xyz) {
  if (mModelRGB.Width() == 0 || mModelXYZ.Width() != mModelRGB.Width()) return false;
  xyz = NearestXYZ(mModelRGB, mModelXYZ, WhiteRGB());
  return true;
}

bool MCBaseCalibration::GetReachedBlack(ZtVector& xyz) {
  if (mModelRGB.Width() == 0 || mModelXYZ.Width() != mModelRGB.Width()) return false;
  xyz = NearestXYZ(mModelRGB, mModelXYZ, BlackRGB());
  return true;
}

bool MCBaseCalibration::GetReachedGrays(MCReachedGrays& grays) {
  ZtVector white, black;
  if (!GetReachedWhite(white) || !GetReachedBlack(black) || !(white[1] > 0)) return false;
  ZtRGBXYZCurveTrafo target(ZtSpace::RGB, ZtSpace::XYZ);
  try {
    mCalibrator.CalcTargetTrafo(target, mModel, mSettings);
  } catch (const ZtError&) {
    return false;  // no curve to hold the grays to
  }
  // The curve runs to the white asked (the display's own where none is) at
  // the luminance reached: a luminance missed is said on its own.
  ZtVector targetWhite = mSettings.GetWhiteMode() != 0 ? mSettings.GetWhiteXYZ() : white;
  if (targetWhite.GetDim() != 3 || !(targetWhite[1] > 0)) return false;
  targetWhite *= white[1] / targetWhite[1];
  targetWhite.SetType(ZtSpace::XYZ);
  target.Scale2White(targetWhite);
  // Its black is a raised black where one above the display's own black is
  // asked (whatever black the run reached), else the display's own black at
  // the white's colour. Without a measure of the display's own black, the
  // black reached stands for it.
  ZtVector own;
  const bool ownMeasured = OwnBlack(own);
  if (!ownMeasured) own = black;
  const double raised = mSettings.GetBlackXYZ()[1];
  ZtRGBXYZCurveTrafo fromShown = target;
  target.SetBlack(MCReachedGrays::BlackAtWhite(own, targetWhite, raised > own[1] ? raised : 0.0));
  // The same curve between the ends the display showed.
  fromShown.Scale2White(white);
  fromShown.SetBlack(black);
  ZtDisplayResponse response;
  const bool haveResponse = FitResponse(response);
  grays = MCReachedGrays(targetWhite);
  if (ownMeasured) grays.SetOwnBlack(own);
  // Every level of the card, as the display model made from the patches
  // measured through the calibration gives it.
  for (int level = 0; level <= kTopLevel; ++level) {
    const ZtVector rgb(3, ZtSpace::RGB, double(level), double(level), double(level));
    ZtVector reached = ReachedGray(rgb);
    reached.SetType(ZtSpace::XYZ);
    const ZtVector aim = target.RGB2XYZ(rgb);
    grays.Add(level, reached, aim, fromShown.RGB2XYZ(rgb),
              haveResponse ? response.NearestShown(aim) : ZtVector());
  }
  return grays.Count() > 0;
}

bool MCBaseCalibration::FitResponse(ZtDisplayResponse& response) const {
  if (mResponseRGB.Width() == 0) return false;
  try {
    response.Fit(mResponseRGB, mResponseXYZ);
  } catch (const ZtError&) {
    return false;  // readings that make no response: no colour is judged beyond the display
  }
  return true;
}

ZtVector MCBaseCalibration::ReachedGray(const ZtVector& rgb) const {
  // A gray measured as it is stands as measured.
  for (int i = 0; i < mModelRGB.Width() && i < mModelXYZ.Width(); ++i) {
    const ZtVector patch = mModelRGB.GetColVector(i);
    if (patch[0] == rgb[0] && patch[1] == rgb[1] && patch[2] == rgb[2]) return mModelXYZ.GetColVector(i);
  }
  return mModel.RGB2XYZ(rgb);
}

void MCBaseCalibration::SetProfileTRC(ZtICCProfileMntr& profile) {
  ZtGamma* table = mCalibrator.GetGammaTable();
  ZtColorLinearization* curves = mModel.GetCurveTrafo();
  if (!table || table->Supported()) {
    if (curves) AddBlackCarryingTRCs(profile, mTableChange ? ChangedCurves(*curves) : *curves);
    if (table) profile.SetGammaTable(*table);
    return;
  }
  // The card's curves cannot be replaced: each TRC takes the card's current
  // curve in, and the profile's 'vcgt' stays linear.
  ZtColorLinearization folded(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) {
    ZtVector card;
    table->GetCurve(c, card);
    ZtCurveLinearization fitted;
    fitted.CalcGammaCurve(card, kTRCSamples);
    ZtVector trc(kTRCSamples, 0);
    for (int i = 0; i < kTRCSamples; ++i) {
      const double x = fitted.DeLinearize(i / double(kTRCSamples - 1));
      trc[i] = curves ? curves->GetCurve(c).Linearize(x) : x;
    }
    folded.GetCurve(c).SetInterpolationCurve(trc);
  }
  AddBlackCarryingTRCs(profile, folded);
  Released<ZtGamma> linear{ZtGamma::New()};
  profile.SetGammaTable(*linear.object);
}

void MCBaseCalibration::AddBlackCarryingTRCs(ZtICCProfileMntr& profile, const ZtColorLinearization& curves) {
  // The model shows black + primaries (above black) x curves. A matrix
  // profile has no black of its own: written as the primaries scaled by
  // (1 + b) and curves (b + curve) / (1 + b), with b the black in units of
  // the primaries, it shows the same colours, its black among them.
  const ZtVector black = mModel.Convert(ZtSpace::XYZ, BlackRGB());
  const ZtVector probes[3] = {mModel.Convert(ZtSpace::XYZ, RedRGB()),
                              mModel.Convert(ZtSpace::XYZ, GreenRGB()),
                              mModel.Convert(ZtSpace::XYZ, BlueRGB())};
  mTRCBlack = ZtVector();
  ZtColorLinearization plain = curves;
  if (!(black.Max() > 0)) {
    profile.SetGamma(plain);
    return;
  }
  ZtMatrix primaries(3, 3);
  for (int c = 0; c < 3; ++c) {
    ZtVector above = probes[c];
    above -= black;
    above.SetType(0);
    primaries.SetColVector(c, above);
  }
  ZtVector untyped = black;
  untyped.SetType(0);
  ZtVector b = (!primaries) * untyped;
  // A black outside the primaries' reach keeps what they can show of it. A
  // channel whose own light is a sliver of the black's (green at a magenta
  // white) carries many times its light: up to where its curve spans one
  // step of a 16-bit curve, below which its own light is lost anyway.
  b.Limit(0.0, kMostBlackShare);
  const uint32_t signatures[3] = {ZtICCSig("rTRC"), ZtICCSig("gTRC"), ZtICCSig("bTRC")};
  for (int c = 0; c < 3; ++c) {
    ZtVector trc(kTRCSamples, 0);
    for (int i = 0; i < kTRCSamples; ++i) {
      trc[i] = (b[c] + plain.GetCurve(c).Linearize(i / double(kTRCSamples - 1))) / (1 + b[c]);
    }
    profile.AddCurveTag(signatures[c], trc);
  }
  mTRCBlack = b;
}

void MCBaseCalibration::SetColorantsAboveBlack(ZtICCProfileMntr& profile, int adaptation) const {
  if (mTRCBlack.GetDim() != 3) return;
  const ZtVector black = mModel.Convert(ZtSpace::XYZ, BlackRGB());
  const ZtVector white = mModel.Convert(ZtSpace::XYZ, WhiteRGB());
  ZtWhiteXYZTrafo toD50(white, D50XYZ(), static_cast<ZtWhiteXYZTrafo::AdaptationType>(adaptation));
  ZtVector colorants[3];
  const ZtVector probes[3] = {RedRGB(), GreenRGB(), BlueRGB()};
  for (int c = 0; c < 3; ++c) {
    ZtVector above = mModel.Convert(ZtSpace::XYZ, probes[c]);
    above -= black;
    above.SetType(ZtSpace::XYZ);
    colorants[c] = toD50.Transform(above);
  }
  // The primaries above black add up to white less black; scaled by
  // (1 + b) they add up to the white, D50 once adapted.
  Scale2White(colorants[0], colorants[1], colorants[2], D50XYZ());
  profile.SetColorants(colorants[0], colorants[1], colorants[2]);
}

void MCBaseCalibration::SetProfileTrafo(ZtICCProfileMntr& profile, int adaptation, int flags) {
  CalcMonitorTrafo(mModelRGB, mModelXYZ, mModelCalibrated, flags == 0);
  IT8FormatMatrixWriter target(mModelRGB, mModelXYZ, ZtMatrix(), nullptr, kTargetPrecision);
  profile.AddTextTag(ZtICCSig("targ"), target.Write2String());
  mTRCBlack = ZtVector();
  SetProfileTRC(profile);
  profile.SetColors(mModel, adaptation, true);
  SetColorantsAboveBlack(profile, adaptation);
  // The measured black as the rest of the profile has it: adapted from the
  // white to D50 as 'chad', the colorants and the tables are (XYZ scaling
  // beside another 'chad' put it away from the tables' own black).
  const ZtVector white = NearestXYZ(mModelRGB, mModelXYZ, WhiteRGB());
  const ZtVector black = NearestXYZ(mModelRGB, mModelXYZ, BlackRGB());
  ZtWhiteXYZTrafo toD50(white, D50XYZ(), static_cast<ZtWhiteXYZTrafo::AdaptationType>(adaptation));
  profile.AddColorantTag(ZtICCSig("bkpt"), toD50.Transform(black));
  if (!(flags & 1)) return;
  ZtColorLinearization* curves = mModel.GetCurveTrafo();
  if (!mTableChange || !curves) {
    profile.FillLUTTags(mModel, kLUTGridPoints, adaptation);
    return;
  }
  // The tables describe the display through the changed table too: the
  // model's tone curves, which also shape the tables' input, follow the
  // change while they are filled; the model itself stays the calibration's.
  ZtColorLinearization own = *curves;
  ZtColorLinearization changed = ChangedCurves(own);
  mModel.SetCurve(changed);
  try {
    profile.FillLUTTags(mModel, kLUTGridPoints, adaptation);
  } catch (...) {
    mModel.SetCurve(own);
    throw;
  }
  mModel.SetCurve(own);
}

ZtColorLinearization MCBaseCalibration::ChangedCurves(const ZtColorLinearization& curves) const {
  // The display's tone curve through the changed table: the curve at the
  // calibration input that gives what the table gives.
  ZtColorLinearization changed = *mTableChange;
  for (int c = 0; c < 3; ++c) {
    ZtCurveLinearization curve = curves.GetCurve(c);
    changed.GetCurve(c).ApplyLinearization(curve, kTRCSamples);
  }
  return changed;
}

void MCBaseCalibration::CalibratedCurves(const ZtMatrix& rgb, const ZtMatrix& xyz,
                                         ZtColorLinearization& curves) const {
  ZtDisplayResponse response;
  if (mResponseRGB.Width() > 0) {
    response.Fit(mResponseRGB, mResponseXYZ);
    response.Through(mResponseTable.get(), kTRCSamples, curves);
  } else {
    response.Fit(rgb, xyz);
    response.Through(nullptr, kTRCSamples, curves);
  }
}

void MCBaseCalibration::SetResponse(const ZtMatrix& driveRGB, const ZtMatrix& xyz,
                                    const ZtColorLinearization* table) {
  mResponseRGB = driveRGB;
  mResponseXYZ = xyz;
  mResponseTable.reset(table ? new ZtColorLinearization(*table) : nullptr);
}

ZtMatrix MCBaseCalibration::DriveThrough(const ZtColorLinearization& table, const ZtMatrix& rgb) {
  ZtMatrix drive(3, rgb.Width(), ZtSpace::RGB);
  for (int i = 0; i < rgb.Width(); ++i) {
    for (int c = 0; c < 3; ++c) {
      drive(c, i) = 255.0 * table.GetCurve(c).Linearize(std::clamp(rgb(c, i) / 255.0, 0.0, 1.0));
    }
  }
  return drive;
}

ZtMatrix MCBaseCalibration::ReadingsThrough(const ZtColorLinearization& table, const ZtMatrix& rgb,
                                            const ZtMatrix& xyz) {
  ZtDisplayResponse response;
  response.Fit(rgb, xyz);
  const ZtMatrix drive = DriveThrough(table, rgb);
  ZtMatrix through(3, rgb.Width(), ZtSpace::XYZ);
  for (int i = 0; i < rgb.Width(); ++i) {
    const ZtVector change = response.XYZ(drive.GetColVector(i)) - response.XYZ(rgb.GetColVector(i));
    for (int k = 0; k < 3; ++k) through(k, i) = xyz(k, i) + change[k];
  }
  return through;
}

void MCBaseCalibration::SetTableChange(const ZtColorLinearization* change) {
  mTableChange.reset(change ? new ZtColorLinearization(*change) : nullptr);
}
