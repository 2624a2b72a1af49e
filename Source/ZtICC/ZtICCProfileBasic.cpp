#include "ZtICC/ZtICCProfileBasic.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "ZtColor/ZtColor2NormTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtArray.h"
#include "ZtData/ZtDate.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCSequenceTag.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtValueConversion.h"
#include "ZtModels/ZtXYZLinearBlackWhiteTrafo.h"
#include "ZtModels/ZtXYZTrafoBase.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// Tags written first by SortTags, in this order.
constexpr icTagSignature kSortOrder[] = {
    ZtICCSig("desc"), ZtICCSig("cprt"), ZtICCSig("wtpt"), ZtICCSig("bkpt"), ZtICCSig("kTRC"),
    ZtICCSig("rXYZ"), ZtICCSig("gXYZ"), ZtICCSig("bXYZ"), ZtICCSig("rTRC"), ZtICCSig("gTRC"),
    ZtICCSig("bTRC"), ZtICCSig("A2B0"), ZtICCSig("A2B1"), ZtICCSig("A2B2"), ZtICCSig("B2A0"),
    ZtICCSig("B2A1"), ZtICCSig("B2A2"), ZtICCSig("gamt"),
};
constexpr int kSortRanks = static_cast<int>(sizeof(kSortOrder) / sizeof(kSortOrder[0]));

int SortRank(icTagSignature signature) {
  for (int rank = 0; rank < kSortRanks; ++rank) {
    if (kSortOrder[rank] == signature) return rank;
  }
  return kSortRanks;
}

// A table of samples at i / (n - 1) read at x by linear interpolation, its
// ends beyond 0 and 1.
double SampleAt(const ZtVector& samples, double x) {
  const int n = samples.GetDim();
  if (n == 1) return samples[0];
  const double at = std::clamp(x, 0.0, 1.0) * (n - 1);
  const int below = std::min(static_cast<int>(at), n - 2);
  const double t = at - below;
  return samples[below] * (1 - t) + samples[below + 1] * t;
}

}  // namespace

ZtICCProfileBasic::ZtICCProfileBasic() {
  std::memset(&mHeader, 0, sizeof mHeader);
  // No preferred CMM and no primary platform (zero, as ICC.1 has it when
  // none is named): the registry has no signature for this system's own.
  mHeader.cmmId = 0;
  mHeader.version = 0x02100000;
  mHeader.deviceClass = ZtICCSig("mntr");
  mHeader.colorSpace = ZtICCSig("RGB ");
  mHeader.pcs = ZtICCSig("XYZ ");
  SetDate(ZtSystem::GetDate());
  mHeader.magic = ZtICCSig("acsp");
  mHeader.platform = 0;
  // D50: 0.9642, 1.0, 0.8249.
  mHeader.illuminant.X = static_cast<int32_t>(double2fixedlong(0.9642));
  mHeader.illuminant.Y = static_cast<int32_t>(double2fixedlong(1.0));
  mHeader.illuminant.Z = static_cast<int32_t>(double2fixedlong(0.8249));
  mHeader.creator = ZtICCSig("Vrtq");
}

ZtICCProfileBasic::ZtICCProfileBasic(const ZtICCProfileBasic& other)
    : ZtObject(other), mHeader(other.mHeader), mDataSource(other.mDataSource), mReadNotes(other.mReadNotes) {
  TakeTagsOf(other);
}

ZtICCProfileBasic& ZtICCProfileBasic::operator=(const ZtICCProfileBasic& other) {
  if (this == &other) return *this;
  // The other's tags are taken before ours go: the two may share tags.
  ZtList<ZtICCTag*> previous = mTags;
  TakeTagsOf(other);
  for (int i = 0; i < previous.GetCount(); ++i) previous[i]->Delete();
  mHeader = other.mHeader;
  mDataSource = other.mDataSource;
  mReadNotes = other.mReadNotes;
  return *this;
}

ZtICCProfileBasic::~ZtICCProfileBasic() {
  ReleaseTags();
}

void ZtICCProfileBasic::TakeTagsOf(const ZtICCProfileBasic& other) {
  mTags = other.mTags;
  for (int i = 0; i < mTags.GetCount(); ++i) mTags[i]->NewRef();
}

void ZtICCProfileBasic::ReleaseTags() {
  for (int i = 0; i < mTags.GetCount(); ++i) mTags[i]->Delete();
  mTags.Clear();
}

ZtString ZtICCProfileBasic::GetName() {
  ZtICCTag* tag = GetTag(ZtICCSig("desc"), true);
  if (auto* description = ZtCastTo<ZtICCDescriptionTag>(tag)) return description->GetText();
  if (auto* mluc = ZtCastTo<ZtICCMLUCTag>(tag)) return mluc->GetText();
  return ZtString();
}

void ZtICCProfileBasic::AddTag(ZtICCTag* tag) {
  if (!tag) return;
  tag->NewRef();
  DeleteTag(tag->GetSignature());
  mTags.AddBack(tag);
}

ZtICCTag* ZtICCProfileBasic::GetTag(icTagSignature signature, bool check) const {
  for (int i = 0; i < mTags.GetCount(); ++i) {
    ZtICCTag* tag = mTags[i];
    if (tag->GetSignature() != signature) continue;
    return !check || tag->Check() ? tag : nullptr;
  }
  return nullptr;
}

void ZtICCProfileBasic::DeleteAllTags() {
  ReleaseTags();
}

void ZtICCProfileBasic::DeleteTag(icTagSignature signature) {
  for (int i = 0; i < mTags.GetCount(); ++i) {
    ZtICCTag* tag = mTags[i];
    if (tag->GetSignature() != signature) continue;
    mTags.Remove(i);
    tag->Delete();
    return;
  }
}

void ZtICCProfileBasic::FilterTags(const ZtArray<icTagSignature>& signatures, bool remove) {
  for (int i = mTags.GetCount() - 1; i >= 0; --i) {
    ZtICCTag* tag = mTags[i];
    const bool listed = signatures.Find(tag->GetSignature()) >= 0;
    if (listed != remove) continue;
    mTags.Remove(i);
    tag->Delete();
  }
}

void ZtICCProfileBasic::GetProfileID(unsigned char* id) const {
  if (id) std::memcpy(id, mHeader.profileID, sizeof mHeader.profileID);
}

void ZtICCProfileBasic::SetProfileID(const unsigned char* id) {
  if (id) std::memcpy(mHeader.profileID, id, sizeof mHeader.profileID);
}

ZtString ZtICCProfileBasic::GetInfo() {
  return ZtString();
}

void ZtICCProfileBasic::UpdateTags() {
  unsigned long offset = 132 + 12 * static_cast<unsigned long>(mTags.GetCount());
  for (int i = 0; i < mTags.GetCount(); ++i) {
    mTags[i]->SetOffset(offset);
    offset += mTags[i]->GetSize();
  }
  mHeader.size = static_cast<uint32_t>(offset);
}

// An exchange sort: a tag moved back passes the tags between, so tags of one
// rank do not keep their order in general.
void ZtICCProfileBasic::SortTags() {
  const int count = mTags.GetCount();
  for (int i = 0; i + 1 < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (SortRank(mTags[i]->GetSignature()) > SortRank(mTags[j]->GetSignature()))
        std::swap(mTags[i], mTags[j]);
    }
  }
}

void ZtICCProfileBasic::ReadTagData(ZtICCTag* tag, ZtStream& stream, int option) {
  if (tag) tag->Read(stream, option);
}

void ZtICCProfileBasic::WriteTagData(ZtICCTag* tag, ZtStream& stream, int option) {
  if (tag) tag->Write(stream, option);
}

ZtDate ZtICCProfileBasic::GetDate() const {
  const icDateTimeNumber& d = mHeader.date;
  return ZtDate(d.year, d.month, d.day, d.hours, d.minutes, d.seconds);
}

void ZtICCProfileBasic::SetDate(const ZtDate& date) {
  icDateTimeNumber& d = mHeader.date;
  d.year = static_cast<uint16_t>(date.Year());
  d.month = static_cast<uint16_t>(date.Month());
  d.day = static_cast<uint16_t>(date.Day());
  d.hours = static_cast<uint16_t>(date.Hour());
  d.minutes = static_cast<uint16_t>(date.Minute());
  d.seconds = static_cast<uint16_t>(date.Second());
}

void ZtICCProfileBasic::SetRendering(int rendering) {
  mHeader.renderingIntent = static_cast<uint32_t>(ZtGetStandardRendering(rendering));
}

// --- Version conversion ------------------------------------------------------------------

void ZtICCProfileBasic::SetFormat(int format) {
  const uint32_t previous = mHeader.version;
  if (format & kFormatVersion2) {
    mHeader.version = kVersion2;
  } else if (format & kFormatVersion4) {
    mHeader.version = kVersion4;
  }
  const bool referenceBlack = ZtICCVersionTable::HasPerceptualReferenceBlack(mHeader.version);
  if (ZtICCVersionTable::HasPerceptualReferenceBlack(previous) != referenceBlack)
    MovePerceptualBlack(referenceBlack);
  KeepFloatTablesToTheirVersions();
  ConvertDescription();
  ConvertCopyright();
  // The sequence's texts take the types of the version.
  if (auto* sequence = ZtCastTo<ZtICCSequenceDescTag>(GetTag(ZtICCSig("pseq"), false)))
    sequence->SetVersion4(ZtICCVersionTable::DescriptionType(mHeader.version) == ZtICCSig("mluc"));
}

// The multi-process type came with version 4.3: an earlier version 4
// holding such a table is raised to 4.3, and a version 2 profile drops
// them, as its readers take the 16-bit tables beside them.
void ZtICCProfileBasic::KeepFloatTablesToTheirVersions() {
  const uint32_t raised = ZtICCVersionTable::VersionWithFloatTables(mHeader.version);
  bool floatTables = false;
  for (int i = mTags.GetCount() - 1; i >= 0; --i) {
    if (mTags[i]->GetType() != ZtICCSig("mpet")) continue;
    if (raised != 0) {
      floatTables = true;
    } else {
      ZtICCTag* tag = mTags[i];
      mTags.Remove(i);
      tag->Delete();
    }
  }
  if (floatTables) mHeader.version = raised;
}

// The perceptual and saturation tables of a version 2 profile take black to
// the connection space's zero, those of version 4 to the reference black of
// its perceptual rendering, where its readers look for it. A profile that
// changes version has them moved: a table towards the connection space ends
// in the move (its output tables), a table from it begins with the move
// undone (folded into its matrix and input tables). The move works channel
// by channel in XYZ only; tables of a Lab connection space, and tables of
// the version 4 types, stay as they are.
void ZtICCProfileBasic::MovePerceptualBlack(bool toVersion4) {
  if (mHeader.pcs != ZtICCSig("XYZ ")) return;
  ZtNorm2ColorTrafo toXYZ(ZtSpace::XYZ);
  ZtColor2NormTrafo fromXYZ(ZtSpace::XYZ);
  ZtZeroToICC4PerceptualBlackPointTrafo toReference;
  ZtICC4ToZeroPerceptualBlackPointTrafo toZero;
  ZtTrafo& move = toVersion4 ? static_cast<ZtTrafo&>(toReference) : static_cast<ZtTrafo&>(toZero);
  ZtTrafo& undo = toVersion4 ? static_cast<ZtTrafo&>(toZero) : static_cast<ZtTrafo&>(toReference);
  // Normalised XYZ (the tables' 0..1) through a move and back.
  auto through = [&](ZtTrafo& trafo, const ZtVector& normalised) {
    return fromXYZ.Transform(trafo.Transform(toXYZ.Transform(normalised)));
  };
  for (const icTagSignature signature : {ZtICCSig("A2B0"), ZtICCSig("A2B2")}) {
    auto* table = ZtCastTo<ZtICCLutTag>(GetTag(signature, true));
    if (!table || table->GetOutDim() != 3) continue;
    ZtVector outputs[3];
    for (int c = 0; c < 3; ++c) outputs[c] = table->GetOutTable(c);
    for (int k = 0; k < outputs[0].GetDim(); ++k) {
      const ZtVector entry(3, 0, outputs[0][k], outputs[1][k], outputs[2][k]);
      table->SetOutVector(k, through(move, entry), mHeader.colorSpace, mHeader.pcs);
    }
  }
  // The undone move is a x + b in each channel: the matrix M takes a, its
  // output M b shifts the input tables.
  const ZtVector b = through(undo, ZtVector(3, 0, 0.0, 0.0, 0.0));
  const ZtVector one = through(undo, ZtVector(3, 0, 1.0, 1.0, 1.0));
  ZtMatrix scale(3, 3);
  scale.Unit();
  for (int c = 0; c < 3; ++c) scale(c, c) = one[c] - b[c];
  for (const icTagSignature signature : {ZtICCSig("B2A0"), ZtICCSig("B2A2")}) {
    auto* table = ZtCastTo<ZtICCLutTag>(GetTag(signature, true));
    if (!table || table->GetInDim() != 3) continue;
    const ZtMatrix matrix = table->GetMatrix();
    ZtVector untyped = b;
    untyped.SetType(0);
    const ZtVector shift = matrix * untyped;
    ZtVector inputs[3];
    for (int c = 0; c < 3; ++c) inputs[c] = table->GetInTable(c);
    const int count = inputs[0].GetDim();
    for (int k = 0; k < count; ++k) {
      ZtVector entry(3, 0, 0.0, 0.0, 0.0);
      for (int c = 0; c < 3; ++c)
        entry[c] = SampleAt(inputs[c], static_cast<double>(k) / (count - 1) + shift[c]);
      table->SetInVector(k, entry, mHeader.pcs, mHeader.colorSpace);
    }
    table->FillMatrix(matrix * scale);
  }
}

// Hands a new tag to the profile in place of the old one of its signature.
void ZtICCProfileBasic::AddNewTag(ZtICCTag* tag) {
  AddTag(tag);
  tag->Delete();
}

// A new 'mluc' tag of the signature holding the text in place of the old tag
// (which the text came from, so it goes first).
void ZtICCProfileBasic::ReplaceByMLUC(icTagSignature signature, const ZtString& text) {
  DeleteTag(signature);
  auto* mluc = new ZtICCMLUCTag(signature);
  AddNewTag(mluc);
  mluc->SetText(text, 0);
}

// Version 4 describes a profile with 'mluc', version 2 with 'desc'.
void ZtICCProfileBasic::ConvertDescription() {
  ZtICCTag* tag = GetTag(ZtICCSig("desc"), true);
  const bool mlucWanted = ZtICCVersionTable::DescriptionType(mHeader.version) == ZtICCSig("mluc");
  if (auto* description = ZtCastTo<ZtICCDescriptionTag>(tag); description && mlucWanted) {
    ReplaceByMLUC(ZtICCSig("desc"), description->GetText());
  } else if (auto* mluc = ZtCastTo<ZtICCMLUCTag>(tag); mluc && !mlucWanted) {
    const ZtString text = mluc->GetText();
    auto* v2 = new ZtICCDescriptionTag(ZtICCSig("desc"));
    AddNewTag(v2);
    v2->SetText(text);
    MirrorDescription(text);
  }
}

// A version 2 description beyond 7-bit ASCII is kept whole in 'dscm' too
// (an 'mluc' that readers of the ASCII part alone, such as exiftool, read
// beside it); an ASCII description needs none, and one left from an
// earlier name goes.
void ZtICCProfileBasic::MirrorDescription(const ZtString& text) {
  constexpr icTagSignature kMirror = ZtICCSig("dscm");
  const std::string bytes(text.c_str(), static_cast<size_t>(text.length()));
  const bool ascii =
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    DeleteTag(kMirror);
  } else {
    ReplaceByMLUC(kMirror, text);
  }
}

// Version 4 holds the copyright as 'mluc', version 2 as 'text'.
void ZtICCProfileBasic::ConvertCopyright() {
  ZtICCTag* tag = GetTag(ZtICCSig("cprt"), true);
  if (!tag) return;
  const bool mlucWanted = ZtICCVersionTable::CopyrightType(mHeader.version) == ZtICCSig("mluc");
  if (tag->GetType() == ZtICCSig("text") && mlucWanted) {
    unsigned long length = 0;
    const char* data = static_cast<const char*>(tag->GetData(length, tag->GetDataOrder()));
    const size_t n = data ? strnlen(data, length) : 0;
    ReplaceByMLUC(ZtICCSig("cprt"), ZtString(data, static_cast<long>(n), false));
  } else if (auto* mluc = ZtCastTo<ZtICCMLUCTag>(tag); mluc && !mlucWanted) {
    const ZtString text = mluc->GetText();
    auto* v2 = new ZtICCTextTag(ZtICCSig("cprt"));
    AddNewTag(v2);
    v2->SetText(text);
  }
}
