#include "ZtICC/ZtICCTools.h"

#include <cstring>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr unsigned long kHeaderSize = 128;
constexpr unsigned long kMagicOffset = 36;
constexpr unsigned long kDataFlagSize = 4;

// Releases the counted object at the end of the scope.
template <class T>
struct Released {
  T* object;
  ~Released() {
    if (object) object->Delete();
  }
};

bool HasMagicAt(const unsigned char* bytes, unsigned long length, unsigned long start) {
  return length >= start + kHeaderSize && std::memcmp(bytes + start + kMagicOffset, "acsp", 4) == 0;
}

// Where the embedded file image starts in a 'data' tag's bytes: at once, as
// SetProfileAsTag stores it, or behind the 4-byte flag of the standard 'data'
// element (as a data tag made from a file holds it).
unsigned long EmbeddedProfileStart(const unsigned char* bytes, unsigned long length) {
  if (!HasMagicAt(bytes, length, 0) && HasMagicAt(bytes, length, kDataFlagSize)) return kDataFlagSize;
  return 0;
}

bool SameTagData(ZtICCTag& a, ZtICCTag& b) {
  const eEndian order = a.GetDataOrder();
  unsigned long lengthA = 0;
  unsigned long lengthB = 0;
  const void* dataA = a.GetData(lengthA, order);
  const void* dataB = b.GetData(lengthB, order);
  if (lengthA != lengthB) return false;
  return lengthA == 0 || std::memcmp(dataA, dataB, lengthA) == 0;
}

[[noreturn]] void NotYetBuildable(const char* what) {
  ZT_THROW_MSG(ZtErr::UndefProc, what);
}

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
  if (wasScrambled) *wasScrambled = false;
  ZtDataBase record;
  if (!profile.GetTag(kZtInfoTagSignature, true)) return record;
  ZtString text = profile.GetText(kZtInfoTagSignature);
  const bool scrambled = ZtEncryption::AutoDecrypt(text);
  record.ReadFromString(text);
  if (wasScrambled) *wasScrambled = scrambled;
  return record;
}

// --- Saving --------------------------------------------------------------------------

ZtFileSpec GetSaveICCProfileSpec(const ZtString& name, ZtFolderType folder, bool* exists) {
  ZtFileSpec spec;
  spec.SetFullName(name);
  if (spec.GetType() != kZtFileTypeICC) spec.SetType(kZtFileTypeICC);
  if (folder == kZtFolderNone && spec.GetPath().isEmpty()) folder = kZtFolderProfiles;
  if (folder == kZtFolderProfiles) {
    spec.SetPath(kZtFolderLocalProfiles);
    if (!ZtSystem::FileIsWritable(spec)) spec.SetPath(kZtFolderUserProfiles);
  } else if (folder != kZtFolderNone) {
    spec.SetPath(folder);
  }
  if (spec.GetType() != kZtFileTypeICC) spec.SetType(kZtFileTypeICC);
  if (!ZtSystem::FileIsWritable(spec)) ZT_THROW_MSG(ZtErr::FileAccessErr, spec.GetFullName().c_str());
  if (exists) *exists = ZtSystem::FileExists(spec);
  return spec;
}

// --- Comparing -------------------------------------------------------------------

bool CompareProfiles(ZtICCProfile* first, ZtICCProfile* second, bool full) {
  if (!first || !second) return false;
  const icHeader a = *first->Header();
  const icHeader b = *second->Header();
  if (full ? std::memcmp(&a, &b, sizeof a) != 0 : a.deviceClass != b.deviceClass) return false;
  if (first->GetTagCount() != second->GetTagCount()) return false;
  if (first->GetDescription() != second->GetDescription()) return false;
  for (int i = 0; i < first->GetTagCount(); ++i) {
    ZtICCTag* tag = first->GetIndexedTag(i);
    if (!full && tag->GetSignature() == ZtICCSig("desc")) continue;
    ZtICCTag* other = second->GetTag(tag->GetSignature(), false);
    if (!other || !SameTagData(*tag, *other)) return false;
  }
  return true;
}

// --- Embedding ---------------------------------------------------------------------

void SetProfileAsTag(ZtICCProfile& profile, icTagSignature signature, ZtICCProfile* embedded) {
  profile.DeleteTag(signature);
  if (!embedded) return;
  Released<ZtBuffer> buffer{new ZtBuffer()};
  buffer.object->Open(kZtReadWriteAccess);
  embedded->WriteStream(*buffer.object, ZtICCProfileBasic::kFormatKeep, 0, true);
  unsigned long size = 0;
  const char* bytes = buffer.object->GetBuffer(&size);
  Released<ZtDataTag> tag{new ZtDataTag(signature)};
  tag.object->SetData(bytes, size, kBigEndian);
  profile.AddTag(tag.object);
}

ZtICCProfile* GetProfileFromTag(const ZtICCProfile& profile, icTagSignature signature) {
  ZtICCTag* tag = profile.GetTag(signature, true);
  if (!tag) return nullptr;
  unsigned long length = 0;
  const auto* bytes = static_cast<const unsigned char*>(tag->GetData(length, kBigEndian));
  const unsigned long start = bytes ? EmbeddedProfileStart(bytes, length) : 0;
  Released<ZtBuffer> buffer{new ZtBuffer(bytes ? bytes + start : nullptr, length - start)};
  ZtICCProfile* embedded = new ZtICCProfile();
  try {
    embedded->ReadStream(*buffer.object, ZtICCProfileBasic::kReadAll);
  } catch (...) {
    embedded->Delete();
    throw;
  }
  return embedded;
}

// --- Colorants and gray curves -------------------------------------------------------

ZtString ZtGetColorantName(const ZtICCProfile&, int, bool) {
  NotYetBuildable("ZtGetColorantName needs the colorant-table tags");
}

ZtVector ZtGetColorant(const ZtICCProfile&, int, bool) {
  NotYetBuildable("ZtGetColorant needs the colorant-table tags");
}

int ZtGetColorantInfo(ZtDataBase&, const ZtICCProfile&, bool) {
  NotYetBuildable("ZtGetColorantInfo needs the colorant-table tags");
}

void ZtCalcProfilekTRC(ZtICCProfile&, ZtTrafo*) {
  NotYetBuildable("ZtCalcProfilekTRC needs the profiles' gray transforms");
}

void ZtProfileToGrayProfile(ZtICCProfile&) {
  NotYetBuildable("ZtProfileToGrayProfile needs the profiles' gray transforms");
}
