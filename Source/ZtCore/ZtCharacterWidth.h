#ifndef ZTCORE_ZTCHARACTERWIDTH_H
#define ZTCORE_ZTCHARACTERWIDTH_H

#include <cstdint>

// How many columns a character takes in a terminal or any other fixed-pitch
// view, as the C library's wcwidth counts them: the East Asian wide and
// fullwidth characters (CJK ideographs, kana, Hangul syllables, fullwidth
// forms, the wide emoji) take two, the combining marks, format characters
// and the conjoining Hangul vowels and finals none, every other character
// one. Text laid out in columns (a table in a text report) is padded by
// these widths, so that a column stays straight below a Chinese or Korean
// name.
class ZtCharacterWidth {
 public:
  // 0, 1 or 2; a control character (C0, DEL, C1) takes none.
  static int Of(uint32_t c);
  // The columns of UTF-8 text as ZtUTF8 reads it (a byte that begins no
  // character is its Latin-1 character).
  static long OfText(const char* bytes, long length);
};

#endif
