/*
 * Measures how much of a reference colour space the display can hold, by walking from a neutral
 * start towards the space's corner colours and testing which points survive the trip to the
 * display and back. Run does this for three RGB spaces and for a print reference, and stores each
 * share, 0 to 1, in the manager. The RGB spaces come from formulas in ZtStandardRGBTrafo, while
 * the print reference is read from a file and turned into an interpolation model. The reading
 * helpers also serve the soft-proof test.
 */
#include "ZtEval/ZtDeviceTestGamutVolume.h"

#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtCurves/ZtGeneralInterpolation.h"
#include "ZtCurves/ZtInterpolationPointSet.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtModels/ZtColorInterpolationTrafo.h"
#include "ZtModels/ZtStandardRGBTrafo.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// The reference model's interpolation and neighbour search.
constexpr double kInterpolationLimit = 0.001;
constexpr int kInterpolationIterations = 100;
constexpr double kSectorMargin = 0.1;
// Steps of a walk: per cent of the way from the centre out.
constexpr int kSteps = 100;

// Indices of the colour spaces as ZtStandardRGBTrafo takes them, in its constructor and in Init.
constexpr int kSRGB = 3;
constexpr int kAdobeRGB = 2;
constexpr int kECIRGBv1 = 1;
constexpr int kECIRGBv2 = 4;

ZtVector ToLab(const ZtVector& colour) {
  return ZtCIEConversion(ZtSpace::Lab, colour);
}

// A CIE colour sent to the display and back, as Lab. The CIE-to-device
// transform takes the colour in the space it declares.
ZtVector RoundTrip(ZtTrafo* cie2dev, ZtTrafo* dev2cie, const ZtVector& lab) {
  const unsigned long pcs = cie2dev->GetSrcType();
  // The device values are passed on as the transform gives them. A colour outside the display's
  // range is noticed because the values lead back to a different colour.
  const ZtVector device = cie2dev->Transform(pcs ? ZtCIEConversion(pcs, lab) : lab);
  return ToLab(dev2cie->Transform(device));
}

// The largest per cent of the way from `from` to `to` (Lab) whose colour
// survives the round trip within the tolerance; 0 when not even `from` does.
template <class ColourAt>
int WalkOut(ZtTrafo* cie2dev, ZtTrafo* dev2cie, double tolerance, ColourAt colourAt) {
  const ZtColorDifference difference(kZtDeltaE76);
  // The search runs from the outside in and stops at the first hit. A gap closer to the start is
  // therefore not noticed, and a colour reachable all the way costs a single round trip.
  for (int step = kSteps; step >= 0; --step) {
    const ZtVector lab = colourAt(step / static_cast<double>(kSteps));
    if (difference.Delta(lab, RoundTrip(cie2dev, dev2cie, lab)) <= tolerance) return step;
  }
  return 0;
}

void RequireTransforms(ZtTrafo* a, ZtTrafo* b, ZtTrafo* c) {
  if (!a || !b || !c) ZT_THROW(ZtErr::ArgErr);
}

}  // namespace

void ZtDeviceTestGamutVolume::Run(ZtDeviceTestMgr& mgr, ZtDocWriter&, int) {
  // Set before CalcISOVolume, which reads it. A missing transform makes the first CalcCubeVolume
  // throw, before any volume is stored.
  mReferenceFile = mgr.GetOption("ISOGamutReference", "ISO-Reference.txt");
  ZtTrafo* cie2dev = mgr.GetCIE2DevTrafo();
  ZtTrafo* dev2cie = mgr.GetDev2CIETrafo();
  ZtStandardRGBTrafo model(ZtSpace::RGB, ZtSpace::XYZ, kSRGB);
  const struct {
    int index;
    const char* key;
  } targets[] = {
      {kSRGB, "sRGBGamutVolume"},
      {kAdobeRGB, "AdobeRGBGamutVolume"},
      {mgr.GetTAVECVersion() >= 3 ? kECIRGBv2 : kECIRGBv1, "ECIRGBGamutVolume"},
  };
  for (const auto& target : targets) {
    // One model serves the three spaces in turn, so each volume must be calculated before the next
    // Init.
    model.Init(target.index);
    mgr.SetValue(target.key, CalcCubeVolume(&model, cie2dev, dev2cie, kTolerance));
  }
  mgr.SetValue("ISOGamutVolume", CalcISOVolume(cie2dev, dev2cie, kTolerance));
}

double ZtDeviceTestGamutVolume::CalcCubeVolume(ZtTrafo* model, ZtTrafo* cie2dev, ZtTrafo* dev2cie,
                                               double tolerance) {
  RequireTransforms(model, cie2dev, dev2cie);
  const unsigned long type = model->GetSrcType();
  // The walk starts halfway between the space's black and white in Lab, and runs in a straight Lab
  // line to each of six corners.
  const ZtVector centre =
      (ToLab(model->Transform(GetBlack(type))) + ToLab(model->Transform(GetWhite(type)))) * 0.5;
  const ZtVector corners[] = {CyanRGB(), MagentaRGB(), YellowRGB(), RedRGB(), GreenRGB(), BlueRGB()};
  int score = 0;
  for (const ZtVector& corner : corners) {
    const ZtVector target = ToLab(model->Transform(ZtColorConversion(type, corner)));
    score += WalkOut(cie2dev, dev2cie, tolerance, [&](double share) {
      ZtVector lab = centre + (target - centre) * share;
      // The conversion in RoundTrip is told only the target space, so the blended vector has to
      // say that it is Lab.
      lab.SetType(ZtSpace::Lab);
      return lab;
    });
  }
  // Five corners reached fully and one to 70 per cent score 570 of 600, which gives 0.95.
  return score / (6.0 * kSteps);
}

double ZtDeviceTestGamutVolume::CalcPrimaryVolume(ZtTrafo* reference, ZtTrafo* cie2dev, ZtTrafo* dev2cie,
                                                  double tolerance) {
  RequireTransforms(reference, cie2dev, dev2cie);
  const unsigned long type = reference->GetSrcType();
  const ZtVector white = GetWhite(type);
  int score = 0;
  for (int i = 0; i < 3; ++i) {
    const ZtVector primary = GetPrimaryColor(type, i);
    score += WalkOut(cie2dev, dev2cie, tolerance, [&](double share) {
      // Here the blend is made in device values, from the white to the primary, and the model
      // turns each step into Lab. The path therefore follows the reference's own tints and need
      // not be straight in Lab.
      ZtVector device = white + (primary - white) * share;
      device.SetType(type);
      return ToLab(reference->Transform(device));
    });
  }
  // Walks of 100, 90 and 80 steps give 270 of 300, a volume of 0.9.
  return score / (3.0 * kSteps);
}

double ZtDeviceTestGamutVolume::CalcISOVolume(ZtTrafo* cie2dev, ZtTrafo* dev2cie, double tolerance) {
  const ZtFileSpec file =
      FindReference(mReferenceFile.isEmpty() ? ZtString("ISO-Reference.txt") : mReferenceFile);
  // Checked before reading, so that a missing file is reported with its full path.
  RequireReference(file);
  ZtMatrix device, cie;
  ReadReference(file, kDeviceData, device, cie);
  ZtSmartPtr<ZtTrafo> reference;
  reference.Set(NewReferenceModel(device, cie), true);
  return CalcPrimaryVolume(reference, cie2dev, dev2cie, tolerance);
}

ZtFileSpec ZtDeviceTestGamutVolume::FindReference(const ZtString& name) {
  ZtFileSpec file;
  if (ZtFileSpec::IsAbsolute(name)) {
    file.SetFullName(name);
  } else {
    // Shipped data comes from the resources folder only: a file of the same
    // name in the working folder must not replace it.
    file.SetPath(kZtFolderResources);
    file.SetLegalName(name);
  }
  return file;
}

void ZtDeviceTestGamutVolume::RequireReference(const ZtFileSpec& file) {
  if (!ZtSystem::FileExists(file)) {
    ZT_THROW_MSG(ZtErr::FileNotOpen,
                 ZtFormat("Could not open reference file! %s", file.GetFullName().c_str()).c_str());
  }
}

void ZtDeviceTestGamutVolume::ReadReference(const ZtFileSpec& file, unsigned long deviceSelector,
                                            ZtMatrix& device, ZtMatrix& cie) {
  ZtString text;
  {
    // The inner block ends the file's life before the text is parsed, so an error in the format
    // does not leave it open.
    ZtFile in(file, kZtReadAccess);
    text = in.ReadString();
    in.Close();
  }
  ReadReferenceText(text, deviceSelector, device, cie);
}

void ZtDeviceTestGamutVolume::ReadReferenceText(ZtString text, unsigned long deviceSelector, ZtMatrix& device,
                                                ZtMatrix& cie) {
  // Shipped references may be scrambled; a plain text is kept as it is.
  ZtEncryption::AutoDecrypt(text);
  // The same text is parsed twice, once for each set of values. It was passed by value, so
  // unscrambling it leaves the caller's string as it was.
  IT8Format2MatrixReader(cie, kCIEData, nullptr).ReadFromString(text);
  IT8Format2MatrixReader(device, deviceSelector, nullptr).ReadFromString(text);
  // The model pairs the two sets patch by patch.
  if (device.Width() == 0 || device.Width() != cie.Width() || !ZtColorType::IsDeviceSpace(device.GetType()) ||
      !ZtColorType::IsCIESpace(cie.GetType())) {
    ZT_THROW_DETAIL(ZtErr::FormatErr, "a reference needs device and CIE values of the same patches");
  }
}

ZtTrafo* ZtDeviceTestGamutVolume::NewReferenceModel(const ZtMatrix& device, const ZtMatrix& cie) {
  // Column i of device and column i of cie must describe the same patch, as ReadReferenceText
  // checks by their number. The caller takes over the model that comes back.
  return ZtNewPointSetModel(new ZtGeneralInterpolation(kInterpolationLimit, kInterpolationIterations),
                            kSectorMargin, device, cie);
}
