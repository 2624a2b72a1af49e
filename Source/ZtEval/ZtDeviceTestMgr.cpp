/*
 * Runs a list of display tests in two passes that share a pair of matrices: a column of mRefColors
 * holds a device colour, and the same column of mMeasColors holds its measurement. CalcRefColors
 * fills the first, since GetMeasurement records its argument while mCollecting is set.
 * SetMeasColors fills the second, and in Run the same GetMeasurement calls look their answers up.
 * The order is therefore AddTest, CalcRefColors, SetMeasColors, Run, and a test must ask for
 * identical device values in both passes. CalcAssumedAdaptation reads the same matrices, while
 * GetTargetWhite depends only on the monitor's profile.
 */
#include "ZtEval/ZtDeviceTestMgr.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtStatistic.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtDocWriters/ZtNullWriter.h"

double ZtMinMax(double a, double b, double c) {
  // For (7, 0, 5) the inner results are 0 and 5, so the answer is 5; for (3, 5, 1), with the
  // bounds swapped, they are 3 and 1, and the answer is still the middle value 3.
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// --- ZtDeviceTest -------------------------------------------------------------------------

ZtDeviceTest::ZtDeviceTest() = default;
ZtDeviceTest::~ZtDeviceTest() = default;

// Until this is called the name is empty although mPolicy has a default. The manager's Run calls
// it before each test; CalcRefColors does not.
void ZtDeviceTest::SetColorDiffPolicy(eZtColorDifference mode) {
  mPolicy = mode;
  mPolicyName = ZtColorDifference::Name(mode);
}

// --- ZtDeviceTestMgr ----------------------------------------------------------------------

namespace {

struct Tolerance {
  const char* key;
  double strict;   // certification mode 1
  // The -1 of GrayBalanceLMaxLimit can't be met by the size of a deviation; the gray test prints
  // that limit in mode 1 only.
  double general;  // every other mode
};

// In the order the limits are written.
const Tolerance kTolerances[] = {
    {"GrayChromaAvgLimit", 1.0, 1.0}, {"GrayChromaRangeLimit", 2.0, 2.0}, {"GrayBalanceLMaxLimit", 2.3, -1.0},
    {"WhiteDeltaELimit", 2.0, 2.0},   {"GamutdEAvgLimit", 4.0, 4.0},      {"ProfiledEAvgLimit", 2.0, 3.0},
    {"ProfiledEMaxLimit", 4.0, 6.0},
};

// The adaptation types the assumed-adaptation search tries, in order.
const ZtWhiteXYZTrafo::AdaptationType kSearchedAdaptations[] = {
    ZtWhiteXYZTrafo::kWrongVonKries, ZtWhiteXYZTrafo::kVonKries, ZtWhiteXYZTrafo::kBradford,
    ZtWhiteXYZTrafo::kCAT02};

// The comparison is exact, without a tolerance, so a test must compute its device values the same
// way in both passes or its measurement is not found.
bool SameColor(const ZtMatrix& colors, int column, const ZtVector& device) {
  if (colors.Height() != device.GetDim()) return false;
  for (int r = 0; r < colors.Height(); ++r) {
    if (colors(r, column) != device[r]) return false;
  }
  return true;
}

// The colour temperature rounded to whole hundreds of kelvin, halves upwards.
long RoundedHundredsKelvin(double kelvin) {
  // The cast drops the fraction and the integer division the last two digits: 4949 becomes 4999,
  // then 4900, while 4950 becomes 5000.
  return static_cast<long>(kelvin + 50) / 100 * 100;
}

}  // namespace

ZtDeviceTestMgr::ZtDeviceTestMgr() : mCIETrafo(std::make_unique<ZtCIETrafo>(0, 0)) {
  // The version has to be read before InitTolerances, which checks it.
  mTAVECVersion = ZtGlobalData::GetInt("TAVECVersion", 3);
  InitTolerances(kPelmCert);
}

ZtDeviceTestMgr::~ZtDeviceTestMgr() = default;

void ZtDeviceTestMgr::ClearTests() {
  mTests.Clear();
}

void ZtDeviceTestMgr::AddTest(ZtDeviceTest* test, bool adopt) {
  ZtSmartPtr<ZtDeviceTest> entry;
  entry.Set(test, adopt);
  mTests.AddBack(entry);
}

void ZtDeviceTestMgr::CalcRefColors() {
  ZtSmartPtr<ZtNullWriter> writer;
  writer.Set(new ZtNullWriter(), true);
  mRefColors = ZtMatrix();
  mCollecting = true;
  try {
    for (int i = 0; i < mTests.GetCount(); ++i) mTests[i]->Run(*this, *writer, 1);
  } catch (...) {
    // A flag left set after an error would make later GetMeasurement calls go on recording and
    // answer placeholders.
    mCollecting = false;
    throw;
  }
  mCollecting = false;
}

void ZtDeviceTestMgr::Run(ZtDocWriter& writer, int mode) {
  // Drops the results the tests stored from placeholder colours during the collection pass.
  mValues.Clear();
  const auto method = static_cast<eZtColorDifference>(GetOption("ColorDifferenceMethod", "2").atol());
  for (int i = 0; i < mTests.GetCount(); ++i) {
    mTests[i]->SetColorDiffPolicy(method);
    mTests[i]->Run(*this, writer, mode);
  }
}

ZtMatrix ZtDeviceTestMgr::GetRefColors() const {
  return mCollecting ? ZtMatrix() : mRefColors;
}

ZtMatrix ZtDeviceTestMgr::GetMeasColors() const {
  return mCollecting ? ZtMatrix() : mMeasColors;
}

void ZtDeviceTestMgr::SetMeasColors(const ZtMatrix& xyz) {
  // A matrix of another width would pair measurements with the wrong colours.
  if (xyz.Width() > 0 && xyz.Width() != mRefColors.Width()) ZT_THROW(ZtErr::DimMismatch);
  mMeasColors = xyz;
  // An empty matrix only clears the measurements; the CIE transform keeps its previous reference
  // white.
  if (xyz.Width() < 1) return;
  // GetMeasurement searches mMeasColors, so the new matrix must already be stored here.
  const ZtVector white = ZtCIEConversion(ZtSpace::XYZ, GetMeasurement(WhiteRGB()));
  mCIETrafo->SetRefXYZ(white, true);
}

// The caller keeps columns within the width of mRefColors. Colours are collected once each, so the
// first match is the only one.
int ZtDeviceTestMgr::FindRefColumn(const ZtVector& device, int columns) const {
  for (int i = 0; i < columns; ++i) {
    if (SameColor(mRefColors, i, device)) return i;
  }
  return -1;
}

void ZtDeviceTestMgr::CollectRefColor(const ZtVector& device) {
  if (mRefColors.Width() == 0) {
    // The first colour fixes the number of channels and the type for all later columns.
    mRefColors = ZtMatrix(device.GetDim(), 1, device.GetType());
    mRefColors.SetColVector(0, device);
    return;
  }
  if (FindRefColumn(device, mRefColors.Width()) >= 0) return;
  const int column = mRefColors.Width();
  mRefColors.SetSize(mRefColors.Height(), column + 1);
  mRefColors.SetColVector(column, device);
}

ZtVector ZtDeviceTestMgr::GetMeasurement(const ZtVector& device) {
  if (mCollecting) {
    CollectRefColor(device);
    return ZtDefaultColorTrafo(0, ZtSpace::XYZ).Transform(device);
  }
  // The smaller width keeps the column valid in both matrices; with no measurements it is 0 and
  // the answer is an empty vector.
  const int column = FindRefColumn(device, std::min(mMeasColors.Width(), mRefColors.Width()));
  return column < 0 ? ZtVector() : mMeasColors.GetColVector(column);
}

ZtVector ZtDeviceTestMgr::GetTargetWhite() {
  ZtVector result;
  try {
    ZtFileSpec file;
    ZtMonitorMgr::Instance()->GetSystemProfile(mMonitorIndex, file);
    ZtICCProfile profile;
    profile.ReadFile(file, 2);
    const ZtString text = ZtGetProfileInfoDB(profile, nullptr).GetString("Whitepoint", "");
    ZtVector white;
    white.SetString(text);
    // The count of numbers decides the meaning: "6500" is a temperature, three numbers are an XYZ,
    // and any other count leaves the choice to the luminance tag below.
    if (white.GetDim() == 1) {
      white.SetType(ZtSpace::Kelvin);
      result = white;
    } else if (white.GetDim() == 3) {
      white.SetType(ZtSpace::XYZ);
      result = white;
    }
    if (result.GetDim() == 0) {
      auto* lumi = ZtCastTo<ZtICCXYZTag>(profile.GetTag(ZtICCSig("lumi"), false));
      if (lumi) {
        const ZtVector xyz = lumi->GetColor();
        // Every component must reach 1, so a tag that fills in only Y, such as 0 120 0, is not
        // taken as a white.
        if (xyz.GetType() == ZtSpace::XYZ && xyz.GetDim() == 3 && xyz.Min() >= 1) result = xyz;
      }
    }
  } catch (const ZtError&) {
    // No profile, an unreadable one or a damaged tag: what was found so far.
  }
  return result;
}

int ZtDeviceTestMgr::CalcAssumedAdaptation() {
  const ZtVector white = ZtCIEConversion(ZtSpace::XYZ, GetMeasurement(WhiteRGB()));
  const double kelvin = ZtCIEConversion(ZtSpace::Kelvin, white)[0];
  // Both sides are whole hundreds, so this holds for whites from 4950 up to, but not including,
  // 5050 kelvin.
  if (std::labs(RoundedHundredsKelvin(kelvin) - 5000) <= 1) return 0;
  int best = 0;
  double bestScore = 0;
  bool first = true;
  for (const ZtWhiteXYZTrafo::AdaptationType type : kSearchedAdaptations) {
    const ZtVector errors = SamplesToErrorV(type, kZtDeltaAuto, mDev2CIE, mRefColors, mMeasColors, white);
    ZtStatistic stat;
    ZtErrorStatistic(errors, stat);
    // Adding the maximum lets a single bad colour count: an average of 1.5 with a maximum of 6
    // scores 7.5 and loses to 2 with 5, which scores 7.
    const double score = stat.GetAvg() + stat.GetMax();
    // Ties keep the earlier type.
    if (first || bestScore > score) {
      best = type;
      bestScore = score;
      first = false;
    }
  }
  return best;
}

ZtVector ZtDeviceTestMgr::SamplesToErrorV(int adaptation, int colorDifference, ZtTrafo* dev2cie,
                                          ZtMatrix device, ZtMatrix measured, const ZtVector& white) {
  if (!dev2cie) return ZtVector();
  // The matrices are passed by value, so setting the type here leaves the caller's matrix as it
  // was.
  if (measured.GetType() == 0) measured.SetType(ZtSpace::XYZ);
  ZtWhiteXYZTrafo adapt(white, D50XYZ(), static_cast<ZtWhiteXYZTrafo::AdaptationType>(adaptation));
  const ZtColorDifference difference(static_cast<eZtColorDifference>(colorDifference));
  ZtVector errors(device.Width());
  // The loop follows the device columns, so measured must have at least as many, in the same
  // order.
  for (int i = 0; i < device.Width(); ++i) {
    const ZtVector predicted = ZtColorConversion(ZtSpace::Lab, dev2cie->Transform(device.GetColVector(i)));
    const ZtVector actual = ZtColorConversion(ZtSpace::Lab, adapt.Transform(measured.GetColVector(i)));
    errors[i] = difference.Delta(predicted, actual);
  }
  return errors;
}

void ZtDeviceTestMgr::SetValue(const ZtString& key, double value) {
  mValues.SetDouble(key, value);
}

double ZtDeviceTestMgr::GetValue(const ZtString& key, double defaultValue) const {
  return mValues.GetDouble(key, defaultValue);
}

void ZtDeviceTestMgr::SetValue(const ZtString& key, const ZtString& value) {
  mValues.SetString(key, value);
}

ZtString ZtDeviceTestMgr::GetValue(const ZtString& key, const ZtString& defaultValue) const {
  return mValues.GetString(key, defaultValue);
}

void ZtDeviceTestMgr::SetOption(const ZtString& key, const ZtString& value) {
  mOptions.SetString(key, value);
}

ZtString ZtDeviceTestMgr::GetOption(const ZtString& key, const ZtString& defaultValue) const {
  return mOptions.GetString(key, defaultValue);
}

void ZtDeviceTestMgr::SetLimit(const ZtString& key, double value) {
  mLimits.SetDouble(key, value);
}

double ZtDeviceTestMgr::GetLimit(const ZtString& key, double defaultValue) const {
  return mLimits.GetDouble(key, defaultValue);
}

ZtVector ZtDeviceTestMgr::GetOKColor(bool ok) const {
  return ok ? ZtVector(3, ZtSpace::RGB, 0, 192, 0) : ZtVector(3, ZtSpace::RGB, 192, 0, 0);
}

// With good 90 and bad 80, 95 is green, 70 is red, and 85 or exactly 80 is amber.
ZtVector ZtDeviceTestMgr::GetOKColor(double value, double good, double bad) const {
  if (value >= good) return GetOKColor(true);
  if (value < bad) return GetOKColor(false);
  return ZtVector(3, ZtSpace::RGB, 255, 192, 0);
}

void ZtDeviceTestMgr::InitTolerances(CertModes mode) {
  // The mode is stored even when the return below leaves the limits alone, so GetCertMode can
  // report 1 while the general limits, such as 3 and 6 for the profile, still apply.
  mCertMode = mode;
  const bool strict = mode == kFograCert;
  // The stricter table belongs to TAVEC 3; older versions keep the limits.
  if (strict && mTAVECVersion < 3) return;
  // Only the keys of the table are overwritten; a limit set under another key stays.
  for (const Tolerance& t : kTolerances) SetLimit(t.key, strict ? t.strict : t.general);
}
