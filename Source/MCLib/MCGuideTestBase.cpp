/*
 * Runs a display validation as a small state machine driven by messages, then scores it against an
 * ICC profile. Start fixes the profile under test and clears the results, each heartbeat measures
 * one colour, and the heartbeat after the last one stops the run and calls DoStatus. Test and
 * measured colours share column numbers, and the evaluation matrices keep that order, so one index
 * names the same patch everywhere. The derived page loads its patches from a resource file and
 * writes its results back into the tested profile, rereading that file for each step.
 */
#include "MCLib/MCGuideTestBase.h"

#include <memory>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuide3DLUT.h"
#include "MCLib/MCGuideSettings.h"
#include "MCLib/MCIterCalibrationHWSupport.h"
#include "MCLib/MCProfilerOnlyCalibration.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtObjectDeleter.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDate.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtStatistic.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// The Tq models take VCP code 252 around a validation run.
constexpr unsigned char kTqHandshake = 252;
constexpr long kTqHandshakeSettleMs = 500;
constexpr icTagSignature kValidationTag = ZtICCSig("Inf2");
// The adaptation search casts 0 to 4 to ZtWhiteXYZTrafo::AdaptationType, so this count has to fit
// that enumeration.
constexpr int kAdaptationTypes = 5;

using TrafoPtr = std::unique_ptr<ZtTrafo, ZtObjectDeleter>;

// The RGB-to-XYZ matrix model of primaries and black.
ZtRGBXYZMatrixTrafo MatrixModel(const ZtVector& red, const ZtVector& green, const ZtVector& blue,
                                const ZtVector& black) {
  ZtRGBXYZMatrixTrafo model(ZtSpace::RGB, ZtSpace::XYZ);
  // The black first: the primaries then stand as given.
  model.SetBlack(black);
  model.SetColorants(red, green, blue);
  return model;
}

// The 'Inf2' record of the profile; empty without the tag.
ZtDataBase ValidationRecord(const ZtICCProfile& profile) {
  ZtDataBase record;
  const ZtString text = profile.GetText(kValidationTag);
  if (!text.isEmpty()) record.ReadFromString(text);
  return record;
}

// Replaces the record's text in the profile object and writes the object back to the file. Callers
// pass a profile filled by ReadProfileToTest, which loads everything, together with the file it
// returned.
void StoreValidationRecord(ZtICCProfile& profile, const ZtDataBase& record, const ZtFileSpec& file) {
  profile.AddTextTag(kValidationTag, record.WriteToString());
  profile.WriteFile(file, 0, 0, true);
}

}  // namespace

// --- MCGuideTestBase ----------------------------------------------------------------------

MCGuideTestBase::MCGuideTestBase(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {
  MCGuideTestBase::InitColors();
}

// Start/stop and profile choice are consumed here. A heartbeat does its step and then still goes
// on to the base panel.
void MCGuideTestBase::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      DoIdle();
      break;
    case MCTestStartStop:
      if (mMeasuring != 0) {
        Stop();
      } else {
        Start();
      }
      return;
    case MCTestProfile:
      // An empty name selects the display's profile. Clearing mTested drops the remembered file,
      // so the next GetProfileToTest resolves the choice again.
      mProfileName = message.GetStr();
      mTested = false;
      return;
    default:
      break;
  }
  MCGuideMeasPanelBase::DoMessage(message);
}

void MCGuideTestBase::Start() {
  // A run of the display's profile tests the one the display has now.
  mTested = false;
  // mTested must be false by now, or this would return the file of the previous run. The call also
  // sets mUseDisplayProfile, which the next line relies on: only a display profile is pinned,
  // while a chosen one is resolved from its name each time.
  mTestedProfile = GetProfileToTest();
  mTested = mUseDisplayProfile;
  mMeasuring = 1;
  mCurrentColor = 0;
  SendRunButton(MCTestStartStopName, true);
  SendToGUI(MCTestSetText, 0, ZtString());
  SendToGUI(MCTestSetMoreText, 0, ZtString());
  SendToGUI(MCTestProgress, 0, ZtString());
  // Virtual, so a derived page reloads its test colours here. It has to come before the first
  // heartbeat, which reads their count and writes into the matrix sized for them.
  InitColors();
  ZtMonitorMgr::Instance()->EnableSystemColorManagement(static_cast<int>(mGuide.GetMonitorIndex()), false);
  MCGuideMeasPanelBase::Start();
  SendTqHandshake(0);
}

void MCGuideTestBase::Stop() {
  // Makes a second Stop harmless: without a run, neither the colour management switch nor the
  // handshake is touched.
  if (mMeasuring == 0) return;
  mMeasuring = 0;
  DrawColor(ZtString("255 255 255"));
  SendRunButton(MCTestStartStopName, false);
  SendToGUI(MCTestProgress, 0, ZtString());
  MCGuideMeasPanelBase::Stop();
  ZtMonitorMgr::Instance()->EnableSystemColorManagement(static_cast<int>(mGuide.GetMonitorIndex()), true);
  SendTqHandshake(1);
}

// Start sends 0 and Stop sends 1. Other guide types, a missing DDC device and other display models
// are passed over without any traffic.
void MCGuideTestBase::SendTqHandshake(unsigned long value) {
  if (mGuide.GetGuideType() != MCGuideTrqCalibrator) return;
  try {
    ZtDDCDevice* ddc = mGuide.GetDDCDevice();
    if (ddc && MCIterCalibrationHWSupport::IsTqModel(static_cast<uint32_t>(ddc->GetVendorProductID()))) {
      ddc->SetVCPFeature(kTqHandshake, value, kTqHandshakeSettleMs, true);
    }
  } catch (...) {
    // The handshake only helps the display keep its settings; a run goes
    // on without it.
  }
}

void MCGuideTestBase::DoStatus() {}

void MCGuideTestBase::InitColors() {
  // One column per test colour, so this must run again whenever mTestColors changes width.
  mMeasuredColors = ZtMatrix(3, mTestColors.Width(), ZtSpace::XYZ);
  mMeasuredColors.Fill(0.0);
}

void MCGuideTestBase::DoIdle() {
  if (!IsActive() || mMeasuring == 0) return;
  const int n = mTestColors.Width();
  // Checked before measuring, so four colours take five heartbeats: four measure and the fifth
  // ends the run. With no colours the first heartbeat ends it, which also keeps the division by n
  // below from seeing zero.
  if (mCurrentColor >= n) {
    // Stopping first clears mMeasuring and switches colour management back on before the
    // evaluation starts.
    Stop();
    if (mGuide.GetGuideType() == MCGuideFendral) mGuide.DoMessage(ZtMessage(MCNextPanel, mGuide.GetRefID()));
    DoStatus();
    return;
  }
  // Progress is in thousandths of the colours already done: at index 2 of 8 it is 2 * 1000 / 8 =
  // 250. It stays below 1000, because the index is below n here.
  SendToGUI(MCTestProgress, mCurrentColor * 1000 / n, ZtString());
  const ZtVector xyz = MeasureXYZ(mTestColors.GetColVector(mCurrentColor));
  mMeasuredColors.SetColVector(mCurrentColor, xyz);
  ++mCurrentColor;
}

ZtFileSpec MCGuideTestBase::GetProfileToTest() {
  // While the display's profile is pinned, mUseDisplayProfile also keeps its value from the start
  // of the run.
  if (mTested) return mTestedProfile;
  mUseDisplayProfile = mProfileName.isEmpty();
  if (mUseDisplayProfile) return ZtMonitorMgr::GetIndexedMonitorProfile(mGuide.GetMonitorIndex());
  ZtFileSpec file;
  file.SetFullName(mProfileName);
  return file;
}

ZtFileSpec MCGuideTestBase::ReadProfileToTest(ZtICCProfileMntr& profile) {
  const ZtFileSpec file = GetProfileToTest();
  profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
  return file;
}

// Takes the closest patch rather than an exact match, so callers can ask for pure white even if
// the list holds only something near it.
int MCGuideTestBase::NearestTestColor(const ZtVector& rgb) const {
  const int index = FindNextColVector(mTestColors, rgb, nullptr);
  if (index < 0) ZT_THROW(ZtErr::IndexError);
  return index;
}

void MCGuideTestBase::GetReferenceValues(double& gamma, ZtVector& white, double& kelvin, double& luminance,
                                         double& brightness, ZtDataBase& info) {
  // The settings supply defaults first. The profile's record then replaces them one by one, so an
  // entry missing from the record keeps its default.
  ZtMonitorCalibrationSettings& settings = mGuide.GetSettings();
  gamma = settings.GetCurveParam();
  luminance = settings.GetLuminance();
  brightness = settings.GetBrightness();
  ZtICCProfileMntr profile;
  ReadProfileToTest(profile);
  // The native white is the one the profile describes: the settings stand
  // D50 in for it, a white the display was never calibrated to.
  const ZtVector nativeWhite = settings.GetWhiteMode() == 0 ? profile.GetAbsWhitePoint() : D50XYZ();
  white = mGuide.GetCalibrator().GetTargetWhite(nativeWhite, settings);
  const double temperature = ZtColorConversion(ZtSpace::Kelvin, white)[0];
  // Rounds to the nearest hundred by integer division: 6467 becomes 6517 / 100 * 100 = 6500, and
  // 6550 becomes 6600.
  kelvin = (static_cast<long>(temperature) + 50) / 100 * 100;

  info = ZtGetProfileInfoDB(profile, nullptr);
  if (info.GetCount() == 0) return;
  gamma = info.GetDouble("Gamma", gamma);
  luminance = info.GetDouble("Luminance", luminance);
  brightness = info.GetDouble("Brightness", brightness);
  const ZtString whitepoint = info.GetString("Whitepoint", ZtString());
  // Without a recorded white point the white and kelvin from the settings stay, even though gamma,
  // luminance and brightness may already come from the record.
  if (whitepoint.isEmpty()) return;
  // Two notations are accepted. "6500 K" has the unit as its second word and is read as a colour
  // temperature; other text is read as XYZ numbers.
  if (whitepoint.ReadWord(1) == ZtString("K")) {
    kelvin = static_cast<double>(whitepoint.ReadWord(0).atol());
    white = ZtSpectralConversion::KelvinWhite(kelvin);
    // Scales the white so that its Y equals the luminance: with Y 100 and luminance 120 each
    // component grows by 1.2. A zero on either side skips this, avoiding a division by zero or a
    // white wiped to black.
    if (luminance != 0 && white[1] != 0) white *= luminance / white[1];
  } else {
    white.SetString(whitepoint);
    // The type must be set before the conversion below, which needs to know that the numbers are
    // XYZ.
    white.SetType(ZtSpace::XYZ);
    kelvin = ZtColorConversion(ZtSpace::Kelvin, white)[0];
  }
}

void MCGuideTestBase::GetColors4deltaE(ZtMatrix& profileColors, ZtMatrix& modelColors,
                                       ZtMatrix& adaptedColors, int& adaptation, double& blackLuminance) {
  ZtICCProfileMntr profile;
  const ZtFileSpec file = ReadProfileToTest(profile);
  SendToGUI(MCTestProfileInfo, 0, file.GetName());
  SendToGUI(MCTestProfileInfo, 1, file.GetFullName());
  SendToGUI(MCTestProfileInfo, 2, MCGuide3DLUT::GetSimProfileName(profile));

  TrafoPtr toPCS;
  try {
    // A throw and a null result are treated alike: both leave toPCS empty and end in the
    // InvalidICCTag error below.
    toPCS.reset(profile.GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled));
  } catch (const ZtError&) {
  }
  if (!toPCS) ZT_THROW(ZtErr::InvalidICCTag);
  profileColors = toPCS->TransformMatrix(mTestColors, nullptr);

  const ZtVector red = toPCS->Transform(RedRGB());
  const ZtVector green = toPCS->Transform(GreenRGB());
  const ZtVector blue = toPCS->Transform(BlueRGB());
  // Both models share the primaries and differ only in black: one takes the black the transform
  // yields, the other the black point stored in the profile.
  ZtRGBXYZMatrixTrafo withTransformBlack = MatrixModel(red, green, blue, toPCS->Transform(BlackRGB()));
  ZtRGBXYZMatrixTrafo withProfileBlack = MatrixModel(red, green, blue, profile.GetBlackPoint(false));
  modelColors = ZtMatrix(3, profileColors.Width(), ZtSpace::XYZ);
  for (int i = 0; i < profileColors.Width(); ++i) {
    // Going back to RGB through the first model and forward through the second exchanges the black
    // while keeping the device colour. Column i stays test colour i.
    const ZtVector rgb = withTransformBlack.Convert(ZtSpace::RGB, profileColors.GetColVector(i));
    modelColors.SetColVector(i, withProfileBlack.Convert(ZtSpace::XYZ, rgb));
  }
  toPCS.reset();

  // -1 means that no adaptation type is known yet, and it triggers the search below.
  adaptation = -1;
  blackLuminance = 0;
  try {
    const ZtDataBase info = ZtGetProfileInfoDB(profile, nullptr);
    if (profile.GetText(kZtInfoTagSignature).length() > 0) {
      adaptation = info.GetInt("ChromaticAdaption", -1);
      // The record may use either spelling. The first result serves as the default here, so this
      // key wins when both exist and the other counts when it stands alone.
      adaptation = info.GetInt("ChromaticAdaptation", adaptation);
      blackLuminance = info.GetDouble("BlackLuminance", 0.0);
    }
  } catch (const ZtError&) {
    // A record that does not parse tells nothing: the adaptation is searched.
    adaptation = -1;
    blackLuminance = 0;
  }

  // The adaptation starts from the white actually measured, not from the target white.
  const ZtVector measuredWhite = mMeasuredColors.GetColVector(NearestTestColor(WhiteRGB()));
  // Tries each type on the whole set and keeps the one that brings the measurements closest to the
  // model colours. The strict comparison keeps the lower number on a tie.
  if (adaptation < 0) {
    double smallest = 1000000.0;
    for (int type = 0; type < kAdaptationTypes; ++type) {
      ZtWhiteXYZTrafo trial(measuredWhite, D50XYZ(), static_cast<ZtWhiteXYZTrafo::AdaptationType>(type));
      const double error = trial.GetAdaptationError(mMeasuredColors, modelColors);
      if (error < smallest) {
        smallest = error;
        adaptation = type;
      }
    }
  }
  // Reached with -1 only if no trial came in below the starting limit; type 0 is then used so that
  // the cast below gets a valid number.
  if (adaptation < 0) adaptation = 0;
  ZtWhiteXYZTrafo adapt(measuredWhite, D50XYZ(), static_cast<ZtWhiteXYZTrafo::AdaptationType>(adaptation));
  adaptedColors = adapt.TransformMatrix(mMeasuredColors, nullptr);

  // A profile's connection space can be Lab or XYZ, so all three sets are brought to XYZ for
  // callers to compare and print directly.
  profileColors = ZtColorConversionMatrix(ZtSpace::XYZ, profileColors);
  modelColors = ZtColorConversionMatrix(ZtSpace::XYZ, modelColors);
  adaptedColors = ZtColorConversionMatrix(ZtSpace::XYZ, adaptedColors);
}

// --- MCGuideTestHalvik ----------------------------------------------------------------------

MCGuideTestHalvik::MCGuideTestHalvik(MCGuide& guide, long id) : MCGuideTestBase(guide, id) {
  // The base constructor cannot reach this override, since the object is not yet of this class at
  // that point. The patches are therefore loaded here.
  MCGuideTestHalvik::InitColors();
}

void MCGuideTestHalvik::InitColors() {
  // Shipped data comes from the resources folder only: a file of that name
  // planted in the working folder must not change what is validated.
  try {
    mTestColors = MCProfilerOnlyCalibration::ReadResourcePatches("TestRGB.txt");
  } catch (const ZtError&) {
    // An unreadable file leaves zero columns, so a run would end at its first heartbeat without
    // measuring.
    mTestColors = ZtMatrix(0, 0, ZtSpace::RGB);
  }
  MCGuideTestBase::InitColors();
}

// Reads, changes and rewrites the profile file. A profile without the tag gets 1 on its first
// validation. Errors reach the caller here, unlike in SetValidationData.
void MCGuideTestHalvik::IncreaseValidationCounter() {
  ZtICCProfileMntr profile;
  const ZtFileSpec file = ReadProfileToTest(profile);
  ZtDataBase record = ValidationRecord(profile);
  record.SetInt("ValNumber", record.GetInt("ValNumber", 0) + 1);
  StoreValidationRecord(profile, record, file);
}

void MCGuideTestHalvik::SetValidationData(const ZtString& data) {
  try {
    ZtICCProfileMntr profile;
    const ZtFileSpec file = ReadProfileToTest(profile);
    ZtDataBase record = ValidationRecord(profile);
    ZtDataBase runs;
    // Copies the earlier runs so that the new one is added beside them. The copy is needed because
    // the stored set belongs to the record and is replaced below.
    if (const ZtDataBase* stored = record.GetDB("ValData")) runs = *stored;
    runs.SetString(ZtSystem::GetDate().GetISOString(), data);
    record.SetDB("ValData", new ZtDataBase(runs), true);
    StoreValidationRecord(profile, record, file);
    // Within the try block, so an error while showing the record is swallowed here as well.
    UpdateInfoTag();
  } catch (...) {
    // A profile that cannot be read or written keeps no record; the
    // results are shown all the same.
  }
}

void MCGuideTestHalvik::UpdateInfoTag() {
  ZtICCProfileMntr profile;
  // Reads the file again instead of taking a record from the caller, so the page shows what was
  // really written.
  ReadProfileToTest(profile);
  if (MCGuideSettings* settings = mGuide.GetSettingsPanel()) settings->UpdateUI(true);
  CallUI(ZtMessage(MCInfoProfileTag, GetRefID(), static_cast<long>(kValidationTag),
                   profile.GetText(kValidationTag), mUseDisplayProfile ? 0 : 1));
}

void MCGuideTestHalvik::DoStatus() {
  // Fetched before anything is written: without test colours this throws and the profile's counter
  // stays as it was.
  const ZtVector white = mMeasuredColors.GetColVector(NearestTestColor(WhiteRGB()));
  const int n = mTestColors.Width();
  // The counter and the run data are separate rewrites of the same file. Each starts from a fresh
  // read, so the later one keeps what the earlier one stored.
  IncreaseValidationCounter();
  UpdateInfoTag();
  SendToGUI(MCTestProfile, 0, mProfileName);

  ZtMatrix predicted, model, adapted;
  int adaptation = 0;
  double blackLuminance = 0;
  GetColors4deltaE(predicted, model, adapted, adaptation, blackLuminance);

  ZtString summary;
  summary.printf("Kelvin    %5.0f\n", ZtColorConversion(ZtSpace::Kelvin, white)[0]);
  ZtString luminance;
  // The escaped bytes are the UTF-8 form of the superscript two. The Y of the measured white is
  // the luminance.
  luminance.printf("cd/m\xc2\xb2     %5.0f", white[1]);
  SendToGUI(MCTestSetMoreText, 0, summary + luminance);
  ZtString adaptationText;
  adaptationText.printf("%d   %3.1f", adaptation, blackLuminance);
  SendToGUI(MCTestSetMoreText, 5, adaptationText);

  ZtString data;
  for (int i = 0; i < n; ++i) {
    const ZtVector rgb = mTestColors.GetColVector(i);
    const ZtVector xyz = mMeasuredColors.GetColVector(i);
    const ZtVector a = adapted.GetColVector(i), p = predicted.GetColVector(i), m = model.GetColVector(i);
    ZtString line;
    // Fifteen numbers per patch: RGB, measured XYZ, adapted, predicted and model colour. The same
    // text goes into the profile and to the page, so a change of the column order also changes the
    // stored records.
    line.printf("%5.1f %5.1f %5.1f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f\n",
                rgb[0], rgb[1], rgb[2], xyz[0], xyz[1], xyz[2], a[0], a[1], a[2], p[0], p[1], p[2], m[0],
                m[1], m[2]);
    data += line;
  }
  SetValidationData(data);
  SendToGUI(MCTestSetMoreText, 6, data);

  const ZtColorDifference delta94(kZtDeltaE94);
  ZtStatistic statistic;
  ZtString differences;
  for (int i = 0; i < n; ++i) {
    // Compares with the model colours, which carry the profile's own black point, not with the
    // plain prediction.
    const double e = delta94.Delta(adapted.GetColVector(i), model.GetColVector(i));
    statistic.AddValue(e);
    ZtString line;
    line.printf("%5.2f\n", e);
    differences += line;
  }
  SendToGUI(MCTestSetMoreText, 7, differences);
  ZtString figures;
  figures.printf("%5.2f %5.2f %5.2f", statistic.GetAvg(), statistic.GetMax(), statistic.GetSigma());
  SendToGUI(MCTestSetMoreText, 8, figures);
}
