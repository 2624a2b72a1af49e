#ifndef ZTCORE_ZTTEXTENCODING_H
#define ZTCORE_ZTTEXTENCODING_H

#include <cstdint>
#include <string>

// The encodings UTF-8 text is converted to at the system's edges: the four
// single-byte sets (older data files, the GUI boundary, ICC 'desc' tags, the
// standard fonts of PDF reports, PDF text strings) and UTF-16 (ICC 'mluc'
// tags, PDF strings).
enum class ZtEncoding : int {
  kISO8859_1,
  kMacRoman,  // as the C library's converter has it (0xF0, the apple, is U+E01E)
  kWinAnsi,   // Windows-1252, PDF's WinAnsiEncoding; its five unused codes stand for C1 controls
  // PDFDocEncoding, the single-byte set of PDF text strings: Latin-1 but for
  // the diacritics at 0x18 to 0x1F and the punctuation and letters at 0x80
  // to 0xA0. Of the codes it leaves undefined the controls (all but tab,
  // line feed and carriage return) read as themselves, as poppler reads
  // them, and 0x7F, 0x9F and 0xAD as U+FFFD; no character is written as
  // one of them.
  kPDFDoc,
  kUTF16BigEndian,
  kUTF16LittleEndian,
};

// UTF-8 text converted to another encoding, and what the conversion could
// not keep.
struct ZtEncodedText {
  std::string bytes;
  // Characters the encoding has no code for, each written as its
  // replacement (ZtTextEncoding::Replacement): what was lost. UTF-16 holds
  // every character, so nothing is replaced there.
  long replaced = 0;
  // Source bytes that were no UTF-8, each read as the Latin-1 character of
  // its value (ZtUTF8).
  long malformed = 0;

  bool Whole() const { return replaced == 0 && malformed == 0; }
};

// The one conversion between UTF-8 and the other encodings: the text is
// decoded by ZtUTF8 and each character written in the target encoding, or
// as the stated replacement where the encoding lacks it.
class ZtTextEncoding {
 public:
  static ZtEncodedText FromUTF8(const char* text, long length, ZtEncoding to);
  // Bytes of the encoding as UTF-8 text. UTF-16 is read unit by unit in
  // the order the encoding names, as UTF-16BE and UTF-16LE define it (a
  // first U+FEFF or U+FFFE is the text's character like any other), a
  // surrogate pair as its one character and a lone surrogate as U+FFFD; an
  // odd last byte is ignored.
  static std::string ToUTF8(const char* bytes, long length, ZtEncoding from);
  // UTF-16 of a format that lets a byte-order mark lead the text: a first
  // unit FE FF or FF FE is read as the mark of that order and gives nothing,
  // the rest as ToUTF8 reads it; without a mark the units are read in the
  // order given (a UTF-16 encoding). A text that begins with U+FEFF or
  // U+FFFE is written with a mark before it to read back whole.
  static std::string MarkedUTF16ToUTF8(const char* bytes, long length, ZtEncoding order);

  // The character a byte stands for in a single-byte encoding (bytes below
  // 0x80 are ASCII in each but PDFDocEncoding).
  static uint32_t CharacterOf(ZtEncoding set, unsigned char byte);
  // The byte of a character in a single-byte encoding; -1 when the set has
  // none.
  static int ByteOf(ZtEncoding set, uint32_t c);
  // What a character a single-byte encoding lacks is written as: 'd' for
  // the Greek capital delta (as in "dE"), '?' for any other.
  static char Replacement(uint32_t c);

  // Characters no file written for people to read holds as they are: the
  // control characters but tab, line feed and carriage return (C0, DEL and
  // C1), and the non-characters U+FFFE and U+FFFF. The reports and the PDF
  // text strings write U+FFFD in their place.
  static bool IsControlOrNonCharacter(uint32_t c);
};

#endif
