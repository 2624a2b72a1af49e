/*
 * Turns numbered profile slots and a sampled image into the text messages from which the GUI draws
 * its gamut pictures. DoMessage changes a slot, the lightness or the image and then sends the
 * affected pictures again. For each slot SetProfile builds the profile's own transform and a chain
 * leading from a sampling space to a CIE space. The hull computed from that chain serves the a*b*
 * outlines and the volume comparison, while the 3-D picture samples the chain itself, face by
 * face. SetProfile may also drop slots from the end, so slot counts and references must be taken
 * afresh after calling it. Image samples stay in their own colour space and are converted to Lab
 * on each request, because the conversion can depend on the slot.
 */
#include "MCLib/ZtGamutView.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>

#include "MCLib/ZtPixMapToMatrix.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtColorSeparation.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtRealColorTrafo.h"
#include "ZtModels/ZtStandardRGBTrafo.h"
#include "ZtModels/ZtXYZTrafoBase.h"
#include "ZtPixMap/ZtPixMap.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtObjectMgr.h"

namespace {

// Points along each edge of a face: 9 points give 8 x 8 = 64 cells per face, or 384 cells for the
// six faces. The script grows with the square of this number.
constexpr int kFaceGrid = 9;
constexpr int kMaxSamplesPerAxis = 64;
// Model numbers for ZtStandardRGBTrafo. The first serves RGB images for which no profile applies,
// the second the sampling of devices with more than four channels.
constexpr int kAdobeRGBModel = 2;
constexpr int kDisplayRGBModel = 5;
// Half width, in L*, of the slice of image colours shown with an outline: at lightness 50, samples
// from 48 to 52 are drawn.
constexpr double kImageBand = 2.0;
// Tab-separated request text for AskFile: a title, a file name, then filter names and patterns in
// pairs split by "|".
constexpr const char* kProfileDialog = "Select File\tUntitled.icc\tICC Files (*.icc)|*.icc";
constexpr const char* kImageDialog =
    "Select File\tUntitled.tif\tTIFF Files (*.tif)|*.tif|JPEG Files (*.jpg)|*.jpg";
constexpr const char* k3DHeader = "z 20\nr -100 -100 0 100 100 100\n";

// Lets std::unique_ptr end its hold on a library object through Delete() instead of the delete
// operator.
struct ObjectRelease {
  void operator()(ZtObject* o) const {
    if (o) o->Delete();
  }
};

// The arguments are doubles in all three overloads, so the format needs %f conversions even for
// whole numbers; an int such as the opacity is printed with "%.0f". Text too long for the buffer
// is cut, not written past its end.
ZtString Format(const char* format, double a) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a);
  return ZtString(buffer);
}

ZtString Format(const char* format, double a, double b) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return ZtString(buffer);
}

ZtString Format(const char* format, double a, double b, double c) {
  char buffer[192];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return ZtString(buffer);
}

bool FileExists(const ZtFileSpec& file) {
  return file.IsFile() && ZtSystem::FileExists(file);
}

// a*, b*, L* of column i of a Lab matrix: the drawing side's axis order.
ZtString Point3(const char* prefix, const ZtMatrix& lab, int i) {
  return ZtString(prefix) + Format("%f %f %f\n", lab(1, i), lab(2, i), lab(0, i));
}

// The chain for the sampling space: the device part in front of the profile
// transform, adopted by the chain; the profile transform itself is shared.
void CompleteChain(ZtTrafoList& chain, ZtTrafo* profile) {
  // A profile that already starts in a CIE space needs no device part and is sampled directly in
  // that space.
  const unsigned long srcType = profile->GetSrcType();
  if (ZtColorType::IsCIESpace(srcType)) {
    chain.AddBack(profile, false);
    return;
  }
  // An empty chain means that the caller supplied no device part, so one starting in RGB is built
  // here. Up to three channels take a plain conversion; four go through CMY and a separation that
  // adds the black channel. A chain filled in advance, as for devices with more than four
  // channels, only gets the profile appended.
  if (chain.Size() == 0) {
    if (profile->GetSrcDim() < 4) {
      chain.AddBack(new ZtDefaultColorTrafo(ZtSpace::RGB, srcType), true);
    } else {
      chain.AddBack(new ZtDefaultColorTrafo(ZtSpace::RGB, ZtSpace::CMY), true);
      chain.AddBack(new ZtGCRSeparation(ZtVector(), 2.0, 0.0, 100.0, 400.0), true);
      chain.AddBack(new ZtDefaultColorTrafo(0, srcType), true);
    }
  }
  chain.AddBack(profile, false);
  chain.AddBack(new ZtRealColorTrafo(), true);
}

}  // namespace

// --- Slots -------------------------------------------------------------------------------------

ZtGamutView::ZtGamutView() : ZtCommObject(0, true) {
  // The object's own address serves as its reference ID, which is unique while the object lives.
  // The messages to the panel carry it as their target.
  SetRefID(reinterpret_cast<long>(this));
}

ZtGamutView::~ZtGamutView() = default;

// Loads in three stages: choose the slot, build transform, chain and hull in local variables, then
// store them all in the slot. A file that is missing or unsuitable leaves the locals empty, and
// storing them clears the slot.
int ZtGamutView::SetProfile(int slot, const ZtFileSpec& file, bool force) {
  const bool lastFilter = file.GetFullName() == kLastFilter;
  // The shared transform can change while its name stays the same, so the shortcut for an
  // unchanged file must not apply to it.
  if (lastFilter) force = true;
  if (slot < 0) {
    slot = mSlots.GetCount();
    // The first slot that has no existing file, or already holds this one, is taken; otherwise a
    // new slot is appended. With slots A, empty, B and a new file C, the result is slot 1.
    for (int i = 0; i < mSlots.GetCount(); ++i) {
      if (!FileExists(mSlots[i].file) || mSlots[i].file == file) {
        slot = i;
        break;
      }
    }
  }
  // Nothing is reloaded here, and the return value is the slot itself, not the index of the last
  // slot as at the end of the method.
  if (!force && slot < mSlots.GetCount() && mSlots[slot].file == file) return slot;
  if (slot >= mSlots.GetCount()) {
    // A new slot starts with the rendering intent of slot 0. The intent must be in place before
    // the load, since the transforms below are built for it.
    mSlots.ReSize(slot + 1);
    if (slot > 0) mSlots[slot].rendering = mSlots[0].rendering;
  }
  const int rendering = mSlots[slot].rendering;

  ZtSmartPtr<ZtTrafo> profileTrafo;
  std::unique_ptr<ZtTrafoList, ObjectRelease> chain;
  if (lastFilter) {
    // The transform is looked up by name and shared, not adopted. It is used only with at least
    // two input channels and a CIE result; otherwise the slot ends up empty.
    ZtTrafo* shared = ZtCastTo<ZtTrafo>(ZtObjectMgr::Instance()->GetObject(kLastFilter, ZtString()));
    if (shared && shared->GetSrcDim() >= 2 && ZtColorType::IsCIESpace(shared->GetDstType(0))) {
      profileTrafo = shared;
    }
  } else if (FileExists(file)) {
    std::unique_ptr<ZtICCProfile, ObjectRelease> profile(new ZtICCProfile());
    profile->ReadFile(file, ZtICCProfileBasic::kReadAll);
    const unsigned long dcs = profile->GetDCS();
    // Single-channel profiles span no volume, device links have no CIE connection space and named
    // colour profiles ("nmcl") hold a list of colours, so none of them gets a hull.
    const bool suitable = ZtColorType::GetDim(dcs) >= 2 && ZtColorType::IsCIESpace(profile->GetPCS()) &&
                          profile->GetDeviceClass() != ZtSig("nmcl");
    if (suitable) {
      profileTrafo.Set(profile->GetDCS2PCSTrafo(rendering, ZtICCProfile::kUnsampled), true);
      if (ZtColorType::GetDim(dcs) > 4) {
        // Many-channel devices are sampled through a display RGB and the
        // profile's own inverse instead of a separation.
        chain.reset(new ZtTrafoList());
        chain->AddBack(new ZtStandardRGBTrafo(ZtSpace::RGB, ZtSpace::Lab, kDisplayRGBModel), true);
        ZtTrafo* toDevice = profile->GetPCS2DCSTrafo(rendering);
        // The inverse may expect a connection space other than Lab, such as XYZ. The display RGB
        // step delivers Lab, so a conversion is put between the two.
        if (toDevice->GetSrcType() != ZtSpace::Lab && ZtColorType::IsColorSpace(toDevice->GetSrcType())) {
          chain->AddBack(new ZtDefaultColorTrafo(ZtSpace::Lab, toDevice->GetSrcType()), true);
        }
        chain->AddBack(toDevice, true);
      }
    }
  }

  ZtSmartPtr<ZtGamut> gamut;
  // CompleteChain appends the profile to whatever device part exists, so it must run before the
  // hull is computed from the chain.
  if (profileTrafo) {
    if (!chain) chain.reset(new ZtTrafoList());
    CompleteChain(*chain, profileTrafo);
    gamut.Set(new ZtGamut(), true);
    gamut->CalcGamutPoints(chain.get(), 0);
  } else {
    chain.reset();
  }

  // The slot's colour is read from mSlotColors below, so the default has to exist by then. This
  // call resizes only the colour array and leaves mSlots alone.
  UpdateGamutColor(slot);
  // This reference is valid only until the trimming loop below, which may remove the very slot it
  // names.
  ZtGamutInfo& info = mSlots[slot];
  info.profileTrafo = profileTrafo;
  info.chain = chain.get();
  info.gamut = gamut;
  info.name = lastFilter ? ZtString(kLastFilter) : file.GetName();
  info.colour = mSlotColors[slot];
  info.file = file;

  while (mSlots.GetCount() > 0 && !mSlots[mSlots.GetCount() - 1].chain) mSlots.Remove(mSlots.GetCount() - 1);
  // Only empty slots at the end are removed; empty ones in the middle stay, so the numbers of the
  // others do not shift. If a load into slot 2 fails while slot 1 is loaded, slot 2 goes and the
  // result is 1.
  return mSlots.GetCount() - 1;
}

void ZtGamutView::UpdateGamutColor(int slot) {
  // An existing entry is kept, so a colour set by the user survives loading another profile into
  // the slot.
  if (slot < mSlotColors.GetCount()) return;
  // Hues 160 degrees apart, slot 1 red; the remainder keeps the dividend's
  // sign, so slot 0 lies at -160.
  const int hue = ((slot - 1) * 160) % 360;
  ZtVector rgb = ZtColorTrafo::HLS2RGB(ZtVector(3, ZtSpace::HLS, hue, 50.0, 100.0));
  // Scales the components to a common sum of 255, so that mixed hues are not brighter than pure
  // ones: (255, 255, 0) becomes (127.5, 127.5, 0), while (255, 0, 0) stays as it is. The test
  // avoids a division by zero for black.
  const double sum = rgb.Sum();
  if (sum > 0) rgb = rgb * (255.0 / sum);
  rgb.SetType(ZtSpace::RGB);
  mSlotColors.ReSize(slot + 1);
  mSlotColors[slot] = rgb;
}

// Slots without an existing file, or already using this intent, are skipped and keep the intent
// they have.
void ZtGamutView::SetRendering(int slot, int intent) {
  if (slot >= mSlots.GetCount()) {
    mSlots.ReSize(slot + 1);
    if (slot > 0) mSlots[slot].rendering = mSlots[0].rendering;
  }
  const int first = slot < 0 ? 0 : slot;
  const int last = slot < 0 ? mSlots.GetCount() - 1 : slot;
  // The count is tested again on each pass because SetProfile can remove slots from the end during
  // the loop.
  for (int i = first; i <= last && i < mSlots.GetCount(); ++i) {
    if (mSlots[i].rendering == intent || !FileExists(mSlots[i].file)) continue;
    mSlots[i].rendering = intent;
    // SetProfile takes the file by reference and may change or remove the slot it came from, so a
    // copy is passed. The reload must be forced, as the file itself is unchanged.
    const ZtFileSpec file = mSlots[i].file;
    SetProfile(i, file, true);
  }
}

void ZtGamutView::ActivateProfile(int slot, bool on, bool exclusive) {
  if (slot < 0 || slot >= mSlots.GetCount()) return;
  mSlots[slot].active = on;
  if (on && exclusive) {
    for (int i = 0; i < mSlots.GetCount(); ++i) {
      if (i != slot) mSlots[i].active = false;
    }
  }
}

int ZtGamutView::FirstActive(int from) const {
  for (int i = from < 0 ? 0 : from; i < mSlots.GetCount(); ++i) {
    if (mSlots[i].active) return i;
  }
  return -1;
}

// Negative indices choose the slots: the first active one is the sample, the next active one the
// reference. If there is no such reference, the slot after the sample is used, active or not: with
// slots 0 and 1 and only 0 active, 0 is compared with 1. Without two loaded gamuts the message
// still goes out, with an empty text.
void ZtGamutView::CompareProfiles(int sample, int reference) {
  const int count = mSlots.GetCount();
  if (sample < 0) {
    sample = FirstActive(0);
    if (sample < 0) sample = count;
  }
  if (reference < 0) reference = FirstActive(sample + 1);
  if (reference < 0 || reference >= count) {
    if (sample + 1 < count) reference = sample + 1;
  }
  ZtString text;
  const bool both = sample >= 0 && sample < count && reference >= 0 && reference < count;
  if (both && mSlots[sample].gamut && mSlots[reference].gamut) {
    double vR = 0, vI = 0, vU = 0;
    const double vS = mSlots[sample].gamut->GamutVolume(mSlots[reference].gamut, &vR, &vI, &vU);
    text = ZtString("Gamut Comparison (") + ZtGetRenderingName(mSlots[sample].rendering) + "):\n";
    text += ZtString("\t") + mSlots[sample].name + " (Sample)\n";
    text += ZtString("\t") + mSlots[reference].name + " (Reference)\n";
    text += "\nUnit is Lab-Volume\n";
    text += Format("Sample = %.0f (%5.1f%% of Reference)\n", vS, 100 * vS / vR);
    text += Format("Reference = %.0f (%.1f%% of Sample)\n", vR, 100 * vR / vS);
    text += Format("Intersection = %.0f (%.1f%% of Sample, %5.1f%% of Reference)\n", vI, 100 * vI / vS,
                   100 * vI / vR);
    text += Format("Union = %.0f (%.1f%% of Sample, %.1f%% of Reference)\n", vU, 100 * vU / vS, 100 * vU / vR);
    // A gamut that fills the whole union contains the other one. With sample 1000, reference 600
    // and union 1000 the ratios are 1 and 0.6, so the sample covers the reference. Both tests for
    // coinciding come first, since two nearly equal gamuts would also pass a test for covering.
    const double rS = vS / vU;
    const double rR = vR / vU;
    if (rS >= 0.9999 && rR >= 0.9999) {
      text += "\nThe Gamuts coincide.\n";
    } else if (rS >= 0.999 && rR >= 0.999) {
      text += "\nThe Gamuts roughly coincide.\n";
    } else if (rS >= 0.9999) {
      text += "\nThe Sample covers the Reference.\n";
    } else if (rR >= 0.9999) {
      text += "\nThe Reference covers the Sample.\n";
    } else if (rS >= 0.999) {
      text += "\nThe Sample roughly covers the Reference.\n";
    } else if (rR >= 0.999) {
      text += "\nThe Reference roughly covers the Sample.\n";
    } else {
      text += "\nThe Gamuts overlap.\n";
    }
  }
  CallUI(ZtMessage(ZtGamutViewCompare, GetRefID(), sample, text, reference));
}

// --- Messages ----------------------------------------------------------------------------------

void ZtGamutView::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtGraphPointSelected:
      OnPointSelected(message);
      break;
    case ZtGamutViewLightness:
      mLightness = message.GetData();
      Send2DGamut(-1);
      UpdateUI();
      break;
    case ZtGamutViewProfileSet: {
      ZtFileSpec file;
      file.SetFullName(message.GetStr());
      // The result, not the slot number in the message, goes on to the 3-D picture, because a
      // negative number asks SetProfile to choose a slot. A result of -1 makes Send3DGamut look
      // for the first active slot.
      const int result = SetProfile(static_cast<int>(message.GetData()), file, false);
      Send2DGamut(-1);
      Send3DGamut(result);
      UpdateUI();
      break;
    }
    case ZtICCProfileMgrList:
      SendProfileList(message.GetTarget());
      break;
    case ZtGamutViewProfileSelect:
      OnSelectProfile(message);
      break;
    case ZtGamutViewProfileSetRendering:
      SetRendering(static_cast<int>(message.GetData()), static_cast<int>(message.GetData2()));
      Send2DGamut(-1);
      Send3DGamut(static_cast<int>(message.GetData()));
      UpdateUI();
      break;
    case ZtGamutViewProfileLineColor:
      OnLineColor(message);
      break;
    case ZtGamutViewCompare:
      CompareProfiles(static_cast<int>(message.GetData()), static_cast<int>(message.GetData2()));
      break;
    case ZtGamutViewSampleImage:
      DoSampleImage(message);
      Send2DGamut(-1);
      Send3DGamut(static_cast<int>(message.GetData2()));
      UpdateUI();
      break;
    default:
      break;
  }
}

void ZtGamutView::OnPointSelected(const ZtMessage& message) {
  double x = 0, y = 0;
  // A text that is not two numbers is no position: nothing goes to the log.
  if (std::sscanf(message.GetStr().c_str(), "%lf %lf", &x, &y) != 2) return;
  CallUI(ZtMessage(ZtAddLog, 0, 0, Format("%.2f %.2f\n", x, y)));
}

// The collector's ID goes out with the request, and the answers are read as soon as CallUI
// returns, so the dialog must have finished by then. The first answer with positive data supplies
// the path; an empty string means that no file was chosen.
ZtString ZtGamutView::AskFile(const ZtString& request) {
  ZtMessageCollector answers;
  CallUI(ZtMessage(ZtOpenFileDialog, 0, answers.GetRefID(), request));
  for (int i = 0; i < answers.GetCount(); ++i) {
    const ZtMessage answer = answers.GetMessage(i);
    if (answer.GetData() > 0) return answer.GetStr();
  }
  return ZtString();
}

// Mode 2 only redraws the 3-D picture, and its slot may be one of Send3DGamut's negative codes.
// Modes 1 and 0 switch a slot on and off; switching on a slot past the end first asks for a file.
// If that dialog yields nothing, ActivateProfile ignores the number, which is out of range.
void ZtGamutView::OnSelectProfile(const ZtMessage& message) {
  const int slot = static_cast<int>(message.GetData());
  const long mode = message.GetData2();
  if (mode == 2) {
    Send3DGamut(slot);
    UpdateUI();
    return;
  }
  if (mode != 0 && mode != 1) return;
  if (mode == 1 && slot >= mSlots.GetCount()) {
    const ZtString path = AskFile(kProfileDialog);
    if (!path.isEmpty()) {
      ZtFileSpec file;
      file.SetFullName(path);
      SetProfile(slot, file, false);
    }
  }
  ActivateProfile(slot, mode == 1, false);
  Send2DGamut(-1);
  UpdateUI();
}

void ZtGamutView::OnLineColor(const ZtMessage& message) {
  const int slot = static_cast<int>(message.GetData());
  if (slot >= 0) {
    if (mSlotColors.GetCount() < slot + 1) mSlotColors.ReSize(slot + 1);
    double r = 0, g = 0, b = 0;
    char extra = 0;
    // The extra character catches text after the third number: "10 20 30" reads 3 items and is
    // accepted, "10 20 30 x" reads 4 and is refused. Trailing blanks do no harm.
    const int read = std::sscanf(message.GetStr().c_str(), "%lf %lf %lf %c", &r, &g, &b, &extra);
    if (read == 3) {
      const ZtVector colour(3, ZtSpace::RGB, r, g, b);
      // The colour is stored twice: here for later loads into this slot, and in the slot itself
      // for the present drawing.
      mSlotColors[slot] = colour;
      if (slot < mSlots.GetCount()) mSlots[slot].colour = colour;
      Send2DGamut(-1);
    }
  }
  UpdateUI();
}

void ZtGamutView::UpdateUI() {
  CallUI(ZtMessage(ZtGamutViewLightness, GetRefID(), mLightness));
  for (int i = 0; i < mSlots.GetCount(); ++i) {
    const ZtGamutInfo& info = mSlots[i];
    // A slot that is switched off or has no hull is reported with an empty file name, so the panel
    // gets an entry for every slot.
    const bool shown = info.gamut && info.active;
    if (shown) CallUI(ZtMessage(ZtGamutViewProfileSetRendering, GetRefID(), i, ZtString(), info.rendering));
    CallUI(ZtMessage(ZtGamutViewProfileSet, GetRefID(), i, shown ? info.file.GetFullName() : ZtString()));
  }
}

void ZtGamutView::SendProfileList(long target) {
  CallUI(ZtMessage(ZtICCProfileMgrList, target, 0));
  ZtProfileListMgr* registry = ZtProfileListMgr::Instance();
  // The registry is brought up to date before the list is filled, as each entry is looked up in it
  // again below.
  registry->Update(true, false);
  mProfileList.Clear();
  mProfileList.AddSeparator("Display Class");
  mProfileList.AppendProfiles(ZtSig("mntr"), 0, 0, 0, 0, 0);
  mProfileList.AddSeparator("Output Class");
  mProfileList.AppendProfiles(ZtSig("prtr"), 0, 0, 0, 0, 0);
  for (int i = 0; i < mProfileList.GetCount(); ++i) {
    const ZtFileSpec entry = mProfileList.GetProfile(i);
    if (mProfileList.IsSeparator(i)) {
      CallUI(ZtMessage(ZtICCProfileMgrList, target, 0, entry.GetName()));
      continue;
    }
    const int found = registry->FindProfileBySpec(entry);
    // A profile that the registry does not know has no header to report and is left out.
    if (found < 0) continue;
    icHeader header;
    std::memcpy(&header, registry->GetProfileHeader(found), sizeof header);
    CallUI(ZtMessage(ZtICCProfileMgrList, target, static_cast<long>(header.deviceClass), entry.GetFullName(),
                     static_cast<long>(header.colorSpace)));
  }
  CallUI(ZtMessage(ZtICCProfileMgrListEnd, target, 0));
}

// --- The 2-D picture ---------------------------------------------------------------------------

void ZtGamutView::Send2DGamut(int slot) {
  // The data value frames the transfer: -1 opens it, slot numbers carry outlines, -3 carries the
  // image points and -2 closes it. The image message is sent even when its text is empty.
  CallUI(ZtMessage(ZtGamutViewProfileData, GetRefID(), -1));
  for (int i = 0; i < mSlots.GetCount(); ++i) {
    if (slot >= 0 && i != slot) continue;
    if (!mSlots[i].gamut || !mSlots[i].active) continue;
    CallUI(ZtMessage(ZtGamutViewProfileData, GetRefID(), i, Get2DGamutStr(i)));
  }
  CallUI(ZtMessage(ZtGamutViewProfileData, GetRefID(), -3, Get2DImageStr(slot)));
  CallUI(ZtMessage(ZtGamutViewProfileData, GetRefID(), -2));
}

// The slot must have a hull; Send2DGamut checks this. A lightness of 0 or more gives the section
// at that L*, -1 gives the hull's outermost points, and other negative values give no points, only
// name, colour and white.
ZtString ZtGamutView::Get2DGamutStr(int slot) {
  ZtGamutInfo& info = mSlots[slot];
  ZtMatrix points;
  if (mLightness >= 0) {
    points = info.gamut->CalcPoints(static_cast<double>(mLightness));
  } else if (mLightness == -1) {
    points = info.gamut->GetMaxPoints();
  }
  const ZtVector white = ZtColorConversion(ZtSpace::Lab, info.gamut->White());
  return PointsToMessageStr(info.name, info.colour, points) + Format("\tWhite\t%5.1f\t%5.1f", white[1], white[2]);
}

ZtString ZtGamutView::PointsToMessageStr(const ZtString& name, const ZtVector& colour,
                                         const ZtMatrix& points) const {
  ZtString text = name;
  // The three colour fields are left out when the colour has fewer than three components. A red
  // slot with one point reads: name, 255, 0, 0, 10.0, -20.0, end, separated by tabs.
  if (colour.GetDim() >= 3) {
    const ZtVector rgb = ZtColorConversion(ZtSpace::RGB, colour);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "\t%d\t%d\t%d", static_cast<int>(rgb[0]), static_cast<int>(rgb[1]),
                  static_cast<int>(rgb[2]));
    text += buffer;
  }
  if (points.Width() > 0) {
    const ZtMatrix lab = ZtColorConversionMatrix(ZtSpace::Lab, points);
    for (int i = 0; i < lab.Width(); ++i) text += Format("\t%5.1f\t%5.1f", lab(1, i), lab(2, i));
  }
  return text + "\tend";
}

ZtString ZtGamutView::Get2DImageStr(int slot) {
  if (!mSampling) return ZtString();
  const ZtMatrix lab = GetImageData(slot, nullptr);
  if (lab.Width() == 0) return ZtString();
  ZtString script = "c 255 255 255\nps 1\n";
  for (int i = 0; i < lab.Width(); ++i) {
    // Lightness -1 shows the samples of all lightnesses, to match the outermost outline. The casts
    // below cut towards zero, so a* = -3.7 is drawn at -3.
    if (mLightness != -1 && std::fabs(lab(0, i) - static_cast<double>(mLightness)) > kImageBand) continue;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "p %d %d\n", static_cast<int>(lab(1, i)), static_cast<int>(lab(2, i)));
    script += buffer;
  }
  return script;
}

// --- The 3-D picture ---------------------------------------------------------------------------

bool ZtGamutView::IsImageSlot(int slot) const {
  // Samples can be converted by a slot only if its profile starts in the same colour space as the
  // samples.
  if (slot < 0 || slot >= mSlots.GetCount() || !mSlots[slot].profileTrafo) return false;
  return mSlots[slot].profileTrafo->GetSrcType() == mImageSamples.GetType();
}

// A slot number shows that slot, -1 the first active one and -2 the first two active ones
// together. With no slot to show, the script holds just the header.
void ZtGamutView::Send3DGamut(int slot) {
  ZtString script = k3DHeader;
  if (slot == -1) slot = FirstActive(0);
  int imageSlot = -1;
  if (slot >= 0 && slot < mSlots.GetCount()) {
    // Each gamut is drawn in two passes: 39 = 32 + 4 + 2 + 1 gives reversed faces with grid lines,
    // and 5 = 4 + 1 then gives the forward faces, both at opacity 191.
    script += Calc3DGamutDisplay(mSlots[slot].chain, kFaceGrid, 39);
    script += Calc3DGamutDisplay(mSlots[slot].chain, kFaceGrid, 5);
    imageSlot = slot;
  } else if (slot == -2) {
    const int u = FirstActive(0);
    const int d = u < 0 ? -1 : FirstActive(u + 1);
    // The second gamut is preferred for converting the image, then the first, then any slot that
    // fits, even an inactive one.
    if (IsImageSlot(d)) {
      imageSlot = d;
    } else if (IsImageSlot(u)) {
      imageSlot = u;
    } else {
      for (int i = 0; i < mSlots.GetCount() && imageSlot < 0; ++i) {
        if (IsImageSlot(i)) imageSlot = i;
      }
    }
    if (u >= 0) {
      script += Calc3DGamutDisplay(mSlots[u].chain, kFaceGrid, 39);
      // With an image on show, the forward faces use 9 = 8 + 1, which lowers their opacity from
      // 191 to 127 so that the samples are less hidden.
      const bool imageShown = mSampling && (imageSlot >= 0 || mImageSamples.GetType() == ZtSpace::RGB);
      script += Calc3DGamutDisplay(mSlots[u].chain, kFaceGrid, imageShown ? 9 : 5);
    }
    // 27 = 16 + 8 + 2 + 1 draws the second gamut in white with grid lines at opacity 127, which
    // sets it apart from the coloured first one.
    if (d >= 0) script += Calc3DGamutDisplay(mSlots[d].chain, kFaceGrid, 27);
  }
  Send3DImage(imageSlot);
  CallUI(ZtMessage(ZtGamutView3DScript, GetRefID(), 0, script));
}

void ZtGamutView::Send3DImage(int slot) {
  ZtString name;
  GetImageData(slot, &name);
  // The image colours themselves go to the GUI through the colour frame,
  // which this library does not have yet; the name and flag go here.
  CallUI(ZtMessage(ZtGamutViewSampleImage, GetRefID(), mSampling, name));
}

// Column r * n + c holds origin + u * r/(n-1) + v * c/(n-1), so both ends of each edge are
// included. For n = 9 the step is 0.125 and column 10 lies one step along u and one along v. The
// drawing methods rely on this column order.
ZtMatrix ZtGamutView::PlaneGrid(const ZtVector& origin, const ZtVector& u, const ZtVector& v, int n) {
  ZtMatrix grid(origin.GetDim(), n * n, origin.GetType());
  const double step = n > 1 ? 1.0 / (n - 1) : 0.0;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      ZtVector p = origin + u * (r * step) + v * (c * step);
      p.SetType(origin.GetType());
      grid.SetColVector(r * n + c, p);
    }
  }
  return grid;
}

ZtString ZtGamutView::Draw3DSurface(const ZtMatrix& colours, const ZtMatrix& points, const ZtMatrix& centres,
                                    int n) {
  ZtString script;
  // Centres for each cell select four triangles around the middle of the cell; an empty matrix
  // selects plain quads.
  const bool triangles = centres.Width() == (n - 1) * (n - 1);
  const auto vertex = [&](const ZtMatrix& c, int ci, const ZtMatrix& p, int pi) {
    script += Format("%f %f %f\n", c(0, ci), c(1, ci), c(2, ci));
    script += Point3("", p, pi);
  };
  for (int r = 0; r + 1 < n; ++r) {
    for (int c = 0; c + 1 < n; ++c) {
      // In a 9 x 9 grid, cell r = 1, c = 2 has the corners 11, 12, 20 and 21. Its centre is number
      // 1 * 8 + 2 = 10, because centres are counted per cell, not per point.
      const int p00 = r * n + c, p01 = r * n + c + 1, p10 = (r + 1) * n + c, p11 = (r + 1) * n + c + 1;
      if (triangles) {
        const int centre = r * (n - 1) + c;
        ZtMatrix mid(3, 1);
        // The centre has no sampled colour of its own, so it gets the mean of its four corners.
        for (int k = 0; k < 3; ++k) {
          mid(k, 0) = 0.25 * (colours(k, p00) + colours(k, p01) + colours(k, p10) + colours(k, p11));
        }
        const int order[4][2] = {{p00, p01}, {p01, p11}, {p11, p10}, {p10, p00}};
        for (const auto& edge : order) {
          script += "t\n";
          vertex(mid, 0, centres, centre);
          vertex(colours, edge[0], points, edge[0]);
          vertex(colours, edge[1], points, edge[1]);
        }
      } else {
        script += "q\n";
        for (const int p : {p00, p10, p11, p01}) vertex(colours, p, points, p);
      }
    }
  }
  return script;
}

ZtString ZtGamutView::Draw3DSurfaceGrid(const ZtMatrix& points, int n) {
  ZtString script;
  for (int r = 0; r + 1 < n; ++r) {
    for (int c = 0; c + 1 < n; ++c) {
      const int p00 = r * n + c, p01 = r * n + c + 1, p10 = (r + 1) * n + c, p11 = (r + 1) * n + c + 1;
      script += Point3("m ", points, p00);
      // Each cell is outlined as a closed loop, so an edge shared by two cells is drawn twice.
      for (const int p : {p10, p11, p01, p00}) script += Point3("l ", points, p);
    }
  }
  return script;
}

// Surfaces and grid lines are collected separately so that all lines follow the surfaces of all
// six faces. A null chain yields only the opening and closing settings.
ZtString ZtGamutView::Calc3DGamutDisplay(ZtTrafo* chain, int n, long flags) const {
  ZtString surfaces;
  ZtString grid;
  if (flags & 1) {
    int opacity = 255;
    // Flags 4 and 8 together give the most transparent surface, 63. The order matters, since the
    // later tests look at one flag alone.
    if ((flags & 4) && (flags & 8)) {
      opacity = 63;
    } else if (flags & 8) {
      opacity = 127;
    } else if (flags & 4) {
      opacity = 191;
    }
    surfaces = Format("o %.0f\n", opacity);
  }
  if (flags & 2) grid = "o 255\nc 192 192 192\n";
  if (chain) {
    const unsigned long srcType = chain->GetSrcType();
    const bool cie = ZtColorType::IsCIESpace(srcType);
    // CIE sources are walked in Lab whatever their actual type, and toLab converts each grid to
    // the chain's own source type before the transform.
    const unsigned long space = cie ? ZtSpace::Lab : srcType;
    const int dim = ZtColorType::GetDim(space);
    ZtVector lo(dim, space), hi(dim, space);
    for (int k = 0; k < dim; ++k) {
      lo[k] = ZtColorType::GetMinValue(space, k);
      hi[k] = ZtColorType::GetMaxValue(space, k);
    }
    const auto toLab = [&](const ZtMatrix& grid) {
      return ZtColorConversionMatrix(ZtSpace::Lab,
                                     chain->TransformMatrix(ZtColorConversionMatrix(srcType, grid), nullptr));
    };
    // White is the starting colour; with flag 16 it is never replaced.
    ZtMatrix colours(3, n * n, ZtSpace::RGB);
    colours.Fill(255);
    for (int i = 0; i < 3; ++i) {
      for (int s = 0; s <= 1; ++s) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        ZtVector origin(dim, space), u(dim, space), v(dim, space);
        origin[i] = s;
        // Swapping u and v turns the direction in which a face is traversed, so opposite faces run
        // in opposite senses, and flag 32 turns them all. For i = 0 and s = 1 without the flag, u
        // follows axis 1 and v axis 2.
        const bool forward = (s == 1) != ((flags & 32) != 0);
        u[forward ? j : k] = 1;
        v[forward ? k : j] = 1;
        for (int c = 0; c < dim; ++c) {
          const double range = hi[c] - lo[c];
          // Until here the vectors hold fractions of the axis range; now they become real values.
          // On an axis from 0 to 255, a 1 in the origin becomes 255. Axes beyond the third would
          // stay at their minimum.
          origin[c] = lo[c] + origin[c] * range;
          u[c] *= range;
          v[c] *= range;
        }
        const ZtMatrix points = toLab(PlaneGrid(origin, u, v, n));
        ZtMatrix centres;
        if (cie) {
          // Cell centres start half a step inside the face. For n = 9 they run from 0.0625 over a
          // length of 0.875, which gives 8 points 0.125 apart, ending at 0.9375. n must be at
          // least 2.
          const double shrink = static_cast<double>(n - 2) / (n - 1);
          ZtVector start = origin + (u + v) * (0.5 / (n - 1));
          start.SetType(space);
          centres = toLab(PlaneGrid(start, u * shrink, v * shrink, n - 1));
        }
        if (flags & 1) {
          if (!(flags & 16)) colours = ZtColorConversionMatrix(ZtSpace::RGB, points);
          surfaces += Draw3DSurface(colours, points, centres, n);
        }
        if (flags & 2) grid += Draw3DSurfaceGrid(points, n);
      }
    }
  }
  return surfaces + grid + "o 255\n c 0 0 0\n";
}

// --- Image sampling ----------------------------------------------------------------------------

void ZtGamutView::DoSampleImage(const ZtMessage& message) {
  const long command = message.GetData();
  if (command == 0) {
    mSampling = 0;
    return;
  }
  bool ask = command == 2;
  if (command == 1) {
    if (!message.GetStr().isEmpty()) {
      mSampling = 1;
      mImageFile.SetFullName(message.GetStr());
    } else if (FileExists(mImageFile)) {
      // The stored samples are shown again as they are.
      mSampling = 1;
      return;
    } else {
      ask = true;
    }
  }
  if (ask) {
    const ZtString path = AskFile(kImageDialog);
    if (!path.isEmpty()) {
      mImageFile.SetFullName(path);
      mSampling = 1;
    }
  }
  if (mSampling && FileExists(mImageFile)) ReadImage();
}

void ZtGamutView::ReadImage() {
  // A file for which no pixmap can be made is read as a table of colour data instead. Such data
  // carries no profile, so the one from an earlier image must be dropped.
  std::unique_ptr<ZtPixMap, ObjectRelease> image(ZtPixMap::New(mImageFile));
  if (!image) {
    ZtMatrix samples = ZtFileToColorData(mImageFile, 0, ZtMatrix(), nullptr);
    mImageSamples = samples;
    mImageProfile = nullptr;
    return;
  }
  image->ReadFile(mImageFile);
  const long w = static_cast<long>(image->GetWidth());
  const long h = static_cast<long>(image->GetHeight());
  // At most 64 samples are taken per axis, so 4096 in all, and never more than the image has
  // pixels: an image of 1000 x 40 gives 64 x 40 = 2560.
  ZtMatrix samples = ZtPixMapToMatrix(*image, 0, 0, w - 1, h - 1, std::min<long>(w, kMaxSamplesPerAxis),
                                      std::min<long>(h, kMaxSamplesPerAxis), 0);
  mImageSamples = samples;
  mImageProfile = nullptr;
  // The profile is copied because the pixmap is released when this method returns.
  if (ZtICCProfile* embedded = image->GetProfile()) mImageProfile.Set(new ZtICCProfile(*embedded), true);
}

// Tries the conversions in a fixed order, each only while the result is empty: samples already in
// a CIE space, the embedded profile, the slot's profile, then AdobeRGB for RGB data. CMYK samples
// without a profile and with slot -1 fit none of them, so the matrix stays empty and the name gets
// no suffix.
ZtMatrix ZtGamutView::GetImageData(int slot, ZtString* name) {
  ZtString suffix;
  ZtMatrix result;
  if (mSampling && mImageSamples.Width() > 0) {
    const unsigned long type = mImageSamples.GetType();
    if (ZtColorType::IsCIESpace(type)) {
      result = mImageSamples;
    }
    if (result.Width() == 0 && mImageProfile) {
      // The embedded profile follows the intent of slot 0, whichever slot is asked for; without
      // slots it uses 1, the default of a new slot.
      const int rendering = mSlots.GetCount() > 0 ? mSlots[0].rendering : 1;
      std::unique_ptr<ZtTrafo, ObjectRelease> toPCS(
          mImageProfile->GetDCS2PCSTrafo(rendering, ZtICCProfile::kUnsampled));
      result = toPCS->TransformMatrix(mImageSamples, nullptr);
      suffix = ZtString(" (") + mImageProfile->GetDescription() + ")";
    }
    if (result.Width() == 0 && slot >= 0 && slot < mSlots.GetCount() && mSlots[slot].profileTrafo &&
        mSlots[slot].profileTrafo->GetSrcType() == type) {
      result = mSlots[slot].profileTrafo->TransformMatrix(mImageSamples, nullptr);
      suffix = ZtString(" (") + mSlots[slot].name + ")";
    }
    if (result.Width() == 0 && type == ZtSpace::RGB) {
      ZtStandardRGBTrafo adobe(ZtSpace::RGB, ZtSpace::Lab, kAdobeRGBModel);
      result = adobe.TransformMatrix(mImageSamples, nullptr);
      suffix = " (AdobeRGB)";
    }
    if (result.Width() > 0) result = ZtColorConversionMatrix(ZtSpace::Lab, result);
  }
  if (name) *name = mImageFile.GetName() + (result.Width() > 0 ? suffix : ZtString());
  return result;
}

// --- The viewer window -------------------------------------------------------------------------

void ZtGamutViewDlg::Init() {
  // The window must be requested first, with this object's ID, so that it exists when UpdateUI
  // sends the panel's state.
  CallUI(ZtMessage(ZtGamutViewer, 0, GetRefID()));
  UpdateUI();
}

void ZtGamutViewDlg::Close() {
  // The GUI is told while the ID still belongs to a living object. Delete() comes last, and no
  // member may be used after it.
  CallUI(ZtMessage(ZtClose, GetRefID(), 0));
  Delete();
}

void ZtGamutViewDlg::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() == ZtClose) {
    Close();
    // The object may be gone after Close, so the message must not go on to the base class.
    return;
  }
  ZtGamutView::DoMessage(message);
}
