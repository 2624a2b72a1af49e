#include "ZtModels/ZtMonitorProfileTest.h"

#include <algorithm>
#include <cmath>

#include "ZtCharts/IT8FormatWriter.h"
#include "ZtCharts/ZtGrayGamma.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDate.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtStatistic.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// The Bradford adaptation, assumed when the profile records none.
constexpr int kDefaultAdaptation = 2;
// Gray patches: red at least this, channels within kGraySpread.
constexpr double kMinGrayRed = 32.0;
constexpr double kGraySpread = 0.1;
constexpr int kDataPrecision = 5;

ZtMatrix TypedAs(ZtMatrix m, unsigned long type) {
  if (m.GetType() == 0) m.SetType(type);
  return m;
}

// The calibration targets recorded by the profile writer; empty when the
// profile has none or they do not parse.
ZtDataBase ProfileInfo(const ZtICCProfile& profile) {
  ZtDataBase info;
  auto* tag = ZtCastTo<ZtICCTextTag>(profile.GetTag(ZtICCSig("Info"), false));
  if (!tag) return info;
  try {
    info.ReadFromString(tag->GetText());
  } catch (const ZtError&) {
    info.Clear();
  }
  return info;
}

// The first of two keys that holds a text.
ZtString FirstText(const ZtDataBase& info, const char* key, const char* fallbackKey) {
  ZtString text = info.GetString(key, "");
  if (text.length() == 0) text = info.GetString(fallbackKey, "");
  return text;
}

// A white given as a temperature in kelvin (one value) or as XYZ (three
// values with a positive Y); white unchanged when the text is neither.
void ReadRecordedWhite(const ZtString& text, ZtVector& white) {
  try {
    ZtVector values;
    values.SetString(text);
    if (values.GetDim() == 1) {
      white = ZtSpectralConversion::KelvinWhite(values[0]);
    } else if (values.GetDim() >= 3 && values[1] > 0) {
      white = ZtColorConversion(ZtSpace::XYZ, ZtString2ZtColor(ZtSpace::XYZ, text));
    }
  } catch (const ZtError&) {
  }
}

void ScaleToY(ZtVector& colour, double y) {
  if (colour[1] != 0) colour *= y / colour[1];
}

void SetNumber(ZtDataBase& result, const char* key, double value) {
  result.SetDouble(key, value, nullptr);
}

double Largest(const ZtVector& v) {
  return v.GetDim() > 0 ? v.Max() : 0.0;
}

double Mean(const ZtVector& v) {
  return v.GetDim() > 0 ? v.Average() : 0.0;
}

// Per-column Euclidean distances.
ZtVector Distances(const ZtMatrix& a, const ZtMatrix& b) {
  ZtVector errors;
  ZtCalcErrorVector(a, b, errors, nullptr);
  return errors;
}

// The profile's absolute colorimetric transform of the device colours, as XYZ.
ZtMatrix PredictedXYZ(const ZtICCProfile& profile, const ZtMatrix& rgb) {
  ZtTrafo* toPCS = nullptr;
  try {
    toPCS = profile.GetDCS2PCSTrafo(3, ZtICCProfile::kUnsampled);
  } catch (const ZtError& e) {
    // A profile without the tags of that transform has none.
    const unsigned long code = e.GetErr();
    if (code != static_cast<unsigned long>(ZtErr::TrafoCreationErr) &&
        code != static_cast<unsigned long>(ZtErr::MissingICCTag))
      throw;
  }
  if (!toPCS) ZT_THROW_MSG(ZtErr::PtrInvalid, "the profile has no device-to-PCS transform");
  ZtSmartPtr<ZtTrafo> held;
  held.Set(toPCS, true);
  return ZtCIEConversionMatrix(ZtSpace::XYZ, held->TransformMatrix(rgb, nullptr));
}

}  // namespace

void ZtGetMntrTargetValues(const ZtICCProfile& profile, ZtVector& white, ZtVector& black, double& gamma,
                           int& adaptation) {
  const ZtDataBase info = ProfileInfo(profile);

  ZtVector targetWhite = profile.GetAbsWhitePoint();
  const double profileY = targetWhite[1];
  const ZtString recordedWhite = FirstText(info, "Whitepoint", "MntrWhite");
  if (recordedWhite.length() > 0) ReadRecordedWhite(recordedWhite, targetWhite);

  // "MntrLuminance" counts only beside "Luminance".
  double luminance = info.GetDouble("Luminance", profileY);
  if (info.Exists("Luminance")) luminance = info.GetDouble("MntrLuminance", luminance);
  if (luminance > 0)
    ScaleToY(targetWhite, luminance);
  else if (profileY > 0)
    ScaleToY(targetWhite, profileY);

  // The media-relative black at the absolute white: taken back through the
  // profile's 'chad', with which it was adapted as the other colours, else
  // scaled from D50 to the white channel by channel.
  ZtVector targetBlack = profile.GetBlackPoint(false);
  if (profile.GetTag(ZtICCSig("chad"), true)) {
    targetBlack = profile.GetMediaBlackPoint() * (targetWhite[1] / 100.0);
  } else {
    const ZtVector& d50 = D50XYZ();
    for (int k = 0; k < 3; ++k) targetBlack[k] *= targetWhite[k] / d50[k];
  }

  double targetGamma;
  const ZtString recordedCurve = FirstText(info, "Gamma", "MntrCurve");
  if (recordedCurve.length() == 0) {
    ZtCurveLinearization red;
    profile.InitCurveLinearizationFromTag(red, ZtICCSig("rTRC"));
    targetGamma = std::log(red.Linearize(0.5)) / std::log(0.5);
  } else {
    targetGamma = ZtParseDouble(recordedCurve.c_str(), nullptr);
  }

  white = targetWhite;
  black = targetBlack;
  gamma = targetGamma;
  adaptation = info.GetInt("ChromaticAdaptation", kDefaultAdaptation);
}

void ZtMonitorProfileTest(const ZtICCProfile* profile, const ZtMatrix& rgb, const ZtMatrix& measured,
                          ZtDataBase& result) {
  if (!profile) return;
  const ZtMatrix device = TypedAs(rgb, ZtSpace::RGB);
  const ZtMatrix predicted = PredictedXYZ(*profile, device);

  ZtVector targetWhite, targetBlack;
  double gamma = 0;
  int adaptation = 0;
  ZtGetMntrTargetValues(*profile, targetWhite, targetBlack, gamma, adaptation);

  // The measurements in the profile's connection space: through its
  // adaptation matrix, then from the measured white to D50.
  const ZtMatrix meas = ZtCIEConversionMatrix(ZtSpace::XYZ, TypedAs(measured, ZtSpace::XYZ));
  ZtMatrix adapted = meas;
  if (auto* chad = ZtCastTo<ZtChromaticAdaptationTag>(profile->GetTag(ZtICCSig("chad"), false))) {
    adapted = chad->GetMatrix() * adapted;
    adapted.SetType(ZtSpace::XYZ);
  }
  ZtVector black, white;
  GetBlackWhite(device, adapted, black, white);
  ZtWhiteXYZTrafo toD50(white, D50XYZ(), ZtWhiteXYZTrafo::kWrongVonKries);
  adapted = toD50.TransformMatrix(adapted, nullptr);

  result.SetString("Date", ZtSystem::GetDate().GetISOString());
  GetBlackWhite(device, meas, black, white);
  SetNumber(result, "ReferenceLuminance", targetWhite[1]);
  SetNumber(result, "Luminance", white[1]);
  SetNumber(result, "ReferenceTemperature",
            ZtSpectralConversion::XYZ2Temperature(targetWhite, Observer2Deg()));
  SetNumber(result, "Temperature", ZtSpectralConversion::XYZ2Temperature(white, Observer2Deg()));
  SetNumber(result, "ReferenceBlackLuminance", targetBlack[1]);
  SetNumber(result, "BlackLuminance", black[1]);

  const ZtVector deltaXYZ = Distances(predicted, adapted);
  const ZtVector deltaE =
      Distances(ZtCIEConversionMatrix(ZtSpace::Lab, predicted), ZtCIEConversionMatrix(ZtSpace::Lab, adapted));
  result.SetString("DeltaXYZ", deltaXYZ.GetString("%.1f "));
  result.SetString("DeltaE", deltaE.GetString("%.1f "));
  SetNumber(result, "AverageDeltaXYZ", Mean(deltaXYZ));
  SetNumber(result, "MaximumDeltaXYZ", Largest(deltaXYZ));
  SetNumber(result, "AverageDeltaE", Mean(deltaE));
  SetNumber(result, "MaximumDeltaE", Largest(deltaE));

  // An empty gray set gives 0 for both keys.
  double graySum = 0, grayMax = 0;
  int grays = 0;
  for (int i = 0; i < device.Width() && i < deltaE.GetDim(); ++i) {
    const ZtVector c = device.GetColVector(i);
    if (c[0] < kMinGrayRed || c.Max() - c.Min() > kGraySpread) continue;
    graySum += deltaE[i];
    grayMax = std::max(grayMax, deltaE[i]);
    ++grays;
  }
  SetNumber(result, "AverageGrayDeltaE", grays > 0 ? graySum / grays : 0.0);
  SetNumber(result, "MaximumGrayDeltaE", grayMax);

  result.SetString(
      "Data", IT8FormatMatrixWriter(device, measured, ZtMatrix(), nullptr, kDataPrecision).Write2String());
}
