// Preview profiles of device profiles and device links, the temporary
// default printer profiles and the two internal profiles.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "ZtColor/ZtColor2NormTrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/InkAmountCMYK2GrayTrafo.h"
#include "ZtICC/ZtICCLutFill.h"
#include "ZtICC/ZtICCProfileAuto.h"
#include "ZtICC/ZtICCProfilePrtr.h"
#include "ZtICC/ZtICCSequenceTag.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtStandardRGBTrafo.h"
#include "ZtModels/ZtXYZTrafoBase.h"

namespace {

// Builds ICC profiles from chains of colour transforms. A preview starts from a device profile or
// a device link: the black and white points are taken first, an output profile is created, then
// six tables, three per direction, are sampled from chains and added to it. A device link first
// has its source and destination profiles looked up among the installed ones. The default printer
// profile gets coarse tables from the built-in conversions and is written to a per-user temporary
// folder. The two internal profiles are made once, shared through a cache and handed out by
// reference.
constexpr char kCopyright[] = "Copyright Zeltra";
constexpr char kPreviewOf[] = "Preview of ";
constexpr char kLabProfileName[] = "Default Lab Profile";
constexpr char kInkAmountProfileName[] = "InkAmountCMYK.icc";
constexpr char kDefaultDescription[] = "DefaultProfile";
constexpr char kDefaultPrefix[] = "ZtDefault-";
constexpr char kPrivateFolderPrefix[] = "ZtProfiles-";
// The working RGB space of the previews: D50, gamma 2.2, Beta RGB primaries.
constexpr int kWorkingRGB = 5;
constexpr int kBlackCompensation = 10;
// Number of entries in the input and in the output curves of each sampled lut16.
constexpr int kTableEntries = 256;
constexpr int kPreviewGrid = 17;
constexpr int kPreviewInkGrid = 11;
constexpr int kPreviewB2AGrid = 33;
// Two entries are the least a lut16 curve may have: just its end points, with a straight line
// between them.
constexpr int kDefaultTableEntries = 2;
constexpr int kDefaultA2BGrid = 2;
constexpr int kDefaultB2AGrid = 3;
constexpr int kDefaultGamutGrid = 2;
constexpr int kInternalGrid = 2;

// The order is a contract with IsA2B and IntentOf: the three A2B tables come first, and within
// each half the position is the rendering intent. Index 4 is B2A1, so IsA2B(4) is false and
// IntentOf(4) is 1. Reordering the array would store tables under the wrong signatures.
const icTagSignature kPreviewTags[6] = {ZtICCSig("A2B0"), ZtICCSig("A2B1"), ZtICCSig("A2B2"),
                                        ZtICCSig("B2A0"), ZtICCSig("B2A1"), ZtICCSig("B2A2")};

bool IsA2B(int k) {
  return k < 3;
}

int IntentOf(int k) {
  return k % 3;
}

// The table grows with the power of the channel count, so inks get a coarser grid: three channels
// give 17^3 = 4913 points and four give 11^4 = 14641, where a grid of 17 would need 83521.
int A2BGrid(unsigned long space) {
  return ZtColorType::GetDim(space) <= 3 ? kPreviewGrid : kPreviewInkGrid;
}

// The input is always the three-channel connection space, so a fine grid stays affordable: 33^3 =
// 35937 points, against 17^3 = 4913 for saturation, intent 2.
int B2AGrid(int intent) {
  return intent == 2 ? kPreviewGrid : kPreviewB2AGrid;
}

ZtDefaultColorTrafo* Default(unsigned long from, unsigned long to) {
  return new ZtDefaultColorTrafo(from, to);
}

// A lut16 of the chain's shape and types, sampled and added to the profile.
void AddSampledTag(ZtICCProfile& profile, icTagSignature signature, ZtTrafoList& chain, int grid,
                   ZtProgress* progress) {
  // The output dimension and type are asked for in terms of the input's, so the chain has to be
  // complete before it is passed in.
  const int srcDim = chain.GetSrcDim();
  const unsigned long srcType = chain.GetSrcType();
  ZtSmartPtr<ZtICCLutTag> tag = ZtNewLut16Tag(signature, srcDim, chain.GetDstDim(srcDim), kTableEntries,
                                              kTableEntries, grid, srcType, chain.GetDstType(srcType));
  ZtFillLutGrid(*tag, chain, progress);
  profile.AddTag(tag);
}

// A preview of the profile described so: "Preview of" and the description.
ZtICCProfilePrtr* NewOutputProfile(unsigned long space, const ZtVector& black, const ZtVector& white,
                                   const ZtString& previewed) {
  auto* profile = new ZtICCProfilePrtr();
  // The profile is held by a bare pointer until it is returned, so a throwing setter has to
  // release it here. After the return the caller owns that reference.
  try {
    profile->Header()->colorSpace = static_cast<uint32_t>(space);
    profile->Header()->pcs = ZtICCSig("Lab ");
    profile->SetBlack(black);
    profile->SetWhite(white);
    profile->AddDescriptionTag(ZtString(kPreviewOf) + previewed, 0);
    profile->AddCopyrightTag(ZtString(kCopyright), 0);
  } catch (...) {
    profile->Delete();
    throw;
  }
  return profile;
}

// The A2B tables describe the working RGB space, and the B2A tables carry the device's look. A Lab
// colour goes through the device's own B2A table and back to the connection space, which leaves
// what the device can reproduce, and only then to RGB. The device itself enters the A2B side only
// through the black point of intent 1.
void FillDevicePreview(ZtICCProfilePrtr& out, const ZtICCProfile& device, unsigned long space,
                       ZtSubProgress& steps) {
  const unsigned long pcs = out.GetPCS();
  ZtSmartPtr<ZtTrafo> relative;
  // The way back from device values is the table of intent 1 for all three B2A tables, whatever
  // intent led to the device values. It is fetched once, outside the loop, and outlives every
  // chain that uses it.
  relative.Set(device.GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled), true);
  const ZtVector compensationBlack = device.CalcPCSBlackPoint(0, 1);
  for (int k = 0; k < 6; ++k) {
    // Sets the share of the progress that the next table may fill, so it must come before the
    // sampling. The first table ends at 2/7 and the last at 7/7.
    steps.SetNextMax((k + 2) / 7.0);
    const int intent = IntentOf(k);
    ZtTrafoList chain;
    if (IsA2B(k)) {
      if (space != ZtSpace::RGB) chain.AddBack(Default(space, ZtSpace::RGB), true);
      chain.AddBack(new ZtStandardRGBTrafo(ZtSpace::RGB, ZtSpace::Lab, kWorkingRGB), true);
      // Only A2B1 is compensated, with the device black as its destination. The B2A chains use the
      // same point as their source black, so the two directions agree on where black lies.
      if (intent == 1) {
        ZtXYZTrafoBase* compensation = ZtXYZTrafoBase::New(kBlackCompensation, 0);
        // The chain takes over the object before the black is set, so an exception from
        // SetDstBlack does not leak it.
        chain.AddBack(compensation, true);
        compensation->SetDstBlack(compensationBlack);
      }
      chain.AddBack(Default(0, pcs), true);
      AddSampledTag(out, kPreviewTags[k], chain, A2BGrid(space), &steps);
    } else {
      ZtXYZTrafoBase* compensation = ZtXYZTrafoBase::New(kBlackCompensation, 0);
      ZtSmartPtr<ZtTrafo> held;
      held.Set(compensation, true);
      compensation->SetSrcBlack(compensationBlack);
      chain.AddBack(Default(pcs, device.GetPCS()), true);
      chain.AddBack(device.GetPCS2DCSTrafo(intent), true);
      // Passed with false because the smart pointer outside the loop keeps its reference: the next
      // intent needs the same transform again.
      chain.AddBack(relative, false);
      chain.AddBack(compensation, false);
      chain.AddBack(new ZtStandardRGBTrafo(0, ZtSpace::RGB, kWorkingRGB), true);
      if (space != ZtSpace::RGB) chain.AddBack(Default(ZtSpace::RGB, space), true);
      AddSampledTag(out, kPreviewTags[k], chain, B2AGrid(intent), &steps);
    }
  }
  out.CalcGamutTag(kPreviewGrid, nullptr);
}

// The installed device profile the link names, read whole; "ZtNotFound"
// when it cannot be found.
ZtICCProfile* ReadLinkedProfile(const ZtICCProfile& link, bool destination) {
  bool found = false;
  const ZtString path = ZtGetDeviceProfileFromDL(link, destination, &found);
  if (!found) {
    ZT_THROW_MSG(ZtErr::NotFound, destination ? "destination profile of the device link not installed"
                                              : "source profile of the device link not installed");
  }
  const ZtFileSpec installed = ZtProfileListMgr::Instance()->GetProfileSpec(ZtFileSpec(path));
  return ZtICCProfile::NewFromFile(installed);
}

// The preview takes the source profile's device values. A2B sends them through the link to the
// destination's device values, then through the destination profile to Lab, and so shows the final
// output. B2A uses the source profile alone to find the values to feed the link.
void FillLinkPreview(ZtICCProfilePrtr& out, const ZtICCProfile& link, const ZtICCProfile& source,
                     const ZtICCProfile& destination, ZtSubProgress& steps) {
  const unsigned long space = source.GetDCS();
  const unsigned long pcs = out.GetPCS();
  for (int k = 0; k < 6; ++k) {
    steps.SetNextMax((k + 1) / 6.0);
    const int intent = IntentOf(k);
    ZtTrafoList chain;
    if (IsA2B(k)) {
      chain.AddBack(Default(space, space), true);
      // A device link has a single table and its output is device values, not a connection space,
      // so 0 is used for every k. The rendering intent takes effect in the destination profile
      // that follows.
      chain.AddBack(link.GetDCS2PCSTrafo(0, ZtICCProfile::kUnsampled), true);
      chain.AddBack(destination.GetDCS2PCSTrafo(intent, ZtICCProfile::kUnsampled), true);
      chain.AddBack(Default(0, pcs), true);
      AddSampledTag(out, kPreviewTags[k], chain, A2BGrid(space), &steps);
    } else {
      chain.AddBack(Default(pcs, source.GetPCS()), true);
      chain.AddBack(source.GetPCS2DCSTrafo(intent), true);
      chain.AddBack(Default(0, space), true);
      AddSampledTag(out, kPreviewTags[k], chain, B2AGrid(intent), &steps);
    }
  }
}

// The description of the psid entry looked up among the installed
// profiles: by description and ID, then by description alone.
ZtString ProfileFromSequence(ZtICCSequenceIdentifierTag& sequence, bool destination, bool* found) {
  const int count = sequence.GetProfileCount();
  // Without this check the destination entry of an empty sequence would be -1.
  if (count == 0) return ZtString();
  // The sequence lists the profiles in processing order: of three entries the source is 0 and the
  // destination 2. With a single entry both requests get that one.
  const int entry = destination ? count - 1 : 0;
  unsigned char id[16] = {};
  sequence.GetProfileID(entry, id);
  ZtICCMLUCTag* description = sequence.GetProfileDesc(entry);
  if (!description) return ZtString();
  const ZtString text = description->GetText();
  ZtProfileListMgr* profiles = ZtProfileListMgr::Instance();
  int index = profiles->FindProfile(text, id, nullptr, 0, 0);
  if (index < 0) index = profiles->FindProfile(text, nullptr, nullptr, 0, 0);
  // Here the result is a description, while a hit returns a full path. Callers can tell them apart
  // only by the found flag, which stays false.
  if (index < 0) return text;
  if (found) *found = true;
  return profiles->GetProfileSpec(index).GetFullName();
}

// The path another program stored in the link's 'Info' record; only its
// file name is looked up among the installed profiles, the path itself is
// never opened.
ZtString ProfileFromInfo(const ZtICCProfile& link, bool destination, bool* found) {
  ZtDataBase record;
  try {
    record.ReadFromString(link.GetText(kZtInfoTagSignature));
  } catch (const ZtError&) {
    // A record that does not parse (a scrambled one among them) names no
    // profile.
    return ZtString();
  }
  const ZtString stored = record.GetString(ZtString(destination ? "DstProfile" : "SrcProfile"), ZtString());
  if (stored.isEmpty()) return stored;
  ZtProfileListMgr* profiles = ZtProfileListMgr::Instance();
  const int index = profiles->FindProfileByName(ZtFileSpec(stored).GetName());
  // The stored path comes back unchanged when no installed profile has its file name, with found
  // still false, so a caller can name what is lacking.
  if (index < 0) return stored;
  if (found) *found = true;
  return profiles->GetProfileSpec(index).GetFullName();
}

// The default printer profile's chain from normalised device values to
// normalised Lab, or back.
void DefaultChain(ZtTrafoList& chain, unsigned long space, bool toPCS) {
  if (toPCS) {
    chain.AddBack(new ZtNorm2ColorTrafo(space), true);
    chain.AddBack(Default(space, ZtSpace::Lab), true);
    chain.AddBack(new ZtColor2NormTrafo(ZtSpace::Lab), true);
  } else {
    chain.AddBack(new ZtNorm2ColorTrafo(ZtSpace::Lab), true);
    chain.AddBack(Default(ZtSpace::Lab, space), true);
    chain.AddBack(new ZtColor2NormTrafo(space), true);
  }
}

// The default table for one direction, the same for every intent: an
// output profile has a table for each.
void AddDefaultTable(ZtICCProfile& profile, unsigned long space, bool toPCS) {
  const int channels = ZtColorType::GetDim(space);
  ZtSmartPtr<ZtICCLutTag> tag =
      toPCS ? ZtNewLut16Tag(ZtICCSig("A2B0"), channels, 3, kDefaultTableEntries, kDefaultTableEntries,
                            kDefaultA2BGrid, space, ZtSpace::Lab)
            : ZtNewLut16Tag(ZtICCSig("B2A0"), 3, channels, kDefaultTableEntries, kDefaultTableEntries,
                            kDefaultB2AGrid, ZtSpace::Lab, space);
  ZtTrafoList chain;
  DefaultChain(chain, space, toPCS);
  tag->FillLutLut(&chain, nullptr);
  profile.AddTag(tag);
  // The other two intents get duplicates of the filled table under their own signatures, so the
  // chain is sampled only once per direction.
  const icTagSignature others[2] = {toPCS ? ZtICCSig("A2B1") : ZtICCSig("B2A1"),
                                    toPCS ? ZtICCSig("A2B2") : ZtICCSig("B2A2")};
  for (const icTagSignature other : others) {
    ZtSmartPtr<ZtICCTag> copy;
    copy.Set(tag->Duplicate(), true);
    copy->SetSignature(other);
    profile.AddTag(copy);
  }
}

ZtICCProfileAuto* NewInternalProfile(ZtTrafo& trafo, const char* description) {
  auto* profile = new ZtICCProfileAuto();
  try {
    profile->Fill(&trafo, nullptr, nullptr, kInternalGrid, 0, 0, nullptr);
    profile->AddDescriptionTag(ZtString(description), 0);
    profile->AddCopyrightTag(ZtString(kCopyright), 0);
  } catch (...) {
    profile->Delete();
    throw;
  }
  return profile;
}

ZtICCProfile* NewLabProfile() {
  ZtSmartPtr<ZtTrafo> identity;
  identity.Set(Default(ZtSpace::Lab, ZtSpace::Lab), true);
  ZtICCProfileAuto* profile = NewInternalProfile(*identity, kLabProfileName);
  // NewInternalProfile's own guard ends when it returns, so adding the white point needs another
  // one.
  try {
    profile->AddColorantTag(ZtICCSig("wtpt"), D50XYZ());
  } catch (...) {
    profile->Delete();
    throw;
  }
  return profile;
}

ZtICCProfile* NewInkAmountProfile() {
  ZtSmartPtr<ZtTrafo> amount;
  amount.Set(new InkAmountCMYK2GrayTrafo(), true);
  return NewInternalProfile(*amount, kInkAmountProfileName);
}

// The cached profile, made on the first request; a failed first request
// leaves the cache empty for the next one to try again.
ZtICCProfile* CachedProfile(std::once_flag& once, ZtICCProfile*& cache, ZtICCProfile* (*make)()) {
  std::call_once(once, [&] { cache = make(); });
  // The cache keeps its own reference and each caller gets another to release. Without this a
  // caller's release could destroy the shared profile.
  cache->NewRef();
  return cache;
}

}  // namespace

ZtICCProfilePrtr* ZtCalcPreviewProfile(const ZtICCProfile& profile, ZtProgress* progress) {
  if (profile.GetDeviceClass() == ZtICCSig("link")) return DLToPreviewProfile(profile, progress);
  return DeviceToPreviewProfile(profile, 0, progress);
}

// A previewSpace of 0 selects RGB. The caller owns the returned profile.
ZtICCProfilePrtr* DeviceToPreviewProfile(const ZtICCProfile& device, unsigned long previewSpace,
                                         ZtProgress* progress) {
  ZtSubProgress steps(progress, 0, 1);
  // This black goes into the preview as its black point. FillDevicePreview asks again with 1
  // instead of 3 for the black of its compensation, so the two are not interchangeable.
  const ZtVector black = device.CalcPCSBlackPoint(0, 3);
  const ZtVector white = device.GetWhitePoint(true);
  const unsigned long space = previewSpace == 0 ? ZtSpace::RGB : previewSpace;
  ZtICCProfilePrtr* out = NewOutputProfile(space, black, white, device.GetDescription());
  try {
    FillDevicePreview(*out, device, space, steps);
  } catch (...) {
    out->Delete();
    throw;
  }
  return out;
}

// The preview's colour space is that of the link's source profile. Both linked profiles must be
// installed: ReadLinkedProfile throws NotFound for either before any table is sampled.
ZtICCProfilePrtr* DLToPreviewProfile(const ZtICCProfile& link, ZtProgress* progress) {
  ZtSubProgress steps(progress, 0, 1);
  ZtSmartPtr<ZtICCProfile> source, destination;
  source.Set(ReadLinkedProfile(link, false), true);
  destination.Set(ReadLinkedProfile(link, true), true);
  // Black and white describe the destination, where the colours end up. A monitor destination gets
  // D50 as its white instead of the profile's own white point.
  const ZtVector black = destination->CalcPCSBlackPoint(0, 3);
  const ZtVector white =
      destination->GetDeviceClass() == ZtICCSig("mntr") ? D50XYZ() : destination->GetWhitePoint(true);
  ZtICCProfilePrtr* out = NewOutputProfile(source->GetDCS(), black, white, link.GetDescription());
  try {
    FillLinkPreview(*out, link, *source, *destination, steps);
  } catch (...) {
    out->Delete();
    throw;
  }
  return out;
}

// A 'psid' tag takes precedence and its answer is final: the 'Info' record is not consulted even
// when the sequence names no installed profile. The found pointer may be null, but then a path and
// a mere name look alike.
ZtString ZtGetDeviceProfileFromDL(const ZtICCProfile& link, bool destination, bool* found) {
  if (found) *found = false;
  if (auto* sequence = ZtCastTo<ZtICCSequenceIdentifierTag>(link.GetTag(ZtICCSig("psid"), true)))
    return ProfileFromSequence(*sequence, destination, found);
  if (link.GetTag(kZtInfoTagSignature, true)) return ProfileFromInfo(link, destination, found);
  return ZtString();
}

ZtFileSpec ZtPrivateTempFolder() {
  ZtFileSpec folder;
  folder.SetPath(kZtFolderTemporary);
  // The effective user is the one new files belong to, so it serves both for the name and for the
  // owner check below. User 501 gets "ZtProfiles-501".
  const uid_t owner = geteuid();
  ZtString name;
  name.printf("%s%lu", kPrivateFolderPrefix, static_cast<unsigned long>(owner));
  folder.SetPath(folder.GetPath() + name);
  const ZtString path = folder.GetPath();
  // EEXIST is no failure, since the folder normally remains from an earlier call. Whether it is
  // acceptable is decided by the checks that follow.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) ZT_THROW_MSG(ZtErr::FileAccessErr, path.c_str());
  // Someone else may have made the name first: only a real folder of our
  // own that nobody else can enter is used.
  struct stat info {};
  // lstat does not follow a symbolic link, so a link under this name fails S_ISDIR even when it
  // points to a folder. The mask 077 picks the group and other bits: 0700 leaves 0 and passes,
  // 0750 leaves 050 and throws.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != owner ||
      (info.st_mode & 077) != 0) {
    ZT_THROW_MSG(ZtErr::FileAccessErr, path.c_str());
  }
  return folder;
}

// Builds the profile anew on every call and writes it to the same path for a given colour space,
// then returns that path.
ZtFileSpec GetTempDefaultPrinterProfile(unsigned long colorSpace) {
  ZtFileSpec spec(ZtString(kDefaultPrefix) + ZtColorType::GetName(colorSpace));
  spec.SetType(kZtFileTypeICC);
  spec.AdjustExtension();
  // Resolving the folder first means that an unusable one throws before any table is computed.
  spec.SetPath(ZtPrivateTempFolder().GetPath());

  ZtTrafoList toLab;
  toLab.AddBack(Default(colorSpace, ZtSpace::Lab), true);
  ZtSmartPtr<ZtICCProfilePrtr> profile;
  profile.Set(new ZtICCProfilePrtr(), true);
  profile->Header()->colorSpace = static_cast<uint32_t>(colorSpace);
  profile->Header()->pcs = ZtICCSig("Lab ");
  // White and black pass through the same default conversion that fills the tables, so the stored
  // points match the A2B results.
  profile->SetWhite(toLab.Transform(GetWhite(colorSpace)));
  profile->SetBlack(toLab.Transform(GetBlack(colorSpace, 0)));
  AddDefaultTable(*profile, colorSpace, true);
  AddDefaultTable(*profile, colorSpace, false);
  profile->AddDescriptionTag(ZtString(kDefaultDescription), 0);
  profile->AddCopyrightTag(ZtString(kCopyright), 0);
  profile->CalcGamutTag(kDefaultGamutGrid, nullptr);
  profile->WriteFile(spec, 0, 0, true);
  return spec;
}

// Returns a reference the caller has to release, or null for a name other than the two known ones.
ZtICCProfile* CalcInternalProfile(const ZtString& name) {
  // Kept for the life of the process; made once even when two threads ask
  // first at the same time.
  static std::once_flag labOnce, inkOnce;
  // Each profile has its own flag and pointer, so making one neither waits for the other nor
  // depends on its success.
  static ZtICCProfile* labProfile = nullptr;
  static ZtICCProfile* inkProfile = nullptr;
  if (name == ZtString(kLabProfileName)) return CachedProfile(labOnce, labProfile, &NewLabProfile);
  if (name == ZtString(kInkAmountProfileName))
    return CachedProfile(inkOnce, inkProfile, &NewInkAmountProfile);
  return nullptr;
}
