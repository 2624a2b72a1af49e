#include "ZtEval/ZtDeviceTestWhite.h"

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtEval/ZtDeviceTestReport.h"

namespace {

// The target white: the option "ReferenceWhite", else the profile's white,
// else one assumed from the measured colour temperature.
ZtVector TargetWhite(ZtDeviceTestMgr& mgr, double kelvin) {
  ZtVector target = ZtString2ZtColor(ZtSpace::Kelvin, mgr.GetOption("ReferenceWhite", "0"));
  if (target.GetType() != ZtSpace::Kelvin || target.GetDim() < 1 || target[0] > 0) return target;
  const ZtVector profileWhite = mgr.GetTargetWhite();
  if (ZtColorType::IsColorSpace(profileWhite.GetType())) return profileWhite;
  return ZtVector(1, ZtSpace::Kelvin, ZtDeviceTestWhite::AssumedTargetKelvin(kelvin));
}

void WriteWhiteHead(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, const ZtDeviceTest& test) {
  writer.SaveState();
  writer.NewPage(283);
  writer.Section(ZtEvalText("White Point"), true);
  writer.Text("\n");
  const double limit = mgr.GetLimit("WhiteDeltaELimit", -1);
  if (mgr.GetTAVECVersion() >= 3) {
    writer.Text(ZtEvalFormat(
        "The white point should be as close as possible to the black body curve and the "
        "calibration target. The maximum allowed distance to the target white point is %3.1f %s.",
        limit, ZtEvalDifferenceName(test.GetColorDiffName().c_str()).c_str()));
  } else {
    writer.Text(
        ZtEvalFormat("The white point should be as close as possible to the black body curve and the "
                     "calibration target. The maximum allowed distance to the target white point is %3.1f "
                     "dE.",
                     limit));
  }
  writer.Text("\n\n");
}

// The target's XYZ: a colour temperature names its kelvin white, the white
// the calibrator aims at.
ZtVector TargetXYZ(const ZtVector& target) {
  if (target.GetType() == ZtSpace::Kelvin) return ZtSpectralConversion::KelvinWhite(target[0]);
  return ZtColorConversion(ZtSpace::XYZ, target);
}

// The target white as the reader compares it with the run's other whites:
// a colour temperature in whole Kelvin, in the column of the measured
// temperature; or the colour the target is given in.
ZtString TargetValue(const ZtVector& target) {
  return target.GetType() == ZtSpace::Kelvin ? ZtEvalNumber("%5.0f", target[0])
                                             : ZtColor2ZtString(target, "%.1f ", true);
}

// The chromaticity x y that the distance is measured against; empty without
// one. Its first figure stands where the other rows' first figures stand,
// one blank into the column.
ZtString TargetChromaticity(const ZtVector& targetXYZ) {
  const double sum = targetXYZ[0] + targetXYZ[1] + targetXYZ[2];
  if (!(sum > 0)) return ZtString();
  return ZtEvalNumber("%7.4f", targetXYZ[0] / sum) + " " + ZtEvalNumber("%.4f", targetXYZ[1] / sum);
}

// A distance to the target white, named by its colour difference so that
// each row has a name of its own, with that difference as its unit.
void DistanceRow(ZtDocWriter& writer, double distance, const ZtString& difference, const ZtVector* verdict) {
  writer.TableCell(ZtEvalFormat("Distance to assumed Target White Point (%s):", difference.c_str()));
  if (verdict) {
    ZtEvalVerdictCell(writer, ZtEvalNumber("%5.1f", distance), *verdict);
  } else {
    writer.TableCell(ZtEvalNumber("%5.1f", distance));
  }
  writer.TableCell(difference);
}

// A row of the white's and the black's tables: the label, the value and its
// unit, each in a column of its own, so that a program reads the figure as
// a number.
void Row(ZtDocWriter& writer, const char* label, const ZtString& value, const ZtString& unit) {
  writer.TableCell(ZtEvalText(label));
  writer.TableCell(value);
  writer.TableCell(unit);
}

// The tables of three columns: the XML report names the third "unit". The
// first holds the longest label, a distance named by its colour difference,
// clear of its borders.
void BeginValueTable(ZtDocWriter& writer) {
  writer.SetOption("CellWidths", "240 100 90");
  writer.SetOption("XML.ColElementName2", "unit");
  writer.BeginTable(3);
}

}  // namespace

double ZtDeviceTestWhite::AssumedTargetKelvin(double kelvin) {
  if (kelvin > 5700 && kelvin < 5900) return 5800;
  return static_cast<double>((static_cast<long>(kelvin) + 250) / 500 * 500);
}

void ZtDeviceTestWhite::Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) {
  const ZtVector white = ZtEvalXYZ(mgr, WhiteRGB());
  const double luminance = white[1];
  if (!(luminance > 0)) {
    // Nothing to normalise by and no colour temperature: nothing is stored,
    // so the grading finds no result and fails the white.
    WriteWhiteHead(mgr, writer, *this);
    writer.Text(ZtEvalText("The white of the display could not be measured."));
    writer.Text("\n\n");
    writer.RestoreState();
    return;
  }
  const ZtVector whiteNorm = white * (100.0 / luminance);
  const double kelvin = ZtCIEConversion(ZtSpace::Kelvin, white)[0];
  const ZtVector target = TargetWhite(mgr, kelvin);

  ZtVector targetXYZ = TargetXYZ(target);
  targetXYZ *= luminance / targetXYZ[1];
  const ZtVector targetLab = mgr.CIETrafo()->Convert(ZtSpace::Lab, targetXYZ);
  const double deltaE = ZtColorDifference(GetColorDiffPolicy()).Delta(targetLab, WhiteLab());
  const bool strict = mgr.GetCertMode() == kFograCert;
  const double deltaE76 = strict ? ZtColorDifference(kZtDeltaE76).Delta(targetLab, WhiteLab()) : -1;
  mgr.SetValue("WhiteDeltaE", deltaE);
  const bool passed = deltaE <= mgr.GetLimit("WhiteDeltaELimit", -1);

  WriteWhiteHead(mgr, writer, *this);
  if (mode == 0) writer.SetOption("TableBorder", "0");
  BeginValueTable(writer);
  Row(writer, "XYZ:", ZtEvalValues("%6.2f ", white), "");
  Row(writer, "XYZ (normalized):", ZtEvalValues("%6.2f ", whiteNorm), "");
  // One blank into the column, where the rows above and below start their
  // first figure, also at 100 cd/m² and above.
  Row(writer, "Luminance:", " " + ZtEvalNumber("%.1f", luminance), ZtEvalText("cd/m\xc2\xb2"));
  Row(writer, "Correlated Color Temperature:", ZtEvalNumber("%5.0f", kelvin), ZtEvalText("Kelvin"));
  const bool kelvinTarget = target.GetType() == ZtSpace::Kelvin;
  Row(writer, "Assumed Target White Point:", TargetValue(target), kelvinTarget ? ZtEvalText("Kelvin") : "");
  const ZtString chromaticity = TargetChromaticity(targetXYZ);
  if (!chromaticity.isEmpty()) Row(writer, "Assumed Target White Point (x y):", chromaticity, "");
  // Each distance on a row of its own, named by its colour difference.
  const ZtString judged = ZtEvalDifferenceName(GetColorDiffName().c_str());
  const ZtVector verdict = mgr.GetOKColor(passed);
  DistanceRow(writer, deltaE, judged, &verdict);
  const ZtString name76 = ZtEvalDifferenceName(ZtColorDifference::Name(kZtDeltaE76));
  if (strict && mgr.GetTAVECVersion() >= 3 && name76 != judged)
    DistanceRow(writer, deltaE76, name76, nullptr);
  writer.EndTable();
  writer.RestoreState();
  writer.Text("\n\n");
}

void ZtDeviceTestBlack::Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) {
  const ZtVector black = ZtEvalXYZ(mgr, BlackRGB());
  const ZtVector blackLCh = mgr.CIETrafo()->Convert(ZtSpace::LCh, black);

  writer.SaveState();
  if (mgr.GetTAVECVersion() >= 3) {
    writer.NewPage(141);
  } else if (mode == 0) {
    writer.NewPage(-1);
  }
  writer.Section(ZtEvalText("Black Point"), true);
  writer.Text("\n");
  writer.Text(
      ZtEvalFormat("The black point is not defined in ISO 12646. Therefore the %s evaluation only "
                   "measures it but does not assess it.",
                   ZtEvalMethodName(mgr).c_str()));
  writer.Text("\n\n");
  if (mode == 0) writer.SetOption("TableBorder", "0");
  BeginValueTable(writer);
  Row(writer, "Luminance:", ZtEvalNumber("%5.1f", black[1]), ZtEvalText("cd/m\xc2\xb2"));
  Row(writer, "Chroma Deviation:", ZtEvalNumber("%5.1f", blackLCh[1]), ZtEvalText("Delta C*"));
  writer.EndTable();
  writer.Text("\n\n");
  writer.RestoreState();
}
