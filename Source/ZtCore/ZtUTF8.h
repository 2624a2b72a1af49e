#ifndef ZTCORE_ZTUTF8_H
#define ZTCORE_ZTUTF8_H

#include <cstdint>
#include <string>

// One character as the decoder reads it.
struct ZtUTF8Char {
  uint32_t code = 0;        // the character
  int length = 0;           // the bytes it takes
  bool wellFormed = false;  // false: a byte that begins no UTF-8 character
};

// The system's one UTF-8 decoder, strict as RFC 3629 has it: a character is
// a well-formed sequence of one to four bytes, never an overlong form, an
// encoded surrogate (U+D800 to U+DFFF), a value past U+10FFFF or a form of
// five or six bytes. A byte that begins no well-formed sequence (a stray or
// cut continuation byte, a lead byte of a malformed sequence, C0, C1, F5 to
// FF) stands for the Latin-1 character of its value, one byte each: text that
// is not UTF-8 reads as ISO 8859-1, as older files and other programs write
// it, and every byte stays a character. Decoding never fails and never reads
// past the length it is given; a NUL byte is a character like any other
// (the callers that stop at one give the length up to it).
class ZtUTF8 {
 public:
  // The character that begins at bytes[at] (0 <= at < length).
  static ZtUTF8Char At(const char* bytes, long length, long at);
  // The bytes of the well-formed sequence at bytes[at]; 0 when none begins
  // there.
  static int SequenceLength(const char* bytes, long length, long at);
  // The bytes that begin no well-formed character; 0 for UTF-8 text.
  static long MalformedBytes(const char* bytes, long length);
  // Where the first of them is; -1 when the text is UTF-8.
  static long FirstMalformed(const char* bytes, long length);
  // The number of characters.
  static long CharacterCount(const char* bytes, long length);
  // The bytes of the first count characters (all of them when there are
  // fewer).
  static long BytesOfCharacters(const char* bytes, long length, long count);

  // Appends the UTF-8 form of a character. A value that is none, which the
  // decoder would not read back (a surrogate, U+D800 to U+DFFF, or a value
  // past U+10FFFF), is written as U+FFFD, the replacement character.
  static void Append(std::string& out, uint32_t c);
};

#endif
