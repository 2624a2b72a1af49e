/*
 * Turns the gamut shares in the test manager's value store into a report section and, in the
 * detailed form, draws the gamuts as outlines in one a*b* plane. Run writes the table and calls
 * DrawGamutVolume, which opens the graphic, lets Draw_abPlane paint the ground and then calls
 * Draw_abCurve for one transform after another. Plane and curves must agree on the geometry: both
 * take the same size and put the neutral axis at size / 2. The drawing colour is writer state, set
 * before a curve and still in force for its legend name.
 */
#include "ZtEval/ZtDeviceReportGamutVolume.h"

#include <memory>

#include "ZtAppClasses/ZtLanguage.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtCurves/ZtSpline.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtEval/ZtDeviceTestGamutVolume.h"
#include "ZtEval/ZtDeviceTestReport.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtModels/ZtStandardRGBTrafo.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr int kPlaneSize = 256;
constexpr int kHueSteps = 23;
constexpr int kSpokeSteps = 10;
constexpr int kSRGB = 3;
constexpr int kAdobeRGB = 2;

int Percent(double share) {
  return static_cast<int>(share * 100 + 0.5);
}

ZtString PercentText(int percent) {
  return ZtString(ZtFormat("%d", percent).c_str());
}

// An outline's colour from the string tables, so that a table can change it.
void SetOutlineColor(ZtDocWriter& writer, const char* key, const char* defaultColor) {
  writer.SetOption("Color", ZtLanguage::Instance()->GetString(key, defaultColor, false));
}

ZtString ReferenceName(ZtDeviceTestMgr& mgr) {
  return mgr.GetOption("CustomGamutReference", "Standard");
}

// The hue circle through the RGB corners, magenta to magenta.
ZtLinearSpline HueRing() {
  const ZtVector corners[] = {MagentaRGB(), RedRGB(),  YellowRGB(), GreenRGB(),
                              CyanRGB(),    BlueRGB(), MagentaRGB()};
  // One corner per column. Magenta stands at both ends, so positions 0 and 1 are the same colour
  // and a ring drawn over the whole range closes.
  ZtMatrix points(3, 7, ZtSpace::RGB);
  for (int i = 0; i < 7; ++i) points.SetColVector(i, corners[i]);
  return ZtLinearSpline(points);
}

}  // namespace

void ZtDeviceReportGamutVolume::Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) {
  const bool tavec3 = mgr.GetTAVECVersion() >= 3;
  const int iso = Percent(mgr.GetValue("ISOGamutVolume", 0.0));
  const int srgb = Percent(mgr.GetValue("sRGBGamutVolume", 0.0));
  const int adobe = Percent(mgr.GetValue("AdobeRGBGamutVolume", 0.0));
  const int eci = Percent(mgr.GetValue("ECIRGBGamutVolume", 0.0));

  writer.SaveState();
  if (tavec3) {
    writer.NewPage(311);
  } else if (mode == 1) {
    writer.NewPage(198);
  }
  writer.Section(ZtEvalText("Gamut Volume"), true);
  writer.Text("\n");
  // The volumes judge no grade: what they decide is said where it is.
  writer.Text(
      ZtEvalText("These volumes do not count for the verdict: they decide which color spaces and print "
                 "conditions a display that passes is fit for (the summary's Gamut Volume table)."));
  writer.Text("\n\n");
  if (mode == 0) writer.SetOption("TableBorder", "0");
  writer.SetOption("CellWidths", "250 100");
  writer.BeginTable(2);
  // The unit stands in the header: the cells hold the figures.
  ZtEvalHeaderCell(writer, ZtEvalText("Color space"));
  ZtEvalHeaderCell(writer, ZtEvalText("Gamut volume (%)"));
  writer.TableCell(tavec3 ? ZtFileSpec(ReferenceName(mgr)).GetBaseName() : ZtEvalText("Gamut Volume (ISO)"));
  // The limit is tested on the rounded percent, not on the share: 0.896 shows as 90 and passes,
  // 0.894 shows as 89 and does not. The other three volumes get plain cells without a verdict.
  ZtEvalVerdictCell(writer, PercentText(iso), mgr.GetOKColor(iso > 89));
  writer.TableCell(ZtEvalText("sRGB"));
  writer.TableCell(PercentText(srgb));
  writer.TableCell(ZtEvalText("AdobeRGB"));
  writer.TableCell(PercentText(adobe));
  writer.TableCell(ZtEvalText(tavec3 ? "ECI-RGB v2.0" : "ECI-RGB v1.0"));
  writer.TableCell(PercentText(eci));
  writer.EndTable();
  if (mode == 1 && tavec3) {
    if (ZtEvalShowsCharts(writer)) {
      DrawGamutVolume(mgr, writer);
    } else {
      writer.Text("\n");
      ZtEvalChartNote(writer, "the gamuts in the a*b* plane");
    }
  }
  writer.Text("\n");
  writer.RestoreState();
}

void ZtDeviceReportGamutVolume::DrawGamutVolume(ZtDeviceTestMgr& mgr, ZtDocWriter& writer) {
  ZtTrafo* dev2cie = mgr.GetDev2CIETrafo();
  ZtStandardRGBTrafo model(ZtSpace::RGB, ZtSpace::XYZ, kSRGB);
  const ZtFileSpec reference = ZtDeviceTestGamutVolume::FindReference(ReferenceName(mgr));

  writer.Text("\n\n");
  ZtEvalBeginChart(writer,
                   ZtEvalText("Chart of the gamuts in the a*b* plane: the outlines of the monitor's gamut, "
                              "sRGB, AdobeRGB and the print reference"),
                   kPlaneSize, kPlaneSize, -2, -4);
  Draw_abPlane(writer, kPlaneSize);
  if (ZtSystem::FileExists(reference)) {
    ZtMatrix device, cie;
    ZtDeviceTestGamutVolume::ReadReference(reference, ZtDeviceTestGamutVolume::kDeviceData, device, cie);
    ZtSmartPtr<ZtTrafo> outline;
    outline.Set(ZtDeviceTestGamutVolume::NewReferenceModel(device, cie), true);
    SetOutlineColor(writer, "ReferenceGamutColor", "RGB 128 0 0");
    Draw_abCurve(writer, kPlaneSize, *outline, 1, false);
    // Legend names stand at x = 266, right of the 256 points of the plane, 15 points apart from 10
    // to 55. Their places are fixed, so a skipped outline leaves a gap.
    writer.DrawText(reference.GetBaseName(), 266, 25);
  }
  // One model object serves two outlines: Init switches it to the next colour space, so it must
  // come before the curve that is to show that space.
  model.Init(kSRGB);
  SetOutlineColor(writer, "sRGBGamutColor", "RGB 0 0 128");
  Draw_abCurve(writer, kPlaneSize, model, 1, false);
  writer.DrawText("sRGB", 266, 40);
  model.Init(kAdobeRGB);
  SetOutlineColor(writer, "AdobeRGBGamutColor", "RGB 0 128 0");
  Draw_abCurve(writer, kPlaneSize, model, 1, false);
  writer.DrawText("AdobeRGB", 266, 55);
  if (dev2cie) {
    SetOutlineColor(writer, "MonitorProfileGamutColor", "RGB 255 0 255");
    Draw_abCurve(writer, kPlaneSize, *dev2cie, 1, false);
    writer.DrawText("Monitor", 266, 10);
  }
  writer.EndGraphic(2);
  writer.Text("\n");
}

namespace {

// The background picture, if it is there and can be read (a program without
// the JPEG module cannot): a page without it is drawn on a plain gray, so a
// picture that cannot be placed is left out as a missing one is.
bool PlacePicture(ZtDocWriter& writer, const ZtFileSpec& picture) {
  if (!ZtSystem::FileExists(picture)) return false;
  // The vertical position is put back on both ways out, so the frame and curves that follow start
  // from the same place whether the picture was placed or not.
  const double y = writer.GetY();
  try {
    ZtErrorLogPause quiet;
    writer.ImageFile(picture, -1, -1, -1, -1, ZtString());
  } catch (const ZtError&) {
    writer.SetY(y);
    return false;
  }
  writer.SetY(y);
  return true;
}

}  // namespace

void ZtDeviceReportGamutVolume::Draw_abPlane(ZtDocWriter& writer, int size) {
  const ZtFileSpec picture = ZtDeviceTestGamutVolume::FindReference("ab256x256.jpg");
  // With the picture s becomes 257 and the frame's far edge L is 256; on plain gray they are 256
  // and 255. The axes stay put: s / 2 is an integer division and gives 128 for both, the centre
  // that Draw_abCurve uses too.
  int s = size;
  if (PlacePicture(writer, picture)) {
    s = size + 1;
  } else {
    writer.SetOption("Color", "RGB 242 242 242");
    writer.FillRect(0, 0, size - 1, size - 1);
  }
  writer.SetOption("LineWidth", "0.5");
  writer.SetOption("Color", "RGB 0 0 0");
  const double L = s - 1;
  const double h = s / 2;
  writer.DrawRect(0, 0, L, L);
  writer.Move(h, 0);
  writer.Line(h, L);
  writer.Move(0, h);
  writer.Line(L, h);

  // Lines across the whole plane at +-d from the axes, both ways.
  auto grid = [&](double d) {
    for (const double at : {h + d, h - d}) {
      writer.Move(at, 0);
      writer.Line(at, L);
      writer.Move(0, at);
      writer.Line(L, at);
    }
  };
  writer.SetOption("Color", "RGB 64 64 64");
  // 100 units in points: 100 on the gray ground, 100.4 over the picture. The labels below use this
  // d, so they must be written before it changes to the distance of the 50 lines, which carry no
  // labels.
  double d = L * 100 / 255.0;
  grid(d);
  writer.DrawText("a", s - 10, h - 10);
  writer.DrawText("100", h + d, h + 3);
  writer.DrawText("-100", h - d, h + 3);
  writer.DrawText("b", h + 2, s - 10);
  writer.DrawText("100", h + 3, h + 3 + d);
  writer.DrawText("-100", h + 3, h + 3 - d);
  writer.SetOption("Color", "RGB 128 128 128");
  d = L * 50 / 255.0;
  grid(d);
}

void ZtDeviceReportGamutVolume::Draw_abCurve(ZtDocWriter& writer, int size, ZtTrafo& trafo, int rings,
                                             bool spokes) {
  const unsigned long type = trafo.GetSrcType();
  ZtLinearSpline ring = HueRing();
  const double h = size / 2;
  // The transform takes the colour in the space it declares; intensity 0
  // is its white for inks, its black for RGB.
  auto point = [&](double position, double intensity, bool first) {
    const ZtVector rgb = ring.Interpolate(position);
    ZtVector colour = type ? ZtColorConversion(type, rgb) : rgb;
    // The scaling comes after the conversion, so it works on the transform's own channels. The
    // type is noted before it and set again after it, so that Transform gets a typed colour
    // whatever the product carries.
    const unsigned long colourType = colour.GetType();
    colour = colour * intensity;
    colour.SetType(colourType);
    const ZtVector lab = ZtCIEConversion(ZtSpace::Lab, trafo.Transform(colour));
    // Index 1 is a*, index 2 is b*; lightness plays no part. With size 256, a* = 50 and b* = -50
    // land at x = 178 and y = 78.
    const double x = size * lab[1] / 256 + h, y = size * lab[2] / 256 + h;
    if (first) {
      writer.Move(x, y);
    } else {
      writer.Line(x, y);
    }
  };
  // r starts at 1 because intensity 0 would shrink the ring to one point. i runs from 0 to 23
  // inclusive, 24 points of which the last repeats the first and closes the ring. With rings = 1
  // just the full-intensity outline is drawn.
  for (int r = 1; r <= rings; ++r) {
    for (int i = 0; i <= kHueSteps; ++i)
      point(i / static_cast<double>(kHueSteps), r / static_cast<double>(rings), i == 0);
  }
  if (spokes) {
    for (int j = 0; j <= kHueSteps; ++j) {
      for (int i = 0; i <= kSpokeSteps; ++i)
        point(j / static_cast<double>(kHueSteps), i / static_cast<double>(kSpokeSteps), i == 0);
    }
  }
  // A white cross of one point marks the centre.
  const ZtString color = writer.GetOption("Color", ZtString());
  writer.SetOption("Color", "RGB 255 255 255");
  writer.Move(h - 0.5, h);
  writer.Line(h + 0.5, h);
  writer.Move(h, h + 0.5);
  writer.Line(h, h - 0.5);
  writer.SetOption("Color", color);
}
