/*
 * Calibrates a display by measuring a patch, correcting its drive and measuring again, first for
 * white, then black, then the grays. Continue runs one phase per mState and returns while a patch
 * is still being drawn, so each phase must be able to resume from mStepIndex and mPass; DoNextStep
 * picks the next phase and resets both. The phases share mCurrentGray, the drives found, and
 * mGrayXYZ, the readings of black and white and the targets of the other grays. The finished
 * drives become curves, are loaded and are then checked with the verification colours.
 */
#include "MCLib/MCIterCalibration.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtDisplayResponse.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// Gray levels in the order they are corrected: black, white, the middle,
// the levels above it rising, those below it falling.
constexpr int kGrayLevelsFine[] = {0,   255, 128, 140, 153, 166, 179, 191, 204, 217, 230,
                                   242, 115, 102, 89,  77,  64,  51,  38,  26,  13};
// Both lists must begin with black and white, because columns and iterators 0 and 1 are addressed
// by number throughout. The rest may stand in any order.
constexpr int kGrayLevelsFast[] = {0, 255, 128, 153, 179, 204, 230, 242, 102, 77, 51, 40, 30, 20, 10};
// Speeds from this one on correct the shorter list.
constexpr int kFastSpeed = 2;

// White has to be among these patches: MeasuredPatchWhite looks up the column nearest to it.
constexpr double kCharacteristicPatches[][3] = {
    {255, 255, 255}, {204, 204, 204}, {128, 128, 128}, {51, 51, 51},  {0, 0, 0},    {255, 0, 0},
    {0, 255, 0},     {0, 0, 255},     {0, 255, 255},   {255, 0, 255}, {255, 255, 0}};
constexpr int kCharacteristicCount = static_cast<int>(std::size(kCharacteristicPatches));

// In RGB units: the white and gray searches end once the next step is smaller than half a level.
constexpr double kStopThreshold = 0.5;
constexpr int kMaxWhitePasses = 11;
// After this many passes a white at full drive that stays too dark switches
// to the search for the brightest white of the target chromaticity.
constexpr int kWhiteMaxSearchAfter = 3;
// Slightly below 255, so a channel that is practically at its limit counts as full drive.
constexpr double kFullDriveTest = 254.0;
constexpr int kMaxBlackPasses = 6;
// The black is shown through the card, so its search can end on a step
// below a whole RGB value: near black a step of 0.5 moves the colour by
// more than a just noticeable difference.
constexpr double kBlackStopThreshold = 0.05;
constexpr int kCardEntries = 256;
constexpr int kMaxGrayPasses = 10;
constexpr double kBrightnessForMaxWhite = 0.99;
constexpr double kMissingBlackY = -1.0;
// The skip level holds for a white of this luminance and scales with it.
constexpr double kSkipLevelWhite = 400.0;

// SaveSettings writes under these keys and LoadGrayData reads them, so renaming one makes data
// saved earlier unreadable.
constexpr const char* kWhiteKey = "MCIterCalibration/RGBGrayWhite";
constexpr const char* kGrayKey = "MCIterCalibration/RGBGray";
constexpr const char* kGrayXYZKey = "MCIterCalibration/XYZGray";
constexpr const char* kVerificationKey = "MCIterCalibration/CalXYZValues";

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

// A black candidate's drive: within the card's range, fractions kept.
ZtVector BlackRange(ZtVector rgb) {
  rgb.Limit(0.0, 255.0);
  rgb.SetType(ZtSpace::RGB);
  return rgb;
}

// A white candidate keeps at least 1 in each channel, so the search cannot switch a channel off.
ZtVector WhiteRange(ZtVector rgb) {
  rgb.Limit(1.0, 255.0);
  rgb.SetType(ZtSpace::RGB);
  return rgb;
}

// The count must not exceed the width of the source.
ZtMatrix FirstColumns(const ZtMatrix& m, int count) {
  ZtMatrix part(m.Height(), count, m.GetType());
  for (int i = 0; i < count; ++i) part.SetColVector(i, m.GetColVector(i));
  return part;
}

// A stored matrix of exactly this shape and type, else "ZtFormatErr".
ZtMatrix StoredMatrix(const ZtDataBase& db, const char* key, int columns, unsigned long type) {
  ZtMatrix m;
  const ZtString text = db.GetString(key, ZtString());
  // A missing entry leaves the matrix empty, and the shape check then rejects it like a wrong one.
  if (!text.isEmpty()) m.SetString(text);
  if (m.Height() != 3 || m.Width() != columns || m.GetType() != type) ZT_THROW(ZtErr::FormatErr);
  return m;
}

std::string Text(const ZtVector& v) {
  return v.GetString("%.2f ").c_str();
}

}  // namespace

MCIterCalibration::MCIterCalibration(ZtMonitorCalibrationSettings& settings, MonitorCalibrator& calibrator,
                                     ZtMonitorTrafo& model, ZtCalibrationModes mode)
    : MCFuncCalibration(settings, calibrator, model, mode), mTargetWhite(D50XYZ()), mNativeBlack(ZeroXYZ()) {}

// Without a loadable gamma table the drives found could not be put into effect, so only a profile
// is offered.
ZtCalibrationModes MCIterCalibration::GetCalibrationMode() {
  return GammaTableSupported() ? kZtCalibrationIterative : kZtCalibrationProfileOnly;
}

void MCIterCalibration::InitData() {
  MCBaseCalibration::InitData();
  // CalcCalibration prefers these curves to the gray table, so those of an earlier run must go.
  mUploaded.reset();
  const bool fast = mSpeed >= kFastSpeed;
  const int* levels = fast ? kGrayLevelsFast : kGrayLevelsFine;
  mGrayCount =
      fast ? static_cast<int>(std::size(kGrayLevelsFast)) : static_cast<int>(std::size(kGrayLevelsFine));
  // One iterator per gray level. Iterator 0 also carries the display model that the other searches
  // copy, and iterator 1 searches the white.
  mIterators.resize(static_cast<size_t>(mGrayCount));

  mNominalGray = ZtMatrix(3, mGrayCount, ZtSpace::RGB);
  for (int i = 0; i < mGrayCount; ++i) mNominalGray.SetColVector(i, RGB(levels[i], levels[i], levels[i]));
  mCurrentGray.SetSize(3, mGrayCount);
  mCurrentGray.SetType(ZtSpace::RGB);
  mGrayXYZ.SetSize(3, mGrayCount);
  mGrayXYZ.SetType(ZtSpace::XYZ);

  mTargetWhite = D50XYZ();
  mNativeBlack = ZeroXYZ();
  mNativeBlackMeasured = false;
  // A run stopped during a search left a candidate's table, which the start
  // replaced with a linear one.
  mLoadedLevel = -1;
  mLoadedDrive = ZtVector();

  mPatchRGB = ZtMatrix(3, kCharacteristicCount, ZtSpace::RGB);
  for (int i = 0; i < kCharacteristicCount; ++i) {
    const double* p = kCharacteristicPatches[i];
    mPatchRGB.SetColVector(i, RGB(p[0], p[1], p[2]));
  }
  mPatchXYZ = ZeroXYZMatrix(kCharacteristicCount);

  // Readings of an earlier run must not enter the response that AddModelledLevels and
  // CalcCalibration build.
  mSearchDrive.clear();
  mSearchXYZ.clear();
  mGrayTarget.reset();
  mVerificationRGB = ReadMonitorRGB();
  mVerificationXYZ = ZeroXYZMatrix(mVerificationRGB.Width());

  mStopThreshold = kStopThreshold;
  mStepsDone = 0;
  // The fine list gives 11 patches and 21 grays, 32 steps before the verification colours. Native
  // black and white count one step each, and the black search counts none.
  mStepsTotal = static_cast<uint64_t>(kCharacteristicCount + mGrayCount + mVerificationRGB.Width());
}

void MCIterCalibration::DoNextStep() {
  // Each phase takes step 0 and pass 0 as its sign to set itself up.
  mStepIndex = 0;
  mPass = 0;
  switch (mState) {
    case 0:
      mState = 1;
      break;
    case 1:
      // A brightness setting above 0.99 asks for the brightest white of the target colour;
      // otherwise the search aims at the target luminance. White comes before black because the
      // black target depends on it.
      mState = mSettings.GetBrightness() > kBrightnessForMaxWhite ? 5 : 4;
      break;
    case 4:
    case 5:
      mState = 2;
      break;
    case 2:
      // Black is searched only when the requested one is lighter than the display's own, for the
      // display cannot go below that. Otherwise the native black stays.
      mState = mSettings.GetBlackXYZ()[1] > mNativeBlack[1] ? 3 : 6;
      break;
    case 3:
      mState = 6;
      break;
    case 6:
      mState = 7;
      break;
    case 7:
      mState = 8;
      break;
    case 8:
      // Continue has no case for this state, so its default branch ends the run on the next call.
      mState = 999;
      break;
    default:
      ++mState;
  }
}

void MCIterCalibration::Continue() {
  switch (mState) {
    case 1:
      DoMeasureLinear();
      break;
    case 2:
      DoNativeBlack();
      break;
    case 3:
      DoBlackIteration();
      break;
    case 4:
      DoWhiteIteration(false);
      break;
    case 5:
      DoWhiteIteration(true);
      break;
    case 6:
      DoGrayIteration();
      break;
    case 7:
      DoUploadSWCalibration();
      break;
    case 8:
      DoMeasureCalibrated();
      break;
    default:
      if (mState > 0) {
        // -1 marks a completed run. CalcCalibration, SaveSettings and LoadSettings ask for it, and
        // it is set before Stop so that it already holds there.
        mState = -1;
        Stop();
      }
  }
}

// Returns false and leaves xyz untouched until DoNativeBlack has taken its reading.
bool MCIterCalibration::OwnBlack(ZtVector& xyz) const {
  if (!mNativeBlackMeasured) return false;
  xyz = mNativeBlack;
  return true;
}

ZtVector MCIterCalibration::MeasuredPatchWhite() const {
  ZtVector white = mPatchXYZ.GetColVector(FindNextColVector(mPatchRGB, WhiteRGB(), nullptr));
  white.SetType(ZtSpace::XYZ);
  return white;
}

void MCIterCalibration::DoMeasureLinear() {
  if (mStepIndex == 0) SendStatus(252, "Measuring general color characteristic...");
  // Goes through as many patches as are ready in one call. When one is still being drawn the call
  // returns without advancing, and the next call draws the same patch again.
  while (mStepIndex < kCharacteristicCount) {
    DrawColor(mPatchRGB.GetColVector(mStepIndex));
    if (IsDrawing()) return;
    mPatchXYZ.SetColVector(mStepIndex, MeasureXYZ());
    CountStep();
    ++mStepIndex;
  }
  CalcMonitorTrafo(mPatchRGB, mPatchXYZ, false, false);
  // This builds the model of the uncorrected display from which the white, black and gray searches
  // start.
  mIterators[0].SetColors(mPatchRGB, mPatchXYZ);
  DoNextStep();
}

void MCIterCalibration::DoNativeBlack() {
  mCurrentGray.SetColVector(0, RGB(0, 0, 0));
  DrawColor(mCurrentGray.GetColVector(0));
  if (IsDrawing()) return;
  // The drive is 0 in each channel and the white search has already restored the linear table, so
  // this is the display's own black.
  mNativeBlack = MeasureXYZ();
  mNativeBlackMeasured = true;
  mGrayXYZ.SetColVector(0, mNativeBlack);
  CountStep();
  DoNextStep();
}

void MCIterCalibration::DoWhiteIteration(bool maxWhite) {
  ZtIterateRGB& white = mIterators[1];
  if (mPass == 0) {
    // Repeated with the same result on every heartbeat until the first
    // measurement: the target is set afresh each time.
    const ZtVector measuredWhite = MeasuredPatchWhite();
    mTargetWhite = mCalibrator.GetTargetWhite(measuredWhite, mSettings);
    ZtDebugPrintfImpl(1, "WhiteIteration: %d: xyz = %s -> targetXYZ %s\n", mPass, Text(measuredWhite).c_str(),
                      Text(mTargetWhite).c_str());
    white.SetTargetColor(mTargetWhite);
    // The search works on a copy of the model, scaled so that its white agrees with the measured
    // one; the shared model stays as it is.
    white.GetTrafo() = mIterators[0].GetTrafo();
    white.GetTrafo().Scale2White(measuredWhite);
    white.SetStartRGB(RGB(255, 255, 255));
    const ZtVector rgb = WhiteRange(maxWhite ? white.GetMaxRGB(measuredWhite, kZtDeltaAuto)
                                             : white.GetNextRGB(measuredWhite, kZtDeltaRGB));
    // UpdateGray, called by ApplyWhite, keeps the columns up to this index. With 1, black and
    // white are kept and the other grays are predicted from them.
    mStepIndex = 1;
    ApplyWhite(rgb);
    white.SetStartRGB(rgb);
    SendStatus(251, "Optimizing the white point...");
    ZtDebugPrintfImpl(1, "WhiteIteration: RGB %s\n", Text(rgb).c_str());
  }
  if (ShowGray(1)) return;
  const ZtVector xyz = MeasureXYZ();

  // True at the earliest on the fifth reading, when mPass is 4. A white that has a channel above
  // 254 and is still too dark cannot reach the target luminance, so its colour is put first.
  const bool tooDarkAtFullDrive =
      mPass > kWhiteMaxSearchAfter && xyz[1] < mTargetWhite[1] && white.GetRGB().Max() > kFullDriveTest;
  const ZtVector rgb = WhiteRange(maxWhite || tooDarkAtFullDrive ? white.GetMaxRGB(xyz, kZtDeltaAuto)
                                                                 : white.GetNextRGB(xyz, kZtDeltaRGB));
  ApplyWhite(rgb);
  ++mPass;
  ZtDebugPrintfImpl(1, "WhiteIteration: %d: XYZ = %s -> RGB %s\n", mPass, Text(xyz).c_str(),
                    Text(rgb).c_str());
  // The search ends after 11 passes or when the last step was below 0.5, whichever comes first.
  if (mPass < kMaxWhitePasses && white.GetDeltaRGB() >= mStopThreshold) return;

  // This reading belongs to the drive before the last correction. DoGrayIteration therefore
  // measures the white again before it derives targets from it.
  mGrayXYZ.SetColVector(1, xyz);
  // The shared model expects its white at full drive, so it is scaled only when the white found
  // lies within 1 of (255, 255, 255). A white of (255, 240, 220) would falsify it.
  if (mCurrentGray.GetColVector(1).Distance(WhiteRGB()) <= 1.0) mIterators[0].GetTrafo().Scale2White(xyz);
  LinearCardAgain();
  CountStep();
  DoNextStep();
}

void MCIterCalibration::DoBlackIteration() {
  // A black luminance of -1 in the settings means that none is given, and the phase is passed
  // over.
  if (std::fabs(mSettings.GetBlackXYZ()[1] - kMissingBlackY) < 0.01) {
    DoNextStep();
    return;
  }
  ZtIterateRGB& black = mIterators[0];
  // Step 0 prepares the search, step 1 searches and step 2 confirms the final drive. The first
  // candidate follows from the native black, so no extra reading of it is needed.
  if (mStepIndex == 0) {
    const ZtVector target = mCalibrator.GetTargetBlackAtWhite(mNativeBlack, mSettings, mTargetWhite);
    black.SetTargetColor(target);
    black.SetStartRGB(RGB(0, 0, 0));
    mCurrentGray.SetColVector(0, BlackRange(black.GetNextRGB(mNativeBlack, kZtDeltaRGB)));
    mGrayXYZ.SetColVector(0, mNativeBlack);
    SendStatus(262, "Optimizing the black point...");
    mStepIndex = 1;
  }
  const ZtVector shown = mCurrentGray.GetColVector(0);
  if (ShowBlack(shown)) return;
  const ZtVector xyz = MeasureXYZ();
  // Stored on each pass, so that after the confirming reading this column belongs to the drive
  // that is kept.
  mGrayXYZ.SetColVector(0, xyz);
  ZtDebugPrintfImpl(1, "BlackIteration: RGB %s\n", Text(shown).c_str());
  ZtDebugPrintfImpl(1, "BlackIteration: XYZ %s\n", Text(xyz).c_str());
  if (mStepIndex == 2) {
    EndBlackIteration();
    return;
  }
  ZtVector next = shown;
  // A reading of zero gives the search no direction, so the candidate stays as shown.
  if (xyz.Sum() > 0) {
    next = BlackRange(black.GetNextRGB(xyz, kZtDeltaRGB));
    mCurrentGray.SetColVector(0, next);
  }
  ++mPass;
  if (mPass < kMaxBlackPasses && black.GetDeltaRGB() >= kBlackStopThreshold) return;
  // The darker of the last two in every channel, shown and measured once
  // more on the next heartbeats.
  ZtVector rgb = shown;
  // With (3.2, 2.8, 3.0) shown and (3.0, 3.1, 3.0) next, the result is (3.0, 2.8, 3.0). That
  // mixture may never have been shown, hence the confirming reading.
  for (int c = 0; c < 3; ++c) rgb[c] = std::min(shown[c], next[c]);
  mCurrentGray.SetColVector(0, rgb);
  mStepIndex = 2;
}

bool MCIterCalibration::ShowBlack(const ZtVector& drive) {
  return ShowThroughCard(0, drive);
}

// Shows the current drive of a gray column. Like the other show methods it returns true while the
// patch is not ready to be measured, and the caller then returns and repeats the call.
bool MCIterCalibration::ShowGray(int column) {
  // A hardware calibrator's white lives in the display: its grays are shown
  // as they are.
  if (GetTargetCalibrationMode() != kZtCalibrationIterative) {
    DrawColor(mCurrentGray.GetColVector(column));
    return IsDrawing();
  }
  return ShowThroughCard(static_cast<int>(std::lround(mNominalGray.GetColVector(column)[0])),
                         mCurrentGray.GetColVector(column));
}

// Shows a drive with fractions by loading it into the card's table at one entry and drawing that
// entry's whole level. Without a gamma table the drive is drawn directly.
bool MCIterCalibration::ShowThroughCard(int level, const ZtVector& drive) {
  if (!GammaTableSupported()) {
    DrawColor(drive);
    return IsDrawing();
  }
  const ZtVector patch = RGB(level, level, level);
  // The same drive is asked for on each heartbeat while the patch is drawn. The exact comparison
  // keeps the table from being loaded again each time.
  if (mLoadedLevel == level && mLoadedDrive.GetDim() == 3 && mLoadedDrive.Distance(drive) == 0) {
    DrawColor(patch);
    return IsDrawing();
  }
  // The table is linear but at the level's entry, which holds the drive.
  // Below a black's drive every entry holds the drive, as the calibration's
  // curve starts there.
  ZtColorLinearization table(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) {
    ZtVector samples(kCardEntries, 0);
    for (int i = 0; i < kCardEntries; ++i) {
      double entry = i;
      if (level == 0) {
        entry = std::max(entry, drive[c]);
      } else if (i == level) {
        entry = drive[c];
      }
      // For level 128 with a drive of 130.5, entry 128 holds 130.5 / 255 = 0.512. For black with a
      // drive of 2.4, entries 0 to 2 hold 2.4 and entry 3 holds 3, before the division.
      samples[i] = std::clamp(entry, 0.0, 255.0) / (kCardEntries - 1);
    }
    table.GetCurve(c).SetInterpolationCurve(samples);
  }
  mCalibrator.ApplyCalibration(table);
  mLoadedLevel = level;
  mLoadedDrive = drive;
  // From pass to pass the patch keeps its RGB value while the table behind it changes, so it has
  // to be drawn anew.
  DrawColorAgain(patch);
  return IsDrawing();
}

// Later patches must not pass through a search table, so each search ends here. Nothing is loaded
// when no search table is in place.
void MCIterCalibration::LinearCardAgain() {
  if (mLoadedLevel >= 0) mCalibrator.SetLinearGammaTable();
  mLoadedLevel = -1;
  mLoadedDrive = ZtVector();
}

void MCIterCalibration::EndBlackIteration() {
  LinearCardAgain();
  DoNextStep();
}

bool MCIterCalibration::BelowSkipLevel(const ZtVector& target) const {
  // A level is left to the prediction where its reading would be too faint
  // to resolve: the level is given for a white of 100 cd/m² and scales with
  // the white measured, so a dim white has its dark grays corrected as a
  // bright one has.
  const double white = mGrayXYZ.GetColVector(1)[1];
  // A white of 200 halves the skip level. Without a positive reading of white the level is used as
  // it is.
  const double scale = white > 0 ? white / kSkipLevelWhite : 1.0;
  return target.Max() < mSkipLevel * scale;
}

void MCIterCalibration::DoGrayIteration() {
  if (mStepIndex == 0 && mPass == 0) {
    SendStatus(250, "Optimizing the gray balance...");
    // The white is shown once more with its final drive, because the targets below are scaled to
    // what it really reaches.
    if (ShowGray(1)) return;
    ZtSystem::Delay(kWhiteSettleMs);
    mGrayXYZ.SetColVector(1, MeasureXYZ());
    CalcGrayTargetValues();
    mSkipped.assign(static_cast<size_t>(mGrayCount), false);
    // Black and white are settled by now, so the correction starts with column 2.
    mStepIndex = 2;
    mPass = 0;
    return;
  }
  if (mStepIndex < mGrayCount) {
    const int i = mStepIndex;
    ZtIterateRGB& level = mIterators[static_cast<size_t>(i)];
    if (mPass == 0) {
      // For columns from 2 on mGrayXYZ holds the target and not a reading, so the decision is made
      // before anything is measured.
      if (BelowSkipLevel(mGrayXYZ.GetColVector(i))) {
        ZtDebugPrintfImpl(1, "GrayIteration: RGB %s -> skipped\n",
                          Text(mNominalGray.GetColVector(i)).c_str());
        mSkipped[static_cast<size_t>(i)] = true;
        CountStep();
        ++mStepIndex;
        return;
      }
      // While the patch is being drawn the pass stays 0 and this setup is repeated with the same
      // values.
      level.SetStartRGB(mCurrentGray.GetColVector(i));
      level.GetTrafo() = mIterators[0].GetTrafo();
      ZtDebugPrintfImpl(1, "GrayIteration: RGB %s\n", Text(mCurrentGray.GetColVector(i)).c_str());
    }
    if (ShowGray(i)) return;
    const ZtVector xyz = MeasureXYZ();
    // Kept before the next line replaces the drive, so that each reading is stored with the drive
    // that produced it.
    KeepSearchReading(mCurrentGray.GetColVector(i), xyz);
    mCurrentGray.SetColVector(i, level.GetNextRGB(xyz, kZtDeltaRGB));
    // The new drive also shifts the predictions for the levels still to come, which lets them
    // start close to their goal.
    UpdateGray();
    ++mPass;
    ZtDebugPrintfImpl(1, "GrayIteration: %d: RGB %s\n", mPass, Text(mCurrentGray.GetColVector(i)).c_str());
    if (mPass < kMaxGrayPasses && level.GetDeltaRGB() >= mStopThreshold) return;
    const ZtVector lab = ZtCIEBaseConversion::XYZ2Lab(xyz, mGrayXYZ.GetColVector(1));
    ZtDebugPrintfImpl(1, "GrayIteration: %d: XYZ %s (Lab %s)\n", i, Text(xyz).c_str(), Text(lab).c_str());
    CountStep();
    ++mStepIndex;
    mPass = 0;
    if (mStepIndex < mGrayCount) return;
  }
  // All columns are kept at this point, so the prediction of skipped levels works on the final
  // drives.
  UpdateGray();
  PredictSkippedLevels();
  LinearCardAgain();
  DoNextStep();
}

// Gives the skipped dark levels a drive between black and the darkest corrected level. Without
// such a level, or when it is not lighter than black, the drives predicted by UpdateGray stay.
void MCIterCalibration::PredictSkippedLevels() {
  if (mSkipped.size() != static_cast<size_t>(mGrayCount)) return;
  // The darkest level corrected above black anchors the prediction.
  int anchor = -1;
  for (int i = 2; i < mGrayCount; ++i) {
    if (mSkipped[static_cast<size_t>(i)]) continue;
    if (anchor < 0 || mNominalGray.GetColVector(i)[0] < mNominalGray.GetColVector(anchor)[0]) anchor = i;
  }
  if (anchor < 0) return;
  const double blackY = mGrayXYZ.GetColVector(0)[1];
  const double anchorY = mGrayXYZ.GetColVector(anchor)[1] - blackY;
  if (!(anchorY > 0)) return;
  const ZtRGBXYZGammaTrafo& model = mIterators[0].GetTrafo();
  const ZtVector black = mCurrentGray.GetColVector(0);
  const ZtVector top = mCurrentGray.GetColVector(anchor);
  for (int i = 2; i < mGrayCount; ++i) {
    if (!mSkipped[static_cast<size_t>(i)]) continue;
    // A skipped level above the anchor lies outside the range from black to anchor and keeps its
    // earlier prediction.
    if (mNominalGray.GetColVector(i)[0] > mNominalGray.GetColVector(anchor)[0]) continue;
    // Each channel's light, by the model's tone curve, the same part of the
    // way from black to the anchor as the level's target luminance: the
    // level keeps the anchor's colour, and the model gives only the shape
    // of the channels' response below it.
    const double part = std::clamp((mGrayXYZ.GetColVector(i)[1] - blackY) / anchorY, 0.0, 1.0);
    ZtVector rgb = mCurrentGray.GetColVector(i);
    for (int c = 0; c < 3; ++c) {
      const double low = model.ChannelLight(c, black[c]), high = model.ChannelLight(c, top[c]);
      const double drive = model.ChannelDrive(c, low + part * (high - low));
      // The bounds keep a level from becoming darker than black or brighter than the anchor. If
      // the model yields no finite drive, the earlier value stands.
      if (std::isfinite(drive)) rgb[c] = std::clamp(drive, black[c], top[c]);
    }
    ZtDebugPrintfImpl(1, "GrayIteration: RGB %s -> predicted %s\n",
                      Text(mNominalGray.GetColVector(i)).c_str(), Text(rgb).c_str());
    mCurrentGray.SetColVector(i, rgb);
  }
}

void MCIterCalibration::CalcGrayTargetValues() {
  const ZtVector black = mGrayXYZ.GetColVector(0);
  ZtVector targetWhite = mCalibrator.GetTargetWhite(MeasuredPatchWhite(), mSettings);
  const double measuredY = mGrayXYZ.GetColVector(1)[1];
  // Grays cannot be aimed at a white the display does not reach. A target of 120 with a measured
  // 108 is scaled by 0.9 in all three components, which keeps its colour.
  if (measuredY < targetWhite[1]) targetWhite *= measuredY / targetWhite[1];
  mIterators[1].SetTargetColor(targetWhite);
  mIterators[1].SetStartRGB(mCurrentGray.GetColVector(1));

  ZtRGBXYZCurveTrafo target(ZtSpace::RGB, ZtSpace::XYZ);
  mCalibrator.CalcTargetTrafo(target, mModel, mSettings);
  target.Scale2White(targetWhite);
  target.SetBlack(black);
  // Kept after this phase because AddModelledLevels needs targets for levels between the corrected
  // ones.
  mGrayTarget = std::make_unique<ZtRGBXYZCurveTrafo>(target);
  ZtDebugPrintfImpl(1, "Recalc gray reference\n");
  for (int i = 2; i < mGrayCount; ++i) {
    const ZtVector nominal = mNominalGray.GetColVector(i);
    const ZtVector xyz = target.RGB2XYZ(nominal);
    mGrayXYZ.SetColVector(i, xyz);
    mIterators[static_cast<size_t>(i)].SetTargetColor(xyz);
    ZtDebugPrintfImpl(1, "GrayReference: RGB %s -> XYZ %s\n", Text(nominal).c_str(), Text(xyz).c_str());
  }
}

// Predicts the drives of the levels not yet corrected from a curve through those that are. While
// column 5 is being corrected, columns 0 to 5 are kept and 6 onwards are replaced.
void MCIterCalibration::UpdateGray() {
  const int k = std::clamp(mStepIndex + 1, 2, mGrayCount);
  ZtMatrix corrected = FirstColumns(mCurrentGray, k);
  ZtColorLinearization curves(ZtSpace::RGB);
  // The curve is made by a calibrator of its own, so this trial does not touch mCalibrator.
  MonitorCalibrator fresh;
  fresh.PointsToLinearization(FirstColumns(mNominalGray, k), corrected, curves, false);
  for (int i = k; i < mGrayCount; ++i) {
    ZtVector predicted = curves.Linearize(mNominalGray.GetColVector(i));
    predicted.SetType(ZtSpace::RGB);
    mCurrentGray.SetColVector(i, predicted);
  }
}

void MCIterCalibration::ApplyWhite(const ZtVector& rgb) {
  mCurrentGray.SetColVector(1, rgb);
  UpdateGray();
}

void MCIterCalibration::DoUploadSWCalibration() {
  ZtColorLinearization curves(ZtSpace::RGB);
  MonitorCalibrator fresh;
  ZtMatrix levels = mNominalGray, drives = mCurrentGray;
  AddModelledLevels(levels, drives);
  fresh.PointsToLinearization(levels, drives, curves, false);
  for (int i = 0; i < mGrayCount; ++i) {
    // The gray table is read back from the final curves, so the drives saved later are those the
    // loaded table applies.
    ZtVector drive = curves.Linearize(mNominalGray.GetColVector(i));
    drive.SetType(ZtSpace::RGB);
    mCurrentGray.SetColVector(i, drive);
  }
  mCalibrator.ApplyCalibration(curves);
  // CalcCalibration must return the very curves the verification is measured through, so a copy is
  // kept.
  mUploaded = std::make_unique<ZtColorLinearization>(curves);
  mModel.SetWhite(mGrayXYZ.GetColVector(1));
  mModel.SetBlack(mGrayXYZ.GetColVector(0));
  DoNextStep();
}

void MCIterCalibration::DoMeasureCalibrated() {
  if (mStepIndex == 0) SendStatus(253, "Measuring colors for profiling...");
  const int count = mVerificationRGB.Width();
  // One colour per call, unlike the first measurement. The check also covers an empty list, which
  // goes straight to the end.
  if (mStepIndex < count) {
    DrawColor(mVerificationRGB.GetColVector(mStepIndex));
    if (IsDrawing()) return;
    mVerificationXYZ.SetColVector(mStepIndex, MeasureXYZ());
    CountStep();
    ++mStepIndex;
  }
  if (mStepIndex < count) return;
  mStepsDone = mStepsTotal;
  DoNextStep();
}

void MCIterCalibration::CalcCalibration(ZtColorLinearization& lin) {
  // An unfinished run leaves the caller's curves unchanged.
  if (mState != -1) return;
  mCalibrator.SetValid(true);
  if (mUploaded) {
    lin = *mUploaded;
  } else {
    MonitorCalibrator fresh;
    // When no uploaded curves are at hand, they are rebuilt from the gray levels and drives.
    fresh.PointsToLinearization(mNominalGray, mCurrentGray, lin, false);
  }
  // The verification was measured through these curves. The software
  // calibration measured its characteristic patches at the same display
  // settings through a linear table: they add readings of the display's own
  // response, the brighter grays among them.
  ZtMatrix drive = DriveThrough(lin, mVerificationRGB);
  ZtMatrix xyz = mVerificationXYZ;
  if (GetTargetCalibrationMode() == kZtCalibrationIterative) {
    // Patches and search readings were shown without the final curves, so their RGB values already
    // are drives. Both matrices must be joined in the same order to keep each drive with its
    // reading.
    drive = Joined(Joined(drive, mPatchRGB), Columns(mSearchDrive, ZtSpace::RGB));
    xyz = Joined(Joined(xyz, mPatchXYZ), Columns(mSearchXYZ, ZtSpace::XYZ));
  }
  SetResponse(drive, xyz, &lin);
  // The monitor model describes the calibrated display, so it takes the verification colours
  // themselves and not the drives behind them.
  CalcMonitorTrafo(mVerificationRGB, mVerificationXYZ, true, false);
}

void MCIterCalibration::KeepSearchReading(const ZtVector& drive, const ZtVector& xyz) {
  // Only what the display received as it is: a hardware calibrator's grays
  // pass through the display's own settings.
  if (GetTargetCalibrationMode() != kZtCalibrationIterative || !GammaTableSupported()) return;
  mSearchDrive.push_back(drive);
  mSearchXYZ.push_back(xyz);
}

// Fills the gaps between corrected levels with drives from a response fitted to the readings, so
// the curve follows the display there. On an early return both matrices remain as given.
void MCIterCalibration::AddModelledLevels(ZtMatrix& levels, ZtMatrix& drives) const {
  if (!mGrayTarget || mSearchDrive.empty() || mSkipped.size() != static_cast<size_t>(mGrayCount)) return;
  ZtDisplayResponse response;
  try {
    response.Fit(Joined(mPatchRGB, Columns(mSearchDrive, ZtSpace::RGB)),
                 Joined(mPatchXYZ, Columns(mSearchXYZ, ZtSpace::XYZ)));
  } catch (const ZtError&) {
    return;  // readings that make no response: the corrected levels alone
  }
  const auto responseDrive = [&](double level) {
    const ZtVector lights = response.Lights(mGrayTarget->RGB2XYZ(RGB(level, level, level)));
    return RGB(response.Drive(0, lights[0]), response.Drive(1, lights[1]), response.Drive(2, lights[2]));
  };
  // The corrected levels, rising; a level left to the prediction is none.
  std::vector<int> corrected;
  for (int i = 0; i < mGrayCount; ++i)
    if (i < 2 || !mSkipped[static_cast<size_t>(i)]) corrected.push_back(i);
  // The grays stand in order of correction, so they are sorted before neighbours can be paired.
  std::sort(corrected.begin(), corrected.end(),
            [this](int a, int b) { return mNominalGray(0, a) < mNominalGray(0, b); });
  std::vector<ZtVector> addedLevels, addedDrives;
  for (size_t k = 0; k + 1 < corrected.size(); ++k) {
    const double low = mNominalGray(0, corrected[k]), high = mNominalGray(0, corrected[k + 1]);
    // A predicted level between the two: the prediction stands.
    bool predictedBetween = false;
    for (int i = 2; i < mGrayCount; ++i)
      if (mSkipped[static_cast<size_t>(i)] && mNominalGray(0, i) > low && mNominalGray(0, i) < high)
        predictedBetween = true;
    if (predictedBetween) continue;
    // At a corrected level the measured drive outranks the response. The offset between them is
    // noted at both ends and blended in between.
    const ZtVector lowOff = drives.GetColVector(corrected[k]) - responseDrive(low);
    const ZtVector highOff = drives.GetColVector(corrected[k + 1]) - responseDrive(high);
    for (double level = low + 1; level < high; ++level) {
      const double part = (level - low) / (high - low);
      // Between 128 with an offset of 2 and 140 with an offset of 1, level 131 has part 0.25 and
      // an offset of 2 × 0.75 + 1 × 0.25 = 1.75.
      ZtVector drive = responseDrive(level) + lowOff * (1 - part) + highOff * part;
      drive.Limit(0.0, 255.0);
      drive.SetType(ZtSpace::RGB);
      addedLevels.push_back(RGB(level, level, level));
      addedDrives.push_back(drive);
    }
  }
  // Appended behind the existing columns and therefore out of order, just as the gray levels
  // themselves are.
  levels = Joined(levels, Columns(addedLevels, ZtSpace::RGB));
  drives = Joined(drives, Columns(addedDrives, ZtSpace::RGB));
}

ZtMatrix MCIterCalibration::Columns(const std::vector<ZtVector>& columns, unsigned long type) {
  ZtMatrix m(3, static_cast<int>(columns.size()), type);
  for (size_t i = 0; i < columns.size(); ++i) m.SetColVector(static_cast<int>(i), columns[i]);
  return m;
}

// Both matrices must have three rows. The result takes the type of the first, so the second has to
// be in the same space.
ZtMatrix MCIterCalibration::Joined(const ZtMatrix& a, const ZtMatrix& b) {
  ZtMatrix joined(3, a.Width() + b.Width(), a.GetType());
  for (int i = 0; i < a.Width(); ++i) joined.SetColVector(i, a.GetColVector(i));
  for (int i = 0; i < b.Width(); ++i) joined.SetColVector(a.Width() + i, b.GetColVector(i));
  return joined;
}

void MCIterCalibration::SaveSettings(ZtDataBase& db) {
  if (mState != -1) return;
  MCProfilerOnlyCalibration::SaveSettings(db);
  db.SetString(kWhiteKey, mTargetWhite.GetString());
  db.SetString(kGrayKey, mCurrentGray.GetString());
  db.SetString(kGrayXYZKey, mGrayXYZ.GetString());
  db.SetString(kVerificationKey, mVerificationXYZ.GetString());
}

void MCIterCalibration::LoadSettings(ZtDataBase& db) {
  MCProfilerOnlyCalibration::LoadSettings(db);
  // Asked after the base has loaded its part, so the state it leaves decides whether the gray data
  // is read.
  if (mState != -1) return;
  try {
    LoadGrayData(db);
  } catch (const ZtError&) {
    // Stored data of another shape: the values read so far stay.
  }
}

// InitData must have run before, since the expected widths come from mGrayCount and
// mVerificationRGB. Data saved with the 21 fine levels does not fit a run with the 15 fast ones
// and throws.
void MCIterCalibration::LoadGrayData(ZtDataBase& db) {
  ZtVector white;
  white.SetString(db.GetString(kWhiteKey, ZtString()));
  if (white.GetDim() != 3) ZT_THROW(ZtErr::FormatErr);
  white.SetType(ZtSpace::XYZ);
  // Each member is assigned as soon as its entry is read, so a later failure keeps the earlier
  // ones.
  mTargetWhite = white;
  mCurrentGray = StoredMatrix(db, kGrayKey, mGrayCount, ZtSpace::RGB);
  mGrayXYZ = StoredMatrix(db, kGrayXYZKey, mGrayCount, ZtSpace::XYZ);
  mVerificationXYZ = StoredMatrix(db, kVerificationKey, mVerificationRGB.Width(), ZtSpace::XYZ);
}
