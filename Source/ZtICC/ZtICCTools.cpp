/*
 * Tools that read and rewrite a profile through its header and tags. Writers and readers come in
 * pairs: the information record and the embedded profile are turned into tag bytes by one function
 * and restored by another, which detects for itself whether text was scrambled or a flag precedes
 * the data. The colorant and profiling functions look for a tag first and fall back to a more
 * general source. Turning a profile gray depends on order, because the new curve is sampled
 * through the very tags that are removed afterwards.
 */
#include "ZtICC/ZtICCTools.h"

#include <cstring>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtCharts/ZtMCChannelInfo.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtByteOrder.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtColorantTableTag.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtTrafoTools.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// An ICC file opens with a 128-byte header whose bytes 36 to 39 hold the signature 'acsp'.
constexpr unsigned long kHeaderSize = 128;
constexpr unsigned long kMagicOffset = 36;
constexpr unsigned long kDataFlagSize = 4;

// A whole header must fit behind start, not just the four signature bytes, so the comparison stays
// inside the buffer: with start 4 the length must be at least 132.
bool HasMagicAt(const unsigned char* bytes, unsigned long length, unsigned long start) {
  return length >= start + kHeaderSize && std::memcmp(bytes + start + kMagicOffset, "acsp", 4) == 0;
}

// Where the embedded file image starts in a 'data' tag's bytes: at once, as
// SetProfileAsTag stores it, or behind the 4-byte flag of the standard 'data'
// element (as a data tag made from a file holds it).
unsigned long EmbeddedProfileStart(const unsigned char* bytes, unsigned long length) {
  // The position without a flag is tried first and wins when both match. When neither matches the
  // result is 0, and the profile reader gets the bytes as they are and judges them.
  if (!HasMagicAt(bytes, length, 0) && HasMagicAt(bytes, length, kDataFlagSize)) return kDataFlagSize;
  return 0;
}

bool SameTagData(ZtICCTag& a, ZtICCTag& b) {
  // Both tags are asked for their bytes in the order of a, so that a different byte order alone
  // does not count as different data.
  const eEndian order = a.GetDataOrder();
  unsigned long lengthA = 0;
  unsigned long lengthB = 0;
  const void* dataA = a.GetData(lengthA, order);
  const void* dataB = b.GetData(lengthB, order);
  if (lengthA != lengthB) return false;
  // Two empty tags are equal. memcmp is skipped for them because it must not get a null pointer,
  // even with length 0.
  return lengthA == 0 || std::memcmp(dataA, dataB, lengthA) == 0;
}

constexpr int kGrayCurvePoints = 256;

}  // namespace

// --- The information record ------------------------------------------------------

void ZtSetProfileInfoDB(ZtICCProfile& profile, const ZtDataBase& data, bool scramble) {
  ZtString text = data.WriteToString();
  // A 'text' element ends at its first zero byte: a record holding one would
  // come back cut short.
  if (std::memchr(text.c_str(), 0, static_cast<size_t>(text.length())) != nullptr) {
    ZT_THROW_MSG(ZtErr::FormatErr, "the record holds a zero byte, which a text tag cannot");
  }
  if (scramble) ZtEncryption::AutoEncrypt(text);
  profile.AddTextTag(kZtInfoTagSignature, text);
}

ZtDataBase ZtGetProfileInfoDB(const ZtICCProfile& profile, bool* wasScrambled) {
  // Cleared before the early return and before anything can throw, so the caller does not read a
  // stale value.
  if (wasScrambled) *wasScrambled = false;
  ZtDataBase record;
  if (!profile.GetTag(kZtInfoTagSignature, true)) return record;
  ZtString text = profile.GetText(kZtInfoTagSignature);
  // AutoDecrypt tells from the text itself whether it was scrambled, so no flag is stored beside
  // the record.
  const bool scrambled = ZtEncryption::AutoDecrypt(text);
  record.ReadFromString(text);
  // Set only after the text has parsed: when ReadFromString throws, the caller's flag is still
  // false, even for a scrambled record.
  if (wasScrambled) *wasScrambled = scrambled;
  return record;
}

// --- Saving --------------------------------------------------------------------------

ZtFileSpec GetSaveICCProfileSpec(const ZtString& name, ZtFolderType folder, bool* exists) {
  ZtFileSpec spec;
  spec.SetFullName(name);
  if (spec.GetType() != kZtFileTypeICC) spec.SetType(kZtFileTypeICC);
  // Only a bare name is sent to the profile folder here; a name with a path of its own skips both
  // branches below and stays where it points.
  if (folder == kZtFolderNone && spec.GetPath().isEmpty()) folder = kZtFolderProfiles;
  if (folder == kZtFolderProfiles) {
    spec.SetPath(kZtFolderLocalProfiles);
    // The question is asked for this very file, so one profile may go to the shared folder and
    // another to the user's.
    if (!ZtSystem::FileIsWritable(spec)) spec.SetPath(kZtFolderUserProfiles);
  } else if (folder != kZtFolderNone) {
    spec.SetPath(folder);
  }
  if (spec.GetType() != kZtFileTypeICC) spec.SetType(kZtFileTypeICC);
  // Covers every route above, including the user folder just chosen. *exists is written only when
  // this test passes.
  if (!ZtSystem::FileIsWritable(spec)) {
    const ZtString path = spec.GetFullName();
    ZT_THROW_FILE(ZtErr::FileAccessErr, path.c_str(), path.c_str());
  }
  if (exists) *exists = ZtSystem::FileExists(spec);
  return spec;
}

// --- Comparing -------------------------------------------------------------------

bool CompareProfiles(ZtICCProfile* first, ZtICCProfile* second, bool full) {
  if (!first || !second) return false;
  const icHeader a = *first->Header();
  const icHeader b = *second->Header();
  // With full every header byte counts, so two profiles that differ only in their creation date
  // are unequal.
  if (full ? std::memcmp(&a, &b, sizeof a) != 0 : a.deviceClass != b.deviceClass) return false;
  if (first->GetTagCount() != second->GetTagCount()) return false;
  if (first->GetDescription() != second->GetDescription()) return false;
  // Walking the tags of first is enough because the counts are equal: as long as signatures do not
  // repeat, finding each of them in second leaves no tag over there.
  for (int i = 0; i < first->GetTagCount(); ++i) {
    ZtICCTag* tag = first->GetIndexedTag(i);
    // The description texts were compared above, so without full two 'desc' tags that store the
    // same text in different bytes still match.
    if (!full && tag->GetSignature() == ZtICCSig("desc")) continue;
    ZtICCTag* other = second->GetTag(tag->GetSignature(), false);
    if (!other || !SameTagData(*tag, *other)) return false;
  }
  return true;
}

// --- Embedding ---------------------------------------------------------------------

void SetProfileAsTag(ZtICCProfile& profile, icTagSignature signature, ZtICCProfile* embedded) {
  // Removed before the image is written, so when embedded is the profile itself, its image no
  // longer contains the old tag.
  profile.DeleteTag(signature);
  if (!embedded) return;
  ZtSmartPtr<ZtBuffer> buffer;
  buffer.Set(new ZtBuffer(), true);
  buffer->Open(kZtReadWriteAccess);
  embedded->WriteStream(*buffer, ZtICCProfileBasic::kFormatKeep, 0, true);
  unsigned long size = 0;
  const char* bytes = buffer->GetBuffer(&size);
  ZtSmartPtr<ZtDataTag> tag;
  tag.Set(new ZtDataTag(signature), true);
  // ICC files are big-endian, so the image is labelled with that order; GetProfileFromTag asks for
  // the same one and gets the bytes unswapped.
  tag->SetData(bytes, size, kBigEndian);
  profile.AddTag(tag);
}

ZtICCProfile* GetProfileFromTag(const ZtICCProfile& profile, icTagSignature signature) {
  ZtICCTag* tag = profile.GetTag(signature, true);
  if (!tag) return nullptr;
  unsigned long length = 0;
  const auto* bytes = static_cast<const unsigned char*>(tag->GetData(length, kBigEndian));
  const unsigned long start = bytes ? EmbeddedProfileStart(bytes, length) : 0;
  ZtSmartPtr<ZtBuffer> buffer;
  // The subtraction cannot wrap: start is 4 only when at least 132 bytes are there, otherwise 0.
  buffer.Set(new ZtBuffer(bytes ? bytes + start : nullptr, length - start), true);
  ZtICCProfile* embedded = new ZtICCProfile();
  try {
    embedded->ReadStream(*buffer, ZtICCProfileBasic::kReadAll);
  } catch (...) {
    // The caller never receives the pointer when reading fails, so the half-read profile is given
    // up here before the error passes on.
    embedded->Delete();
    throw;
  }
  return embedded;
}

// --- Colorants and gray curves -------------------------------------------------------

// --- Colorants -----------------------------------------------------------------------

namespace {

// Null when the tag is missing or is of another kind; the callers treat both as having no table.
ZtColorantTableTag* ColorantTable(const ZtICCProfile& profile, bool outputSide) {
  return ZtCastTo<ZtColorantTableTag>(profile.GetTag(ZtICCSig(outputSide ? "clot" : "clrt"), true));
}

bool IsDeviceLink(const ZtICCProfile& profile) {
  return profile.GetDeviceClass() == ZtICCSig("link");
}

}  // namespace

ZtString ZtGetColorantName(const ZtICCProfile& profile, int channel, bool outputSide) {
  ZtColorantTableTag* table = ColorantTable(profile, outputSide);
  if (table && channel >= 0 && channel < table->GetColorantCount()) return table->GetColorantName(channel);
  return ZtColorType::GetChannelName(outputSide ? profile.GetPCS() : profile.GetDCS(), channel, 0);
}

ZtVector ZtGetColorant(const ZtICCProfile& profile, int channel, bool outputSide) {
  ZtColorantTableTag* table = ColorantTable(profile, outputSide);
  // The PCS field of a device link names its output space, which may be a device space, so the
  // table's colours are asked for in Lab instead.
  if (table && channel >= 0 && channel < table->GetColorantCount())
    return table->GetColorantValue(channel, IsDeviceLink(profile) ? ZtSpace::Lab : profile.GetPCS());
  // Differs from the fallback for names: there outputSide alone selects the PCS, here the profile
  // must also be a device link.
  const bool pcsSide = outputSide && IsDeviceLink(profile);
  return GetPrimaryColor(pcsSide ? profile.GetPCS() : profile.GetDCS(), channel);
}

int ZtGetColorantInfo(ZtDataBase& target, const ZtICCProfile& profile, bool outputSide) {
  ZtColorantTableTag* table = ColorantTable(profile, outputSide);
  if (!table) return 0;
  const int count = table->GetColorantCount();
  for (int c = 0; c < count; ++c)
    ZtSetMCChannelInfo(&target, c, ZtGetColorantName(profile, c, outputSide),
                       ZtGetColorant(profile, c, outputSide), 0);
  return count;
}

// --- Gray tone curve ---------------------------------------------------------------------

void ZtCalcProfilekTRC(ZtICCProfile& profile, ZtTrafo* trafo) {
  // Filled only when the transform is made here, so that it is released on return; a transform
  // passed in never enters it.
  ZtSmartPtr<ZtTrafo> own;
  if (!trafo) {
    own.Set(profile.GetDCS2PCSTrafo(14, ZtICCProfile::kUnsampled), true);
    trafo = own;
    if (!trafo) return;
  }
  // Black and white are taken in the transform's own source space, so the curve fits a given
  // transform even if its source differs from the profile's device space.
  const unsigned long source = trafo->GetSrcType();
  const ZtVector curve =
      ZtTrafoTools::CalcTrafoCurve(*trafo, GetBlack(source, 2), GetWhite(source), kGrayCurvePoints);
  profile.AddCurveTag(ZtICCSig("kTRC"), curve);
}

void ZtProfileToGrayProfile(ZtICCProfile& profile) {
  if (profile.GetDCS() == ZtICCSig("GRAY")) return;
  // Must come first: the curve is taken from the profile's own transform, which needs the tags
  // deleted below and the colour space replaced at the end.
  ZtCalcProfilekTRC(profile, nullptr);
  constexpr icTagSignature kColorTags[] = {
      ZtICCSig("rXYZ"), ZtICCSig("gXYZ"), ZtICCSig("bXYZ"), ZtICCSig("rTRC"), ZtICCSig("gTRC"),
      ZtICCSig("bTRC"), ZtICCSig("A2B0"), ZtICCSig("A2B1"), ZtICCSig("A2B2"), ZtICCSig("B2A0"),
      ZtICCSig("B2A1"), ZtICCSig("B2A2"), ZtICCSig("gamt")};
  for (icTagSignature signature : kColorTags) profile.DeleteTag(signature);
  profile.Header()->colorSpace = ZtICCSig("GRAY");
}

// --- Profiling data -------------------------------------------------------------------------

namespace {

// The CGATS text of the first of the tags the profile has; empty without.
ZtString ProfilingText(const ZtICCProfile& profile, icTagSignature first, icTagSignature second) {
  ZtICCTag* tag = profile.GetTag(first, true);
  // The second tag is tried only when the first is missing; a first tag that is present but empty
  // ends the search.
  if (!tag) tag = profile.GetTag(second, true);
  if (!tag) return ZtString();
  unsigned long length = 0;
  const char* data = static_cast<const char*>(tag->GetData(length, static_cast<eEndian>(ZtGetEndian())));
  if (!data) return ZtString();
  // Stops at the first zero byte or at the end of the tag, whichever comes first, so text without
  // a terminator is not read past its end.
  return ZtString(data, static_cast<long>(strnlen(data, length)), false);
}

ZtMatrix ReadColumns(const ZtString& text, unsigned long space, ZtDataBase* keywords) {
  ZtMatrix columns;
  IT8Format2MatrixReader reader(columns, space, keywords);
  reader.ReadFromString(text);
  return columns;
}

}  // namespace

ZtMatrix GetProfilingDCSData(const ZtICCProfile& profile, ZtDataBase* keywords) {
  const ZtString text = ProfilingText(profile, ZtICCSig("targ"), ZtICCSig("DevD"));
  if (text.isEmpty()) return ZtMatrix();
  const unsigned long dcs = profile.GetDCS();
  // The text may hold another CIE type than the device space, such as XYZ for a Lab profile, so
  // whatever CIE columns it has are read and then converted.
  if (ZtColorType::IsCIESpace(dcs)) return ZtCIEConversionMatrix(dcs, ReadColumns(text, ZtSpace::CIESpace, keywords));
  return ReadColumns(text, dcs, keywords);
}

ZtMatrix GetProfilingPCSData(const ZtICCProfile& profile, ZtDataBase* keywords) {
  const ZtString text = ProfilingText(profile, ZtICCSig("targ"), ZtICCSig("CIED"));
  if (text.isEmpty()) return ZtMatrix();
  const unsigned long pcs = profile.GetPCS();
  // The values are not converted to the PCS here, so the caller must look at the matrix's type.
  // When both sides are the same device space, as in a CMYK to CMYK link, CMYK columns could not
  // be told apart as input or output, so the CIE columns are read.
  if (ZtColorType::IsCIESpace(pcs) || profile.GetDCS() == pcs) return ReadColumns(text, ZtSpace::CIESpace, keywords);
  // A device link with device output: its own columns when the text has them.
  IT8FormatInfoReader info(nullptr);
  // A first pass only to learn which column types the text has; the values are read in a second
  // pass with the type chosen below.
  info.ReadFromString(text);
  const ZtArray<unsigned long> found = info.GetFoundTypes();
  for (int i = 0; i < found.GetCount(); ++i)
    if (found[i] == pcs) return ReadColumns(text, pcs, keywords);
  return ReadColumns(text, ZtSpace::CIESpace, keywords);
}
