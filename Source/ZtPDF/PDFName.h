#ifndef ZTPDF_PDFNAME_H
#define ZTPDF_PDFNAME_H

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

class ZtStream;
class ZtString;

// PDF names are interned texts: one process-wide table holds each distinct
// text once, and the pointer to the stored text is the name. Two names are the
// same name exactly when their pointers are equal, so dictionaries and name
// tests compare pointers, never texts. The table is shared by every document
// and thread; interning, listing and clearing take its one mutex.
//
// An entry made with permanent set lives as long as this copy of the core;
// one without lives until PDFClearNameList frees it. The flag is fixed when
// the entry is made. Interning raises "ZtMemFullErr" when no memory can be
// had for a new entry (never a shared stand-in text, which would merge
// different names into one key).
char* PDFString2Name(const unsigned char* text, bool permanent);
char* PDFString2Name(const char* text, bool permanent);
// The bytes of text up to its first NUL byte.
char* PDFString2Name(const ZtString& text, bool permanent);

// The name's text; the empty string for a null name.
ZtString PDFName2String(char* name);
// At most size - 1 bytes of the text and a NUL into buffer, which is returned
// (size at least 1); for a null name a static empty text, buffer untouched.
const char* PDFName2String(char* name, char* buffer, int size);
// A name's text as a file writes it, without the solidus: #xx (lower-case
// hex) for blanks, bytes beyond ASCII and the delimiters ( ) < > [ ] { } / %
// and #, so that a reader gets the same text back.
std::string PDFEscapeName(std::string_view text);

// The number of entries; read without the lock.
int PDFStringCount();
// "Number of PDF strings: n", then "i: text" for every entry, bucket by bucket
// (buckets by first byte, newest entry of a bucket first); one line each.
void PDFDumpStrings(ZtStream& stream);
// Empties every predefined slot and frees every entry that is not permanent.
// No document that uses such a name may be alive.
void PDFClearNameList();
// Fills every empty predefined slot (all but Zt_DCTQUALITY, filled on use).
void PDFInitNames();

// Allocates the memory of new entries (std::malloc by default); returns the
// allocator it replaces. A null allocator restores the default. Lets a test
// see interning run out of memory.
using PDFNameAllocator = void* (*)(std::size_t bytes);
PDFNameAllocator PDFSetNameAllocator(PDFNameAllocator allocator);

// The predefined names, one slot each, in slot order. Identifiers that are
// keywords, macros of common headers or punctuation carry a spelled-out name
// (PDFNameSlots::Text gives the PDF text of each).
namespace PDFN {
// clang-format off
enum Id : int {
  obj, Type, trailer, XRef, xref, f, n, Prev, Catalog, startxref, endobj, Root, Info, DictBegin,
  DictEnd, ArrayBegin, ArrayEnd, stream, endstream, Filter, Length, R, ASCIIHexDecode, FlateDecode,
  DCTDecode, XObject, Subtype, Image, Page, ImageMask, ColorSpace, JPXDecode, Width, Height,
  BitsPerComponent, DeviceGray, DeviceRGB, DeviceCMYK, Lab, Indexed, ICCBased, N, Alternate,
  DeviceN, WhitePoint, BlackPoint, Range, Contents, k, K, rg, RG, g, G, Pattern, CS, cs, Resources,
  SC, sc, SCN, scn, Form, q, Q, BI, ID, EI, W, H, BPC, F, CalRGB, Separation, CalGray, Encrypt,
  DecodeParms, DP, IM, Predictor, Colors, Columns, Decode, D, SMask, ASCII85Decode, Interpolate, I,
  RGB, CMYK, AHx, A85, LZWDecode, LZW, Fl, RunLengthDecode, RL, CCITTFaxDecode, CCF, DCT, Parent,
  EarlyChange, Size, Index, ObjStm, First, sh, PatternType, PaintType, ShadingType, Shading,
  FunctionType, Domain, Encode, BitsPerSample, C0, C1, Functions, Bounds, BraceBegin, BraceEnd,
  abs, add, atan, ceiling, cos, cvi, cvr, div, exp, floor, idiv, ln, log, mod, mul, neg, round,
  sin, sqrt, sub, truncate, and_, bitshift, eq, false_, ge, gt, le, lt, ne, not_, or_, true_, xor_,
  if_, ifelse, copy, dup, exch, index, pop, roll, Background, Coords, Function, DefaultCMYK,
  DefaultRGB, DefaultGray, Zt_VALUES, BitsPerCoordinate, BitsPerFlag, VerticesPerRow, FFilter,
  FDecodeParms, Pages, Kids, V, Identity, StrF, StmF, CF, None_, V2, AESV2, CFM, MediaBox,
  EncryptMetadata, Metadata, Intent, ri, Perceptual, RelativeColorimetric, AbsoluteColorimetric,
  Saturation, Do, Zero, One, Two, Three, cm, Matrix, BBox, s, S, fStar, b, B, bStar, BStar, m, l,
  c, v, y, re, op, OP, OPM, gs, ExtGState, Zt_MAP, Cyan, Magenta, Yellow, Black, Tj, TJ, Quote,
  DoubleQuote, Gamma, Count, Last, UNUSED1, Dest, Title, Outlines, Next, Properties, OC, BDC, EMC,
  Name, Tr, BMC, All, JPXEncode, GTS_PDFXVersion, GTS_PDFXConformance, BX, EX, ZtDEBUG, Crypt,
  Normal, Compatible, Multiply, Screen, Overlay, Darken, Lighten, ColorDodge, ColorBurn, HardLight,
  SoftLight, Difference, Exclusion, Hue, Color, Luminosity, BM, Group, Colorants, NChannel,
  Zt_DCTQUALITY,
  kCount
};
// clang-format on
}  // namespace PDFN

// The slots of the predefined names. A slot is read without a lock; an empty
// slot is filled by interning its text as permanent, so two threads filling
// one slot at once store the same pointer.
class PDFNameSlots {
 public:
  constexpr PDFNameSlots() = default;
  PDFNameSlots(const PDFNameSlots&) = delete;
  PDFNameSlots& operator=(const PDFNameSlots&) = delete;

  // The predefined name, interned first when its slot is empty.
  char* operator[](PDFN::Id id);
  // The slot as it stands: null while empty.
  char* Peek(PDFN::Id id) const { return mSlots[id].load(std::memory_order_acquire); }
  void Clear();
  // The PDF text of a predefined name ("<<" for DictBegin).
  static const char* Text(PDFN::Id id);

 private:
  std::atomic<char*> mSlots[PDFN::kCount]{};
};

extern constinit PDFNameSlots gNames;

#endif
