/*
 * Lets a display whose controller has a 3D look-up table imitate another display or a print, and
 * takes the imitation away again. UpdateUI fills the profile list; the index picked from it comes
 * back through DoMessage to ApplySelection, which builds a device link, rewrites the display
 * profile in memory, loads the table into the controller and writes the file last. The profile
 * itself carries the state between runs: an embedded base holds the tags from before the first
 * simulation, an embedded link names the current one. Once a base exists, links are computed from
 * it, so simulations replace one another instead of piling up.
 */
#include "MCLib/MCGuide3DLUT.h"

#include <memory>

#include "MCLib/MCCalibrationBase.h"
#include "MCLib/MCGuide.h"
#include "MCLib/ZtAppMCTools.h"
#include "MCLib/ZtAppProgress.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtICC/ZtICCProfileLink.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace {

constexpr icTagSignature kBaseTag = ZtICCSig("Pbas");
constexpr icTagSignature kLinkTag = ZtICCSig("P3Dm");
// Table sizes of the link and of the rewritten profile's tables.
constexpr int kTableEntries = 256;
// Points per input channel: a link from RGB has 9 x 9 x 9 = 729 nodes, while 17 points would
// already need 4913.
constexpr int kGridPoints = 9;
constexpr int kNECHardwareMode = kZtCalibrationFullHWNEC;

// The tags of the display profile that the base keeps.
constexpr icTagSignature kBaseTags[] = {
    ZtICCSig("cprt"), ZtICCSig("desc"), ZtICCSig("bkpt"), ZtICCSig("wtpt"), ZtICCSig("rXYZ"),
    ZtICCSig("gXYZ"), ZtICCSig("bXYZ"), ZtICCSig("rTRC"), ZtICCSig("gTRC"), ZtICCSig("bTRC"),
    ZtICCSig("A2B0"), ZtICCSig("A2B1"), ZtICCSig("A2B2"), ZtICCSig("B2A0"), ZtICCSig("B2A1"),
    ZtICCSig("B2A2"), ZtICCSig("D2B0"), ZtICCSig("D2B1"), ZtICCSig("D2B2"), ZtICCSig("lumi"),
    ZtICCSig("vcgt"), ZtICCSig("Info")};
// Restored from the base when a simulation is removed (the float twins of
// the tables with them).
constexpr icTagSignature kTableTags[] = {ZtICCSig("wtpt"), ZtICCSig("bkpt"), ZtICCSig("A2B0"),
                                         ZtICCSig("A2B1"), ZtICCSig("A2B2"), ZtICCSig("D2B0"),
                                         ZtICCSig("D2B1"), ZtICCSig("D2B2")};
// Taken from the base (or the simulated display) with every simulation.
constexpr icTagSignature kColorantTags[] = {ZtICCSig("rXYZ"), ZtICCSig("gXYZ"), ZtICCSig("bXYZ"),
                                            ZtICCSig("rTRC"), ZtICCSig("gTRC"), ZtICCSig("bTRC"),
                                            ZtICCSig("B2A0"), ZtICCSig("B2A1"), ZtICCSig("B2A2")};

// The source's tag of the signature into target, replacing; deleted from
// target when the source has none.
void CopyOrDeleteTag(ZtICCProfile& target, const ZtICCProfile& source, icTagSignature sig) {
  if (ZtICCTag* tag = source.GetTag(sig, false)) {
    target.AddTag(tag);
  } else {
    target.DeleteTag(sig);
  }
}

// The first stage has the same device space on both sides, so the chain has a known end space
// before any profile joins it. The callers take over the new list.
ZtTrafoList* NewChainFrom(unsigned long deviceSpace) {
  auto* chain = new ZtTrafoList();
  chain->AddBack(new ZtDefaultColorTrafo(deviceSpace, deviceSpace), true);
  return chain;
}

using TrafoHolder = ZtSmartPtr<ZtTrafo>;
using ProfileHolder = ZtSmartPtr<ZtICCProfile>;

}  // namespace

// The direction is no parameter but follows from where the chain ends, so the order of calls
// decides what a profile contributes. On a chain ending in RGB, an RGB profile added twice gives
// RGB to PCS, then PCS to RGB.
void MCCatProfile(ZtTrafoList& chain, const ZtICCProfile& profile, int intent) {
  bool toPCS = chain.Size() == 0;
  if (!toPCS) {
    const unsigned long end = chain.GetDstType(chain.GetSrcType());
    toPCS = !ZtColorType::IsCIESpace(end);
  }
  ZtTrafo* stage =
      toPCS ? profile.GetDCS2PCSTrafo(intent, ZtICCProfile::kUnsampled) : profile.GetPCS2DCSTrafo(intent);
  chain.AddBack(stage, true);
}

MCGuide3DLUT::MCGuide3DLUT(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {
  // The base version is named on purpose: a plain Activate() would reach this class's override
  // even here and run UpdateUI, which reads profiles and may open the controller.
  MCGuidePanel::Activate();
}

MCGuide3DLUT::~MCGuide3DLUT() = default;

void MCGuide3DLUT::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() == MC3DLUTActivate) ApplySelection(message);
}

void MCGuide3DLUT::Activate() {
  MCGuidePanel::Activate();
  UpdateUI();
}

void MCGuide3DLUT::DeActivate() {
  mActive = false;
}

void MCGuide3DLUT::FillMenu() {
  // ApplySelection relies on this order: entry 0 is "None", entry 1 a separator, and profiles
  // start at 2. Refilling the list can shift the later indices, so the menu must be sent again
  // afterwards, as UpdateUI does.
  mProfileList.Clear();
  mProfileList.AddProfile(ZtFileSpec(ZtString("None")), false);
  mProfileList.AddSeparator(ZtString());
  ZtProfileListMgr* registry = ZtProfileListMgr::Instance();
  registry->AppendProfiles(&mProfileList, ZtICCSig("mntr"), ZtICCSig("RGB "), 0, 0, 0, 0, 0, -1);
  mProfileList.AddSeparator(ZtString());
  registry->AppendProfiles(&mProfileList, ZtICCSig("prtr"), 0, 0, 0, 0, 0, 0, -1);
}

void MCGuide3DLUT::UpdateUI() {
  const long index = mGuide.GetMonitorIndex();
  const ZtFileSpec file = ZtMonitorMgr::GetIndexedMonitorProfile(index);
  SendToGUI(MCInfoMonitorProfile, 0, file.GetName());
  SendToGUI(MCInfoMonitorProfile, 1, file.GetFullName());

  FillMenu();
  SendToGUI(MC3DLUTProfileEntry, -1, ZtString());
  for (int i = 0; i < mProfileList.GetCount(); ++i) {
    SendToGUI(MC3DLUTProfileEntry, i, mProfileList.GetProfile(i).GetName());
  }

  ZtICCProfileMntr profile;
  profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
  const ZtString simulated = GetSimProfileName(profile);
  SendToGUI(MC3DLUTProfileEntry, -3, simulated);
  const int j = mProfileList.FindName(simulated);
  if (j >= 0) SendToGUI(MC3DLUTProfileEntry, j, ZtString());

  SendToGUI(ZtEnableControl, MC3DLUTActivate, ZtString(CanLoadTable() ? "1" : "0"));
}

bool MCGuide3DLUT::CanLoadTable() {
  if (mGuide.GetCalibrationMode() != kNECHardwareMode) return false;
  ZtNECDevice* controller = mGuide.GetNECDevice(false);
  if (!controller) return false;
  if (ZtAppMCTools::OpenNECDevice(controller, mGuide.GetMonitorIndex(), nullptr) != 0) return false;
  bool has3DLUT = false;
  try {
    has3DLUT = controller->Supports3DLUT();
  } catch (...) {
    // A controller that cannot answer takes no table.
  }
  // Reached after a failed query too, because the handler above swallows the exception; the
  // controller is not left open.
  controller->Close();
  return has3DLUT;
}

// Reads back the name that ApplySelection stored in the link's info before the link was embedded.
ZtString MCGuide3DLUT::GetSimProfileName(const ZtICCProfileMntr& profile) {
  ProfileHolder link;
  link.Set(GetProfileFromTag(profile, kLinkTag), true);
  if (!link) return ZtString();
  return ZtGetProfileInfoDB(*link, nullptr).GetString("3DLUT-Profile", ZtString());
}

void MCGuide3DLUT::ApplySelection(const ZtMessage& message) {
  const int entry = static_cast<int>(message.GetData());
  const ZtFileSpec chosen = mProfileList.GetProfile(entry);
  // Entry 1 ends here, so of the two fixed entries only "None" reaches the test for entry < 2
  // below.
  if (mProfileList.IsSeparator(entry) || chosen.GetName().substr(0, 5) == "-----") return;

  const long index = mGuide.GetMonitorIndex();
  ZtFileSpec file;
  ZtMonitorMgr::Instance()->GetSystemProfile(static_cast<int>(index), file);
  ZtICCProfileMntr display;
  display.ReadFile(file, ZtICCProfileBasic::kReadAll);
  ProfileHolder base;
  base.Set(GetProfileFromTag(display, kBaseTag), true);

  TrafoHolder transform;
  if (entry < 2) {
    UpdateMonitorProfile(nullptr, nullptr, display, 0);
  } else {
    ZtICCProfile simulated;
    simulated.ReadFile(chosen, ZtICCProfileBasic::kReadAll);
    const bool monitorSource = simulated.GetDeviceClass() == ZtICCSig("mntr");
    ZtICCProfileLink link;
    // Once a simulation is in place, the display profile's own tables describe the simulated
    // result. The base still describes the bare display, so it is preferred; without one, the
    // profile has not been altered yet.
    CalcLinkProfile(link, simulated, base ? *base : static_cast<ZtICCProfile&>(display),
                    monitorSource ? 1 : 0);
    transform.Set(link.GetDCS2PCSTrafo(0, ZtICCProfile::kUnsampled), true);
    // The info must be in the link before UpdateMonitorProfile embeds it, or GetSimProfileName
    // would find no name later.
    ZtDataBase info = ZtGetProfileInfoDB(link, nullptr);
    info.SetInt("3DLUT-Mode", monitorSource ? 1 : 0);
    info.SetString("3DLUT-Profile", chosen.GetName());
    ZtSetProfileInfoDB(link, info, false);
    UpdateMonitorProfile(&link, &simulated, display, 0);
  }

  // Up to here only the copy in memory has changed. If loading throws, WriteFile is skipped and
  // the file keeps describing what the display did before. For "None" the transform is still
  // empty.
  LoadDisplay(transform);
  display.WriteFile(file, 0, 0, true);
}

void MCGuide3DLUT::LoadDisplay(ZtTrafo* transform) {
  ZtNECDevice* controller =
      mGuide.GetCalibrationMode() == kNECHardwareMode ? mGuide.GetNECDevice(false) : nullptr;
  // A profile that describes a simulation the display does not run would
  // mislead every colour-managed program: without a controller that takes
  // the table the profile is not written either.
  if (!controller || ZtAppMCTools::OpenNECDevice(controller, mGuide.GetMonitorIndex(), nullptr) != 0) {
    ZT_THROW(ZtErr::MonitorNotFound);
  }
  ZtAppProgress progress(GetRefID(), MC3DLUTProgress);
  try {
    controller->SetEmulation(transform, &progress);
  } catch (...) {
    controller->Close();
    throw;
  }
  controller->Close();
}

// Mode 0 with a CMYK printer runs display RGB, PCS, CMYK, PCS, display RGB: the first two steps
// use intent 0, the way back intent 1. Mode 1 runs source RGB, PCS, display RGB.
void MCGuide3DLUT::CalcLinkProfile(ZtICCProfileLink& link, ZtICCProfile& source, ZtICCProfile& display,
                                   int mode) {
  if (mode != 0 && mode != 1) ZT_THROW(ZtErr::ArgErr);
  const unsigned long displaySpace = display.GetDCS();
  ZtSmartPtr<ZtTrafoList> chain;
  if (mode == 0) {
    chain.Set(NewChainFrom(displaySpace), true);
    MCCatProfile(*chain, display, 0);
    MCCatProfile(*chain, source, 0);
    MCCatProfile(*chain, source, 1);
    MCCatProfile(*chain, display, 1);
  } else {
    chain.Set(NewChainFrom(source.GetDCS()), true);
    MCCatProfile(*chain, source, 0);
    MCCatProfile(*chain, display, 0);
  }
  chain->AddBack(new ZtDefaultColorTrafo(displaySpace, displaySpace), true);
  link.Fill(*chain, kTableEntries, kTableEntries, kGridPoints, nullptr);
  // The profiles in the order the colours pass them.
  if (mode == 0) {
    link.AddSequenceDescTag({&display, &source, &display});
  } else {
    link.AddSequenceDescTag({&source, &display});
  }
}

void MCGuide3DLUT::UpdateMonitorProfile(ZtICCProfile* link, ZtICCProfile* simulated, ZtICCProfileMntr& d,
                                        int mode) {
  if (mode != 0 && mode != 1) ZT_THROW(ZtErr::ArgErr);
  ProfileHolder base;
  base.Set(GetProfileFromTag(d, kBaseTag), true);
  // Runs only while no base is embedded, and before any tag of d is overwritten; a later copy
  // would preserve a simulation as the original. Every tag restored below must be in kBaseTags,
  // since CopyOrDeleteTag deletes from d whatever the base lacks.
  if (!base) {
    base.Set(new ZtICCProfile(d), true);
    ZtArray<icTagSignature> keep;
    for (icTagSignature sig : kBaseTags) keep.Insert(keep.GetCount(), sig);
    base->FilterTags(keep, false);
    SetProfileAsTag(d, kBaseTag, base);
  }

  if (!link) {
    // If the profile had no A2B0 before its first simulation, the one added since is deleted here,
    // not left behind.
    for (icTagSignature sig : kTableTags) CopyOrDeleteTag(d, *base, sig);
  } else {
    const unsigned long space = d.GetDCS();
    const icTagSignature tables[] = {ZtICCSig("A2B0"), ZtICCSig("A2B1"), ZtICCSig("A2B2")};
    // Table n is the link followed by the base's device-to-PCS transform for intent n. The link
    // ends in device values, so MCCatProfile picks that direction for the base.
    for (int n = 0; n < 3; ++n) {
      ZtSmartPtr<ZtTrafoList> chain;
      chain.Set(NewChainFrom(space), true);
      MCCatProfile(*chain, *link, 0);
      MCCatProfile(*chain, *base, n);
      d.FillLut(*chain, tables[n], kTableEntries, kTableEntries, kGridPoints);
      // Only the relative colorimetric pass sets the black point: device black goes through the
      // link and the base, giving the black the simulation really shows.
      if (n == 1) d.SetBlack(chain->Transform(GetBlack(space)));
    }
  }

  // Runs on removal as well, so colorants and inverse tables that a mode 1 call took from another
  // display give way to the base's.
  const ZtICCProfile* source = base;
  if (mode == 1 && simulated) source = simulated;
  for (icTagSignature sig : kColorantTags) CopyOrDeleteTag(d, *source, sig);

  SetProfileAsTag(d, kLinkTag, link);
}
