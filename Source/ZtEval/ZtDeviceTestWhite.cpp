#include "ZtEval/ZtDeviceTestWhite.h"

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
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
  writer.Section(ZtEvalText("Whitepoint"), true);
  writer.Text("\n");
  const double limit = mgr.GetLimit("WhiteDeltaELimit", -1);
  if (mgr.GetTAVECVersion() >= 3) {
    writer.Text(
        ZtEvalFormat("The whitepoint should be as close as possible to the black body curve and the "
                     "calibration target. The maximum allowed distance to the target whitepoint is %3.1f %s.",
                     limit, ZtEvalText(test.GetColorDiffName().c_str()).c_str()));
  } else {
    writer.Text(
        ZtEvalFormat("The whitepoint should be as close as possible to the black body curve and the "
                     "calibration target. The maximum allowed distance to the target whitepoint is DeltaE "
                     "%3.1f.",
                     limit));
  }
  writer.Text("\n\n");
}

// The target white as the reader compares it with the run's other whites:
// a colour temperature in whole Kelvin, in the column of the measured
// temperature, with the chromaticity x y that the distance is measured
// against.
ZtString TargetText(const ZtVector& target, const ZtVector& targetXYZ) {
  const ZtString name = target.GetType() == ZtSpace::Kelvin
                            ? ZtEvalNumber("%5.0f", target[0]) + " " + ZtEvalText("Kelvin")
                            : ZtColor2ZtString(target, "%.1f ", true);
  const double sum = targetXYZ[0] + targetXYZ[1] + targetXYZ[2];
  if (!(sum > 0)) return name;
  return name + ZtEvalNumber(", x %.4f", targetXYZ[0] / sum) + ZtEvalNumber(" y %.4f", targetXYZ[1] / sum);
}

void Row(ZtDocWriter& writer, const char* label, const ZtString& value) {
  writer.TableCell(ZtEvalText(label));
  writer.TableCell(value);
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

  ZtVector targetXYZ = ZtColorConversion(ZtSpace::XYZ, target);
  targetXYZ *= luminance / targetXYZ[1];
  const ZtVector targetLab = mgr.CIETrafo()->Convert(ZtSpace::Lab, targetXYZ);
  const double deltaE = ZtColorDifference(GetColorDiffPolicy()).Delta(targetLab, WhiteLab());
  const bool strict = mgr.GetCertMode() == kFograCert;
  const double deltaE76 = strict ? ZtColorDifference(kZtDeltaE76).Delta(targetLab, WhiteLab()) : -1;
  mgr.SetValue("WhiteDeltaE", deltaE);
  const bool passed = deltaE <= mgr.GetLimit("WhiteDeltaELimit", -1);

  WriteWhiteHead(mgr, writer, *this);
  if (mode == 0) writer.SetOption("TableBorder", "0");
  writer.SetOption("CellWidths", "200 200");
  writer.BeginTable(2);
  Row(writer, "XYZ:", ZtEvalValues("%6.2f ", white));
  Row(writer, "XYZ (normalized):", ZtEvalValues("%6.2f ", whiteNorm));
  Row(writer, "Luminance:", ZtEvalNumber("%5.1f Cd/m2", luminance));
  Row(writer, "Correlated Color Temperature:", ZtEvalNumber("%5.0f", kelvin) + " " + ZtEvalText("Kelvin"));
  Row(writer, "Assumed Target Whitepoint:", TargetText(target, targetXYZ));
  writer.TableCell(ZtEvalText("Distance to assumed Target Whitepoint:"));
  ZtEvalVerdictCell(writer, ZtEvalNumber("%5.1f", deltaE) + " " + ZtEvalText(GetColorDiffName().c_str()),
                    mgr.GetOKColor(passed));
  if (strict && mgr.GetTAVECVersion() >= 3) {
    writer.TableCell("");
    writer.TableCell(ZtEvalNumber("%5.1f", deltaE76) + " " + ZtEvalText("DeltaE-76"));
  }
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
  writer.Section(ZtEvalText("Blackpoint"), true);
  writer.Text("\n");
  writer.Text(
      ZtEvalText("The blackpoint is not defined in ISO 12646. Therefore TAVEC only measures it but does not "
                 "assess it."));
  writer.Text("\n\n");
  if (mode == 0) writer.SetOption("TableBorder", "0");
  writer.SetOption("CellWidths", "200 200");
  writer.BeginTable(2);
  Row(writer, "Luminance:", ZtEvalNumber("%5.1f Cd/m2", black[1]));
  Row(writer, "Chromaticity:", ZtEvalNumber("%5.1f Chroma (Lab)", blackLCh[1]));
  writer.EndTable();
  writer.Text("\n\n");
  writer.RestoreState();
}
