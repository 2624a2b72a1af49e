/*
 * Keeps a PDF document in memory as a paged table of numbered objects, and creates, resolves,
 * deletes, copies, walks and prunes them. Factories asked for an indirect value register it
 * through MakeIndirect and hand back a reference. Resolve turns a number into its value, loading
 * it on first need from the source stream or an object stream. Copying remembers finished objects
 * in a map for each call, while walking marks table entries, so a walk needs its visited flags
 * cleared first. Init is what destroys the objects, and Delete runs it before freeing the
 * document.
 */
#include "ZtPDF/PDFDoc.h"

#include <map>
#include <new>
#include <utility>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtStream.h"
#include "ZtPDF/PDFComplexObject.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStream.h"

ObjEnum::~ObjEnum() = default;

PDFDocInterface::~PDFDocInterface() = default;

PDFDocInterface* NewPDFDoc() {
  auto* document = new (std::nothrow) PDFDoc();
  if (!document) ZT_THROW(ZtErr::MemFullErr);
  return document;
}

// The object table

IndirectObjectTable::IndirectObjectTable() {
  Reset();
}

IndirectObjectTable::~IndirectObjectTable() {
  for (Entry*& page : mPages) {
    delete[] page;
    page = nullptr;
  }
}

IndirectObjectTable::Entry& IndirectObjectTable::Get(int number) {
  if (number < 0 || number > kMaxNumber) {
    ZtString text;
    PDF_THROW(11, text.printf("Object number %d out of range", number));
  }
  // Pages are allocated without gaps: with one page present, number 3000 adds pages 1 and 2 and
  // makes the capacity 3072. Growing never moves a page, so an Entry reference stays valid until
  // Reset.
  while (number >= capacity) {
    const int page = capacity / kPageSize;
    mPages[page] = new (std::nothrow) Entry[kPageSize]();
    if (!mPages[page]) ZT_THROW(ZtErr::MemFullErr);
    capacity = (page + 1) * kPageSize;
  }
  return mPages[number / kPageSize][number % kPageSize];
}

void IndirectObjectTable::Reset() {
  for (Entry*& page : mPages) {
    delete[] page;
    page = nullptr;
  }
  capacity = 0;
  count = 1;
  // This lookup allocates the first page, so even an empty table has a capacity of 1024. Entry 0
  // heads the free list of a PDF cross-reference table, with generation 65535.
  Entry& zero = Get(0);
  zero.flags = kFree;
  zero.generation = 65535;
  zero.location = 0;
}

// A document

PDFDoc::PDFDoc() : mVersion("1.4") {}

PDFDoc::~PDFDoc() {
  if (mSource) mSource->Delete();
}

void PDFDoc::Delete() {
  Close();
  delete this;
}

// A reference is only dropped here, because its object belongs to the table and goes with it; a
// direct value has no entry there, so it is destroyed.
void PDFDoc::DestroyDirect(PDFObj& obj) {
  if (!obj.IsReference()) obj.Destroy(true);
  obj = PDFObj::Null;
}

void PDFDoc::Init() {
  mUserAuthenticated = false;
  // A file opened after an encrypted one starts unencrypted: set-up decides.
  mEncrypted = false;
  mWriteEncryption = false;
  mFileKey = ZtString();
  mPasswordUsed = ZtString();
  // A direct Info or Encrypt (taken from a trailer) belongs to the document.
  DestroyDirect(mEncrypt);
  DestroyDirect(mInfo);
  mRoot = 0;
  mLastXRef = -1;
  mWriting = -1;
  if (mSource) mSource->Delete();
  mSource = nullptr;
  // Runs to the capacity, not to count, because a number given to MakeIndirect does not raise
  // count. Objects that were never loaded have nothing to destroy and are skipped.
  for (int number = 1; number < mTable.capacity; ++number) {
    const IndirectObjectTable::Entry& entry = mTable.Get(number);
    if (entry.Has(IndirectObjectTable::kLoaded) && !entry.Has(IndirectObjectTable::kFree)) {
      DeleteObject(MakeReference(number, entry.generation), true);
    }
  }
  mTable.Reset();
  DestroyDirect(mID);
}

void PDFDoc::Close() {
  Init();
}

PDFObj PDFDoc::Made(PDFObj value, bool indirect) {
  value.SetDocument(this);
  return indirect ? MakeIndirect(value, 0, 0) : value;
}

PDFObj PDFDoc::NewNull() {
  return PDFObj::NewNull();
}

PDFObj PDFDoc::NewArray(bool indirect, int capacity) {
  return Made(PDFObj::NewArray(capacity), indirect);
}

PDFObj PDFDoc::NewBoolean(bool indirect, bool value) {
  return Made(PDFObj::NewBoolean(value), indirect);
}

PDFObj PDFDoc::NewDict(bool indirect, int capacity) {
  return Made(PDFObj::NewDict(capacity), indirect);
}

PDFObj PDFDoc::NewInteger(bool indirect, int value) {
  return Made(PDFObj::NewInteger(value), indirect);
}

PDFObj PDFDoc::NewFloat(bool indirect, float value) {
  return Made(PDFObj::NewFloat(value), indirect);
}

PDFObj PDFDoc::NewString(bool indirect, const char* bytes, int length) {
  return Made(PDFObj::NewString(bytes, length), indirect);
}

PDFObj PDFDoc::NewString(bool indirect, const ZtString& text) {
  return Made(PDFObj::NewString(text.c_str(), static_cast<int>(text.length())), indirect);
}

PDFObj PDFDoc::NewName(bool indirect, char* name, bool solidus) {
  return Made(PDFObj::NewName(name, solidus), indirect);
}

PDFObj PDFDoc::NewStream(bool indirect, ZtStream* data, bool adopt, long position, bool encoded, PDFObj dict,
                         bool copyDict, PDFObj ignored, long lengthHint, bool copy) {
  // The flag made notes that the dictionary was created here. Only then is it destroyed when the
  // stream cannot be built; one passed in by the caller stays the caller's.
  PDFObj dictionary = dict;
  bool made = false;
  if (dict.Resolved().GetType() != kPDFDict) {
    dictionary = NewDict(false, 0);
    made = true;
  } else if (copyDict) {
    dictionary = dict.Resolved().Copy(false, true);
    made = true;
  }
  PDFObj stream;
  try {
    stream = PDFObj::NewStream(data, adopt, position, encoded, dictionary, ignored, lengthHint, copy);
  } catch (...) {
    if (made) dictionary.Destroy(true);
    throw;
  }
  stream = Made(stream, indirect);
  char* length = gNames[PDFN::Length];
  if (!stream.DictKnown(length)) stream.DictPut(length, NewInteger(true, -1), false);
  return stream;
}

void PDFDoc::DeleteObject(PDFObj obj, bool destroyDeep) {
  if (!obj.IsReference()) {
    obj.Destroy(destroyDeep);
    return;
  }
  const int number = obj.GetObjNum();
  // Fetched while the entry still counts as used, since Resolve gives null for a free one.
  PDFObj value = Resolve(number);
  IndirectObjectTable::Entry& entry = mTable.Get(number);
  // kInUse is left as it is, so FindObject still gives a reference to a deleted number while
  // Resolve gives null. The entry is emptied before the value is destroyed, so a lookup during the
  // destruction cannot return the dying object.
  entry.flags =
      static_cast<uint8_t>((entry.flags | IndirectObjectTable::kFree | IndirectObjectTable::kModified) &
                           ~IndirectObjectTable::kLoaded);
  entry.generation += 1;
  entry.object = PDFObj::Null;
  if (number == mRoot) mRoot = 0;
  value.Destroy(destroyDeep);
}

PDFObj PDFDoc::GetInfo() {
  if (mInfo.Resolved().GetType() == kPDFNull) mInfo = NewDict(true, 0);
  return mInfo;
}

void PDFDoc::SetID(PDFObj id) {
  // Setting the ID the document already has must not destroy that value.
  if (!(mID == id)) DestroyDirect(mID);
  mID = id;
}

PDFObj PDFDoc::GetRoot() {
  if (mRoot == 0) return NewNull();
  return MakeReference(mRoot, mTable.Get(mRoot).generation);
}

void PDFDoc::SetRoot(PDFObj reference) {
  if (!reference.IsReference()) PDF_THROW(9, "pdfErrInvalidObj");
  mRoot = reference.GetObjNum();
}

PDFObj PDFDoc::MakeReference(int number, int generation) {
  return PDFObj::NewReference(number, generation, this);
}

// An object already held under number is replaced without being destroyed. CopyValue calls this
// twice for one number: first with a null placeholder, then with the finished copy.
PDFObj PDFDoc::MakeIndirect(PDFObj obj, int number, int generation) {
  if (number == 0) {
    number = mTable.count;
    // Looked up before count grows: a number past the table's limit throws here and leaves count
    // unchanged.
    IndirectObjectTable::Entry& entry = mTable.Get(number);
    mTable.count += 1;
    generation = entry.generation;
  }
  IndirectObjectTable::Entry& entry = mTable.Get(number);
  entry.object = obj;
  entry.generation = generation;
  entry.flags =
      static_cast<uint8_t>((entry.flags | IndirectObjectTable::kInUse | IndirectObjectTable::kLoaded) &
                           ~IndirectObjectTable::kFree);
  const PDFObj reference = MakeReference(number, generation);
  reference.FixContainer();
  return reference;
}

// Unused and free entries give null, a loaded object is returned as held, and only a located one
// is read, from its object stream or its own offset. The number alone decides; no generation is
// compared.
PDFObj PDFDoc::Resolve(int number) {
  IndirectObjectTable::Entry& entry = mTable.Get(number);
  if (!entry.Has(IndirectObjectTable::kInUse) || entry.Has(IndirectObjectTable::kFree)) return PDFObj::Null;
  if (entry.Has(IndirectObjectTable::kLoaded)) return entry.object;
  if (!entry.Has(IndirectObjectTable::kLocated)) return PDFObj::Null;
  if (entry.objStm > 0) {
    ReadCompressedObjects(entry.objStm);
    // Checked again because reading the object stream need not have delivered this number. The
    // entry reference is still valid even if the table grew meanwhile.
    return entry.Has(IndirectObjectTable::kLoaded) ? entry.object : PDFObj::Null;
  }
  // Without the file there is nothing to load from.
  if (!mSource) return PDFObj::Null;
  return LoadLocated(number);
}

PDFObj PDFDoc::FindObject(int number) {
  const IndirectObjectTable::Entry& entry = mTable.Get(number);
  if (!entry.Has(IndirectObjectTable::kInUse)) return PDFObj::Null;
  return MakeReference(number, entry.generation);
}

bool PDFDoc::IsDefined(int number) {
  const IndirectObjectTable::Entry& entry = mTable.Get(number);
  return entry.Has(IndirectObjectTable::kLoaded) || entry.Has(IndirectObjectTable::kLocated);
}

void PDFDoc::SetObject(PDFObj obj, int number) {
  IndirectObjectTable::Entry& entry = mTable.Get(number);
  if (obj.Equal(entry.object)) return;
  PDFObj old = entry.object;
  entry.object = obj;
  old.Destroy(false);
}

void PDFDoc::SetObjectModified(int number, bool modified) {
  IndirectObjectTable::Entry& entry = mTable.Get(number);
  if (modified) {
    entry.flags |= IndirectObjectTable::kModified;
    mModified = true;
  } else {
    entry.flags = static_cast<uint8_t>(entry.flags & ~IndirectObjectTable::kModified);
  }
}

bool PDFDoc::GetObjectModified(int number) {
  return mTable.Get(number).Has(IndirectObjectTable::kModified);
}

IndirectObjectTable::Entry& PDFDoc::GetEntry(int number) {
  return mTable.Get(number);
}

// Copies

// The copies made so far of indirect objects, by source document and number,
// so that an object reached twice is copied once and a cycle ends.
class PDFDoc::CopyMap {
 public:
  PDFObj* Find(PDFObj reference) {
    auto found = mCopies.find(Key(reference));
    return found == mCopies.end() ? nullptr : &found->second;
  }
  void Add(PDFObj reference, PDFObj copy) { mCopies[Key(reference)] = copy; }

 private:
  static std::pair<PDFDocInterface*, int> Key(PDFObj reference) {
    return {reference.GetDocument(), reference.GetObjNum()};
  }

  std::map<std::pair<PDFDocInterface*, int>, PDFObj> mCopies;
};

PDFObj PDFDoc::CopyObject(PDFObj obj, bool deep, bool keepDirect, bool checkDefined) {
  CopyMap copies;
  return CopyValue(obj, deep, keepDirect, checkDefined, copies);
}

// One map serves all entries, so in a deep copy an object that two of them refer to is copied once
// and shared.
void PDFDoc::CopyDict(PDFObj source, PDFObj target, bool deep) {
  CopyMap copies;
  for (int i = 0; i < source.DictGetLength(); ++i) {
    target.DictPut(source.DictGetKey(i), CopyValue(source.DictGetValue(i), deep, false, false, copies),
                   false);
  }
}

PDFObj PDFDoc::CopyValue(PDFObj obj, bool deep, bool keepDirect, bool checkDefined, CopyMap& copies) {
  if (!obj.IsReference()) return CopyResolved(obj, deep, checkDefined, copies);
  if (!deep) return obj;
  if (checkDefined && !obj.IsDefined()) {
    ZtString text;
    ThrowPDF(23, text.printf("Object Nr. %d", obj.GetObjNum()), nullptr, 0);
  }
  // keepDirect holds for this level only, as nested values are copied with it off. If object 5
  // holds a reference to itself, its direct copy contains a reference to one indirect copy of 5,
  // and there the map ends the cycle.
  if (keepDirect) return CopyResolved(obj.Resolved(), deep, checkDefined, copies);
  if (PDFObj* made = copies.Find(obj)) return *made;
  // The number is taken before the contents are copied, so that a reference
  // back to this object inside them finds the copy.
  const PDFObj reference = MakeIndirect(NewNull(), 0, 0);
  copies.Add(obj, reference);
  const PDFObj copy = CopyResolved(obj.Resolved(), deep, checkDefined, copies);
  // Fills the placeholder under the same number and generation, so references handed out during
  // the copy now lead to the finished value.
  MakeIndirect(copy, reference.GetObjNum(), reference.GetGenNum());
  reference.SetModified(true);
  return reference;
}

PDFObj PDFDoc::CopyResolved(PDFObj value, bool deep, bool checkDefined, CopyMap& copies) {
  switch (value.GetType()) {
    case kPDFDict: {
      PDFObj dict = NewDict(false, value.DictGetLength());
      try {
        for (int i = 0; i < value.DictGetLength(); ++i) {
          dict.DictPut(value.DictGetKey(i),
                       CopyValue(value.DictGetValue(i), deep, false, checkDefined, copies), false);
        }
      } catch (...) {
        // A half-filled copy has no other owner yet, so it is destroyed before the error goes on;
        // the array case does the same.
        dict.Destroy(true);
        throw;
      }
      return dict;
    }
    case kPDFArray: {
      PDFObj array = NewArray(false, value.ArrayGetLength());
      try {
        for (int i = 0; i < value.ArrayGetLength(); ++i) {
          array.ArrayPut(i, CopyValue(value.ArrayGet(i), deep, false, checkDefined, copies), false);
        }
      } catch (...) {
        array.Destroy(true);
        throw;
      }
      return array;
    }
    case kPDFStream: {
      // The bytes are copied as held and keep their form: bytes held plain
      // stay plain (encoded data opened encoded are the same bytes).
      const bool encoded = value.GetStreamObject() && value.GetStreamObject()->IsEncoded();
      ZtStream* data = value.StreamOpenStream(PDFStreamOpenAsHeld);
      PDFObj dict;
      try {
        dict = CopyValue(value.StreamDict(), deep, true, checkDefined, copies);
        const PDFObj copy = NewStream(false, data, true, -1, encoded, dict, false, PDFObj::Null, -1, true);
        data->Delete();
        return copy;
      } catch (...) {
        data->Delete();
        if (!dict.IsReference()) dict.Destroy(true);
        throw;
      }
    }
    case kPDFString: {
      const ZtString bytes = value.GetText();
      PDFObj string = NewString(false, bytes.c_str(), static_cast<int>(bytes.length()));
      string.SetHexFlag(value.GetHexFlag());
      return string;
    }
    default:
      return value;
  }
}

// Walks

void PDFDoc::PrepareWalkTree() {
  for (int number = 0; number < mTable.count; ++number) {
    IndirectObjectTable::Entry& entry = mTable.Get(number);
    entry.flags = static_cast<uint8_t>(entry.flags & ~IndirectObjectTable::kVisited);
  }
}

namespace {

bool IsContainer(PDFObj value) {
  const int type = value.GetType();
  return type == kPDFArray || type == kPDFDict || type == kPDFStream;
}

int ChildCount(PDFObj container) {
  return container.GetType() == kPDFArray ? container.ArrayGetLength() : container.DictGetLength();
}

PDFObj Child(PDFObj container, int i) {
  return container.GetType() == kPDFArray ? container.ArrayGet(i) : container.DictGetValue(i);
}

}  // namespace

// Two parallel stacks take the place of recursion, so deep nesting does not use up the call stack:
// objects holds the open containers, indices the next child of each. For [1 [2 3] 4] Proc sees the
// outer array, 1, the inner array, 2, 3 and 4.
bool PDFDoc::WalkTree(PDFObj root, ObjEnum* enumerator) {
  // An unvisited reference is marked; false for one visited already.
  auto firstVisit = [this](PDFObj obj) {
    if (!obj.IsReference()) return true;
    IndirectObjectTable::Entry& entry = mTable.Get(obj.GetObjNum());
    if (entry.Has(IndirectObjectTable::kVisited)) return false;
    entry.flags |= IndirectObjectTable::kVisited;
    return true;
  };
  if (!firstVisit(root)) return true;
  if (!enumerator->Proc(root)) return false;
  std::vector<PDFObj> objects;
  std::vector<int> indices;
  objects.reserve(10);
  indices.reserve(10);
  const PDFObj resolved = root.Resolved();
  if (IsContainer(resolved)) {
    objects.push_back(resolved);
    indices.push_back(0);
  }
  while (!objects.empty()) {
    const PDFObj top = objects.back();
    // Advanced before the child is pushed, so the walk goes on with the next sibling when this
    // container is on top again.
    const int i = indices.back()++;
    if (i >= ChildCount(top)) {
      objects.pop_back();
      indices.pop_back();
      continue;
    }
    const PDFObj child = Child(top, i);
    if (!firstVisit(child)) continue;
    if (!enumerator->Proc(child)) return false;
    const PDFObj value = child.Resolved();
    if (IsContainer(value)) {
      objects.push_back(value);
      indices.push_back(0);
    }
  }
  return true;
}

// Resolving each reference loads objects not read yet. Proc's result is not used, so the
// enumeration runs on after false, and objects that Proc adds are reached too, as count is read on
// each pass.
void PDFDoc::EnumIndirect(ObjEnum* enumerator) {
  if (!enumerator) return;
  for (int number = 0; number < mTable.count; ++number) {
    const PDFObj reference = FindObject(number);
    if (reference.Resolved().GetType() != kPDFNull) enumerator->Proc(reference);
  }
}

bool MarkUsed::Proc(PDFObj obj) {
  if (obj.IsReference()) mDocument->GetEntry(obj.GetObjNum()).flags |= IndirectObjectTable::kReached;
  return true;
}

// Works as mark and sweep: the walks mark what can be reached, then the rest is counted and, with
// remove set, deleted. The walks share one set of visited flags, so what the root has reached is
// not walked again from Info or Encrypt.
int PDFDoc::Optimize(bool remove) {
  constexpr uint8_t kWalkFlags = IndirectObjectTable::kReached | IndirectObjectTable::kVisited;
  for (int number = 0; number < mTable.count; ++number) {
    IndirectObjectTable::Entry& entry = mTable.Get(number);
    // A visited flag left by an earlier walk would hide an object and everything only it leads to,
    // and all of that would then count as unreached.
    entry.flags = static_cast<uint8_t>(entry.flags & ~kWalkFlags);
  }
  MarkUsed mark(this);
  // Without a root this refers to entry 0, which is free and resolves to null, so the walk ends
  // there.
  WalkTree(MakeReference(mRoot, mTable.Get(mRoot).generation), &mark);
  if (mInfo.Resolved().GetType() != kPDFNull) WalkTree(mInfo, &mark);
  if (mEncrypt.Resolved().GetType() != kPDFNull) WalkTree(mEncrypt, &mark);
  auto unreached = [](const IndirectObjectTable::Entry& entry) {
    return !entry.Has(IndirectObjectTable::kReached) && !entry.Has(IndirectObjectTable::kFree);
  };
  // Object streams keep what their dictionaries refer to.
  char* objStm = gNames[PDFN::ObjStm];
  char* type = gNames[PDFN::Type];
  // This pass ends before the first deletion, because a stream with a high number may refer to an
  // object with a low one. Starting the walk at the stream marks the stream itself as reached too.
  for (int number = 0; number < mTable.count; ++number) {
    if (!unreached(mTable.Get(number))) continue;
    const PDFObj value = Resolve(number);
    if (value.GetType() == kPDFStream && value.DictGet(type).IsName(objStm)) {
      WalkTree(MakeReference(number, mTable.Get(number).generation), &mark);
    }
  }
  int counted = 0;
  for (int number = 0; number < mTable.count; ++number) {
    const IndirectObjectTable::Entry& entry = mTable.Get(number);
    if (!unreached(entry)) continue;
    ++counted;
    if (remove) DeleteObject(MakeReference(number, entry.generation), true);
  }
  return counted;
}
