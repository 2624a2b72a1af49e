// The document's side of encrypted files: the password search and file key,
// the decryption of strings as objects are read, the filters that decrypt
// stream data and encrypt again what the writer writes.

#include <exception>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFEncryption.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStreamHold.h"

// Finds a password that opens the document and keeps the resulting file key in mFileKey, from
// which the key for each object number and generation is derived. The search has to come first:
// without mEncrypted and mUserAuthenticated, the methods that take an object number leave objects
// as they are or return nothing. Strings are then decrypted in place, while a stream is only given
// the number and generation of its key.
void PDFDoc::SetupEncryption() {
  mEncrypted = false;
  if (mEncrypt.Resolved().GetType() == kPDFNull) return;
  mSecurity.Init(mEncrypt, mID);
  ZtString candidate;
  long position = 0;
  // The first try uses the default candidate, before any word is taken from mPasswords. An empty
  // word ends the search with mUserAuthenticated still false.
  while (!mUserAuthenticated) {
    mUserAuthenticated = mSecurity.AuthenticateUser(candidate);
    if (mUserAuthenticated) {
      mFileKey = mSecurity.CalcEncryptionKey(candidate);
      break;
    }
    candidate = mPasswords.ReadString(position, true, ";,\n\r \t");
    if (candidate.isEmpty()) break;
  }
  mPasswordUsed = candidate;
  // Set even when no password fitted, so the document still counts as encrypted though nothing can
  // be decrypted.
  mEncrypted = true;
  mWriteEncryption = true;
}

// Null means that the data needs no filter; otherwise the caller owns the result. forStream
// matters only when V is 4, where streams and strings may use different methods.
ZtFilter* PDFDoc::CreateDecryptionFilterForObject(int number, int generation, bool forStream, bool decode) {
  if (!mEncrypted || !mUserAuthenticated) return nullptr;
  if (!mEncrypt.IsReference()) PDF_THROW(9, "pdfErrInvalidObj");
  // The encryption dictionary's own strings stay as they are, since the key is derived from them.
  if (number == mEncrypt.GetObjNum()) return nullptr;
  char* method = gNames[PDFN::V2];
  // With V 4 the method takes two steps: StmF or StrF names an entry of CF, and that entry's CFM
  // gives the method. A missing StmF or StrF counts as Identity. Any other V keeps V2, which means
  // RC4.
  if (mEncrypt.DictGetInt(gNames[PDFN::V], 0) == 4) {
    char* identity = gNames[PDFN::Identity];
    char* filter = mEncrypt.DictGetName(gNames[forStream ? PDFN::StmF : PDFN::StrF], identity);
    if (filter == identity) return nullptr;
    const PDFObj filters = mEncrypt.DictGet(gNames[PDFN::CF]).Resolved();
    // A CF without the named filter is the dictionary accessor's type error.
    if (filters.GetType() != kPDFNull) {
      method = filters.DictGet(filter).DictGetName(gNames[PDFN::CFM], gNames[PDFN::None_]);
    }
  }
  const bool aes = method == gNames[PDFN::AESV2];
  if (method != gNames[PDFN::V2] && !aes) return nullptr;
  const ZtString key = mSecurity.CalcEncryptionKeyForObject(mFileKey, number, generation, aes);
  // RC4 is its own inverse, so decode makes no difference here.
  if (!aes) return new RC4Decode(key);
  if (decode) return new AESDecode(key);
  return new AESEncode(key, ZtString());
}

bool PDFDoc::IsStoredInClear(PDFObj object) {
  const PDFObj value = object.Resolved();
  if (!mEncrypted || value.GetType() != kPDFStream) return false;
  const PDFObj type = value.DictGet(gNames[PDFN::Type]).Resolved();
  // A cross-reference stream is never encrypted: it is read before the key
  // is known.
  if (type.IsName(gNames[PDFN::XRef])) return true;
  const PDFObj metadata = mEncrypt.DictGet(gNames[PDFN::EncryptMetadata]).Resolved();
  // A missing EncryptMetadata leaves the metadata encrypted; only an explicit false exempts it.
  return metadata.GetType() == kPDFBool && !metadata.GetBool() && type.IsName(gNames[PDFN::Metadata]);
}

void PDFDoc::DecryptObject(PDFObj object, int number, int generation) {
  if (!mEncrypted || !mUserAuthenticated) return;
  const PDFObj value = object.Resolved();
  if (IsStoredInClear(value)) return;
  ZtFilter* strings = CreateDecryptionFilterForObject(number, generation, false, true);
  PDFStreamHold hold(strings);
  DecryptObject(value, strings);
  if (value.GetType() == kPDFStream) value.StreamSetDecryptionParams(MakeReference(number, generation));
}

// References fall to the default case and are not followed: their targets have keys of their own,
// and cycles cannot trap the walk.
void PDFDoc::DecryptObject(PDFObj object, ZtFilter* filter) {
  switch (object.GetType()) {
    case kPDFDict:
      for (int i = 0; i < object.DictGetLength(); ++i) DecryptObject(object.DictGetValue(i), filter);
      break;
    case kPDFArray:
      for (int i = 0; i < object.ArrayGetLength(); ++i) DecryptObject(object.ArrayGet(i), filter);
      break;
    case kPDFStream:
      DecryptObject(object.StreamDict().Resolved(), filter);
      break;
    case kPDFString: {
      if (!mUserAuthenticated) PDF_THROW(22, "");
      if (!filter) break;
      const ZtString text = object.GetText();
      ZtBuffer in(text.c_str(), static_cast<unsigned long>(text.length()));
      ZtBuffer out;
      out.Open(kZtReadWriteAccess);
      filter->Attach(&in, false);
      try {
        ZtCopyStream(*filter, out, 0, 1024);
      } catch (...) {
        // The filter is shared by all strings of the object, so it must let go of this local
        // buffer even on failure.
        filter->Detach();
        throw;
      }
      filter->Detach();
      // Only the bytes change: the hex flag stays, nothing is marked.
      object.SetText(out.GetString());
      break;
    }
    default:
      break;
  }
}

ZtString PDFDoc::CalcEncryptionKeyForObject(int number, int generation) {
  if (!mEncrypted || !mUserAuthenticated) return ZtString();
  if (!mEncrypt.IsReference()) PDF_THROW(9, "pdfErrInvalidObj");
  return mSecurity.CalcEncryptionKeyForObject(mFileKey, number, generation, false);
}

void PDFDoc::DecryptEasyObjects() {
  if (!mEncrypted) return;
  // The loop starts at 1, so -1 matches no object.
  const int encrypt = mEncrypt.IsReference() ? mEncrypt.GetObjNum() : -1;
  // An object that fails to decrypt keeps none of the others from it; the
  // first error passes on once all are done.
  std::exception_ptr first;
  for (int number = 1; number < mTable.count; ++number) {
    const IndirectObjectTable::Entry& entry = mTable.Get(number);
    if (number == encrypt || !entry.Has(IndirectObjectTable::kLoaded) ||
        entry.Has(IndirectObjectTable::kFree)) {
      continue;
    }
    try {
      DecryptObject(entry.object, number, entry.generation);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}
