/*
 * Takes the primaries and a ring of saturated hues from the display's profile, keeps them as
 * members and sends them to the GUI as formatted text. Activate runs CalcGamut before UpdateUI, so
 * the text is built from fresh values. MCGamutCurvesPict adds the card's curves by overriding
 * UpdateUI, which the inherited Activate reaches through the virtual call.
 */
#include "MCLib/MCGamutPict.h"

#include <memory>
#include <string>

#include "MCLib/MCGuide.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtObjectDeleter.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace {

constexpr int kCurveValues = 52;

}  // namespace

MCGamutPict::MCGamutPict(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {
  // Until a profile has been read, all three primaries stand at the chromaticity of D50, which
  // gives UpdateUI components to index.
  const ZtVector d50 = ZtCIEConversion(ZtSpace::Yxy, D50XYZ());
  mRed = d50;
  mGreen = d50;
  mBlue = d50;
}

void MCGamutPict::Activate() {
  MCGuidePanel::Activate();
  CalcGamut();
  UpdateUI();
}

void MCGamutPict::CalcGamut() {
  const long index = mGuide.GetCalibrator().GetMonitorIndex();
  const std::unique_ptr<ZtICCProfileMntr, ZtObjectDeleter> profile(new ZtICCProfileMntr());
  profile->ReadFile(ZtMonitorMgr::GetIndexedMonitorProfile(index), ZtICCProfileBasic::kReadAll);
  const std::unique_ptr<ZtTrafo, ZtObjectDeleter> toPCS(
      profile->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled));
  // Everything is computed before the page's values change, so that an
  // error keeps the previous picture whole.
  const ZtVector red = ZtCIEConversion(ZtSpace::Yxy, toPCS->Transform(RedRGB()));
  const ZtVector green = ZtCIEConversion(ZtSpace::Yxy, toPCS->Transform(GreenRGB()));
  const ZtVector blue = ZtCIEConversion(ZtSpace::Yxy, toPCS->Transform(BlueRGB()));
  const ZtVector white = ZtCIEConversion(ZtSpace::XYZ, toPCS->Transform(WhiteRGB()));
  ZtCIETrafo lab(ZtSpace::XYZ, ZtSpace::Lab);
  // Lab is taken relative to the white this profile yields, so the display's own white lands at a*
  // = b* = 0.
  lab.SetRefXYZ(white, true);
  ZtVector ring(2 * kHues);
  for (int k = 0; k < kHues; ++k) {
    // Integer steps: 0, 21, 42 ... 338, 360; the first and the last hue are
    // the same colour, which closes the ring.
    const int hue = 360 * k / (kHues - 1);
    const ZtVector rgb = ZtColorTrafo::HLS2RGB(ZtVector(3, ZtSpace::HLS, hue, 50.0, 100.0));
    const ZtVector xyz = ZtCIEConversion(ZtSpace::XYZ, toPCS->Transform(rgb));
    const ZtVector c = lab.Convert(ZtSpace::Lab, xyz);
    // The lightness c[0] is dropped; hue k takes the places 2k and 2k + 1.
    ring[2 * k] = c[1];
    ring[2 * k + 1] = c[2];
  }
  mRed = red;
  mGreen = green;
  mBlue = blue;
  mHueRing = ring;
}

void MCGamutPict::UpdateUI() {
  // In Yxy the components 1 and 2 are x and y, and component 0, the luminance, is not sent. An x
  // of 0.64 is written as " 640".
  SendToGUI(MCSetGamut, 0,
            ZtString(ZtFormat("%4.0f %4.0f %4.0f %4.0f %4.0f %4.0f Untitled", mRed[1] * 1000, mRed[2] * 1000,
                              mGreen[1] * 1000, mGreen[2] * 1000, mBlue[1] * 1000, mBlue[2] * 1000)
                         .c_str()));
  std::string ring;
  for (int i = 0; i < mHueRing.GetDim(); ++i) ring += ZtFormat("%4.0f ", mHueRing[i]);
  SendToGUI(MCSetGamutabCurve, 0, ZtString(ring.c_str()));
}

void MCGamutCurvesPict::UpdateUI() {
  MCGamutPict::UpdateUI();
  UpdateUICurves();
}

void MCGamutCurvesPict::UpdateUICurves() {
  if (mGuide.GetGuideType() != MCGuideFendral) return;
  const ZtGamma* table = mGuide.GetCalibrator().GetGammaTable();
  if (!table) return;
  // The table as last read; it is not read from the display again here.
  for (int c = 0; c < 3; ++c) {
    ZtVector curve;
    table->GetCurve(c, curve);
    // The table is brought to 52 values, whatever its own length, to keep each message short and
    // of one size.
    const ZtVector values = curve.Resample(kCurveValues);
    std::string text;
    for (int i = 0; i < values.GetDim(); ++i) text += ZtFormat("%4.3f ", values[i]);
    SendToGUI(MCSetCurve, c, ZtString(text.c_str()));
  }
}
