// The file writer of PDFDoc: complete files and incremental updates with a
// classic cross-reference table, and single values in PDF syntax.

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFilter.h"
#include "ZtMath/ZtRandom.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStreamHold.h"

namespace {

// The blanks written in place of a "Length" of -1; the real length is
// written over their start once the stream's data are out.
constexpr char kLengthSpaces[] = "             ";
// Asks WriteDict to leave room for any integer Length, not only -1.
constexpr long kPatchAnyLength = -2;
constexpr int kIDBytes = 16;
constexpr int kIDSeed = 123456789;

// The output position, which offsets and the cross-reference table hold as
// 32-bit numbers.
int32_t Position32(ZtStream* out) {
  const long position = out->GetPosition();
  if (position < 0 || position > INT32_MAX) ZT_THROW(ZtErr::IOErr);
  return static_cast<int32_t>(position);
}

// Whether a compact form needs a space before this value: strings, arrays,
// dictionaries and names start with their own delimiter.
bool StartsWithDelimiter(PDFObj value) {
  const int type = value.GetType();
  return type == kPDFString || type == kPDFArray || type == kPDFDict || type == kPDFName;
}

bool EndsWithDelimiter(PDFObj value) {
  const int type = value.GetType();
  return type == kPDFString || type == kPDFArray || type == kPDFDict;
}

// The private keys of the builder, never written.
bool IsPrivateKey(char* key) {
  return key == gNames[PDFN::Zt_VALUES] || key == gNames[PDFN::Zt_MAP] || key == gNames[PDFN::Zt_DCTQUALITY];
}

}  // namespace

// Per save: where each object went and which entries the table lists.
struct PDFDoc::SaveState {
  std::vector<int32_t> offsets;
  std::vector<uint8_t> written;
  int32_t xref = 0;
};

void PDFDoc::Printf(ZtStream* out, const char* format, ...) {
  if (!out) return;
  va_list args;
  va_start(args, format);
  ZtvPrintf(out, format, args);
  va_end(args);
}

void PDFDoc::Putc(ZtStream* out, int c) {
  if (!out) return;
  const auto byte = static_cast<unsigned char>(c);
  out->Write(&byte, 1, nullptr);
}

void PDFDoc::Save(ZtStream* out, bool incremental, bool keepModified, bool decrypt) {
  if (!decrypt) {
    Save(out, incremental, keepModified);
    return;
  }
  // Strings and streams no password opened are still encrypted: written
  // without Encrypt they would be a broken file.
  if (mEncrypted && !mUserAuthenticated) PDF_THROW(22, "");
  const bool encrypting = mWriteEncryption;
  mWriteEncryption = false;
  try {
    Save(out, incremental, keepModified);
  } catch (...) {
    mWriteEncryption = encrypting;
    throw;
  }
  mWriteEncryption = encrypting;
}

void PDFDoc::Save(ZtStream* out, bool incremental, bool keepModified) {
  if (!out) PDF_THROW(15, "pdfErrBadParm");
  incremental = incremental && mLastXRef >= 0;
  // A direct Info becomes an indirect object, so that the trailer can refer
  // to it.
  if (!mInfo.IsReference() && mInfo.Resolved().GetType() == kPDFDict) mInfo = MakeIndirect(mInfo, 0, 0);
  if (mWriteEncryption && !mEncrypt.IsReference()) PDF_THROW(9, "pdfErrInvalidObj");
  SaveState state;
  try {
    if (!incremental) Printf(out, "%s-%s\n", "%PDF", mVersion.c_str());
    static const unsigned char kBinaryComment[] = {0x25, 0xE2, 0xE3, 0xCF, 0xD3, 0x0D, 0x0A};
    out->Write(kBinaryComment, sizeof kBinaryComment, nullptr);
    WriteObjects(out, state, incremental, keepModified);
    WriteXRef(out, state, keepModified);
    WriteTrailer(out, state, incremental);
  } catch (...) {
    mWriting = -1;
    throw;
  }
  if (incremental) mLastXRef = state.xref;
  mModified = false;
}

void PDFDoc::WriteObjects(ZtStream* out, SaveState& state, bool incremental, bool keepModified) {
  const int count = mTable.count;
  // Every object read from a file is loaded, so that it is written from its
  // parsed form.
  if (!incremental) {
    for (int number = 0; number < count; ++number) Resolve(number);
  }
  state.offsets.assign(static_cast<size_t>(count), 0);
  state.written.assign(static_cast<size_t>(count), 0);
  for (int number = 0; number < count; ++number) {
    IndirectObjectTable::Entry& entry = mTable.Get(number);
    const bool write = !incremental || entry.Has(IndirectObjectTable::kModified);
    state.written[static_cast<size_t>(number)] = write ? 1 : 0;
    if (!write || entry.Has(IndirectObjectTable::kFree)) continue;
    state.offsets[static_cast<size_t>(number)] = Position32(out);
    Printf(out, "%d %d obj\n", number, static_cast<int>(entry.generation));
    mWriting = number;
    WriteObject(out, entry.object, false, 0, false);
    Printf(out, "\nendobj\n");
    if (!keepModified) SetObjectModified(number, false);
  }
  mWriting = -1;
}

void PDFDoc::WriteXRef(ZtStream* out, SaveState& state, bool keepModified) {
  const int count = mTable.count;
  state.xref = Position32(out);
  Printf(out, "xref\r\n");
  int number = 0;
  while (number < count) {
    if (!state.written[static_cast<size_t>(number)]) {
      ++number;
      continue;
    }
    int end = number;
    while (end < count && state.written[static_cast<size_t>(end)]) ++end;
    Printf(out, "%d %d\r\n", number, end - number);
    for (; number < end; ++number) {
      const IndirectObjectTable::Entry& entry = mTable.Get(number);
      if (entry.Has(IndirectObjectTable::kFree)) {
        int next = number + 1;
        while (next < count && !mTable.Get(next).Has(IndirectObjectTable::kFree)) ++next;
        Printf(out, "%010d %05d f\r\n", next < count ? next : 0, static_cast<int>(entry.generation));
      } else {
        Printf(out, "%010d %05d n\r\n", state.offsets[static_cast<size_t>(number)],
               static_cast<int>(entry.generation));
      }
      if (!keepModified) SetObjectModified(number, false);
    }
  }
}

void PDFDoc::WriteTrailer(ZtStream* out, SaveState& state, bool incremental) {
  Printf(out, "trailer\n<<\n");
  Printf(out, "/Size %d\n", mTable.count);
  const PDFObj root = GetRoot();
  if (root.IsReference()) Printf(out, "/Root %d %d R\n", root.GetObjNum(), root.GetGenNum());
  if (mInfo.Resolved().GetType() == kPDFDict) {
    if (!mInfo.IsReference()) mInfo = MakeIndirect(mInfo, 0, 0);
    Printf(out, "/Info %d %d R\n", mInfo.GetObjNum(), mInfo.GetGenNum());
  }
  const PDFObj id = mID.Resolved();
  if (mWriteEncryption) {
    Printf(out, "/Encrypt %d %d R\n", mEncrypt.GetObjNum(), mEncrypt.GetGenNum());
    // The file keeps the identifier it was read with: the key depends on it.
    if (id.GetType() != kPDFNull) {
      Printf(out, "/ID ");
      WriteObject(out, mID, false, 0, false);
      Putc(out, '\n');
    }
  } else if (id.GetType() == kPDFArray) {
    // The first element stays; the second is the same 16 bytes on every save.
    ZtRandom random(kIDSeed);
    char bytes[kIDBytes];
    for (char& byte : bytes) byte = static_cast<char>(static_cast<int>(255.0 * random.Random()));
    PDFObj second = NewString(false, bytes, kIDBytes);
    second.SetHexFlag(true);
    try {
      Printf(out, "/ID [");
      WriteObject(out, id.ArrayGet(0), false, 0, false);
      WriteObject(out, second, false, 0, false);
      Printf(out, "]\n");
    } catch (...) {
      second.Destroy(true);
      throw;
    }
    second.Destroy(true);
  }
  if (incremental) Printf(out, "/Prev %ld\n", mLastXRef);
  Printf(out, ">>\n");
  Printf(out, "\nstartxref\n%d\n%s\n", state.xref, "%%EOF");
}

// Single values

void PDFDoc::WriteObject(ZtStream* out, PDFObj obj, bool compact, int indent, bool escapeNul) {
  long unused = -1;
  WriteValue(out, obj, compact, indent, escapeNul, &unused);
}

ZtString PDFDoc::Object2Text(PDFObj obj) {
  ZtBuffer buffer;
  buffer.Open(kZtWriteAccess);
  WriteObject(&buffer, obj.Resolve(), false, 0, true);
  return buffer.GetString();
}

void PDFDoc::WriteValue(ZtStream* out, PDFObj obj, bool compact, int indent, bool escapeNul,
                        long* lengthSpaces) {
  switch (obj.GetType()) {
    case kPDFNull:
      Printf(out, "null");
      break;
    case kPDFInt:
      Printf(out, "%d", obj.GetInt());
      break;
    case kPDFBool:
      Printf(out, "%s", obj.GetBool() ? "true" : "false");
      break;
    case kPDFReal:
      WriteReal(out, obj);
      break;
    case kPDFName:
      WriteName(out, obj.GetName(), obj.GetSolidus());
      break;
    case kPDFString:
      WriteString(out, obj, escapeNul);
      break;
    case kPDFArray:
      WriteArray(out, obj, compact, indent, escapeNul);
      break;
    case kPDFDict:
      WriteDict(out, obj, compact, indent, escapeNul, lengthSpaces);
      break;
    case kPDFStream:
      WriteStream(out, obj, compact, indent, escapeNul);
      break;
    case kPDFRef:
      Printf(out, "%d %d R", obj.GetObjNum(), obj.GetGenNum());
      break;
    default:
      PDF_THROW(9, "pdfErrInvalidObj");
  }
}

void PDFDoc::WriteReal(ZtStream* out, PDFObj real) {
  const float value = real.GetFloat();
  // "nan" or "inf" would make the file unreadable while the save succeeds.
  if (!std::isfinite(value)) PDF_THROW(2, "pdfErrExpectedNumber");
  const double magnitude = std::fabs(static_cast<double>(value));
  ZtString text;
  const int decimals = real.GetRealDecimals();
  if (decimals > 0) {
    ZtString format;
    format.printf("%%.%df", decimals - 1);
    text.printf(format.c_str(), magnitude);
  } else {
    text.printf("%f", magnitude);
  }
  text = text.stripTrailingZeros();
  if (value < 0 && text != "0") Putc(out, '-');
  ZtWriteString(out, text);
}

void PDFDoc::WriteName(ZtStream* out, char* name, bool solidus) {
  if (solidus) Putc(out, '/');
  // In full: names longer than any buffer must not be cut, or two keys
  // could become one.
  const ZtString text = PDFName2String(name);
  const std::string escaped = PDFEscapeName(std::string_view(text.c_str(), static_cast<size_t>(text.length())));
  out->Write(escaped.data(), escaped.size(), nullptr);
}

void PDFDoc::WriteString(ZtStream* out, PDFObj string, bool escapeNul) {
  ZtString held = string.GetText();
  if (mWriteEncryption && mWriting >= 0 && !IsStoredInClear(mTable.Get(mWriting).object)) {
    if (ZtFilter* encrypt =
            CreateDecryptionFilterForObject(mWriting, mTable.Get(mWriting).generation, false, false)) {
      PDFStreamHold hold(encrypt);
      ZtBuffer encrypted;
      encrypted.Open(kZtReadWriteAccess);
      encrypt->Attach(&encrypted, false);
      encrypt->Write(held.c_str(), static_cast<unsigned long>(held.length()), nullptr);
      encrypt->End();
      encrypt->Detach();
      held = encrypted.GetString();
    }
  }
  // Read through a const string: the writable index would copy the block as
  // a text and lose everything after a NUL byte.
  const ZtString& bytes = held;
  std::string text;
  text.reserve(static_cast<size_t>(bytes.length()) * 2 + 2);
  if (string.GetHexFlag()) {
    text += '<';
    static const char kDigits[] = "0123456789abcdef";
    for (long i = 0; i < bytes.length(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      text += kDigits[byte >> 4];
      text += kDigits[byte & 15];
    }
    text += '>';
  } else {
    text += '(';
    for (long i = 0; i < bytes.length(); ++i) {
      const char byte = bytes[i];
      switch (byte) {
        case '(':
        case ')':
        case '\\':
          text += '\\';
          text += byte;
          break;
        case '\n':
          text += "\\n";
          break;
        case '\r':
          text += "\\r";
          break;
        case '\t':
          text += "\\t";
          break;
        case '\0':
          if (escapeNul) {
            text += "\\000";
          } else {
            text += '\0';
          }
          break;
        default:
          text += byte;
      }
    }
    text += ')';
  }
  out->Write(text.data(), text.size(), nullptr);
}

void PDFDoc::WriteArray(ZtStream* out, PDFObj array, bool compact, int indent, bool escapeNul) {
  Putc(out, '[');
  PDFObj previous;
  const int n = array.ArrayGetLength();
  for (int i = 0; i < n; ++i) {
    const PDFObj element = array.ArrayGet(i);
    if (!compact || (i > 0 && !EndsWithDelimiter(previous) && !StartsWithDelimiter(element))) Putc(out, ' ');
    long unused = -1;
    WriteValue(out, element, compact, indent, escapeNul, &unused);
    previous = element;
  }
  Putc(out, ']');
}

void PDFDoc::WriteDict(ZtStream* out, PDFObj dict, bool compact, int indent, bool escapeNul,
                       long* lengthSpaces) {
  Printf(out, "<<");
  if (!compact) Putc(out, '\n');
  char* lengthKey = gNames[PDFN::Length];
  // A stream of an encrypted file may change its length on the way out
  // (decrypted, or encrypted again with a new AES vector): its Length is
  // written after the data, as for the placeholder.
  const bool anyLength = *lengthSpaces == kPatchAnyLength;
  *lengthSpaces = -1;
  const int n = dict.DictGetLength();
  for (int i = 0; i < n; ++i) {
    char* key = dict.DictGetKey(i);
    if (IsPrivateKey(key)) continue;
    const PDFObj value = dict.DictGetValue(i);
    if (!compact) {
      for (int t = 0; t <= indent; ++t) Putc(out, '\t');
    }
    WriteName(out, key, true);
    if (!compact || !StartsWithDelimiter(value)) Putc(out, ' ');
    if (key == lengthKey && value.GetType() == kPDFInt && (anyLength || value.GetInt() == -1)) {
      *lengthSpaces = out->GetPosition();
      Printf(out, "%s", kLengthSpaces);
    } else {
      long unused = -1;
      WriteValue(out, value, compact, indent + 1, escapeNul, &unused);
    }
    if (!compact) Putc(out, '\n');
  }
  if (!compact) {
    for (int t = 0; t < indent; ++t) Putc(out, '\t');
  }
  Printf(out, ">>");
}

void PDFDoc::WriteStream(ZtStream* out, PDFObj stream, bool compact, int indent, bool escapeNul) {
  const PDFObj dict = stream.StreamDict();
  long lengthSpaces = mEncrypted ? kPatchAnyLength : -1;
  WriteDict(out, dict.Resolved(), compact, indent, escapeNul, &lengthSpaces);
  if (!compact) Putc(out, '\n');
  Printf(out, "stream\r\n");
  const long start = out->GetPosition();
  ZtFilter* encrypt = nullptr;
  if (mWriteEncryption && mWriting >= 0 && !IsStoredInClear(stream)) {
    encrypt = CreateDecryptionFilterForObject(mWriting, mTable.Get(mWriting).generation, true, false);
  }
  if (encrypt) {
    PDFStreamHold hold(encrypt);
    encrypt->Attach(out, false);
    stream.StreamWrite(encrypt, true);
    encrypt->End();
    encrypt->Detach();
  } else {
    stream.StreamWrite(out, true);
  }
  const long end = out->GetPosition();
  Printf(out, "\r\nendstream");
  const long length = end - start;
  if (length > INT32_MAX) ZT_THROW(ZtErr::IOErr);
  const PDFObj lengthEntry = dict.DictGet(gNames[PDFN::Length]);
  if (lengthSpaces >= 0) {
    const long after = out->GetPosition();
    out->SetPosition(lengthSpaces, kZtSeekFromStart);
    Printf(out, "%d", static_cast<int>(length));
    out->SetPosition(after, kZtSeekFromStart);
  } else if (lengthEntry.IsReference() && lengthEntry.Resolved().GetType() == kPDFInt &&
             lengthEntry.Resolved().GetInt() == -1) {
    SetObject(NewInteger(false, static_cast<int>(length)), lengthEntry.GetObjNum());
  }
}
