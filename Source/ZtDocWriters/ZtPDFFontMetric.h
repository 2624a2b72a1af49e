#ifndef ZTTOOLS_ZTPDFFONTMETRIC_H
#define ZTTOOLS_ZTPDFFONTMETRIC_H

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"

// The metrics of one Type 1 font: advance width, code and glyph name of each
// character, the kerning pairs between encoded characters and the header
// lines of its AFM file. The 14 core fonts are compiled in; other fonts are
// read from AFM files of the resource group "FontMetrics". Fonts looked up by
// name stay in the object registry under the type "FontMetric".
//
// Texts are measured as the PDF writer declares its fonts: a font whose
// "EncodingScheme" is "FontSpecific" (Symbol, ZapfDingbats) by its own codes,
// every other font by the glyph that WinAnsiEncoding shows for each byte.
class ZtFontMetric : public ZtObject {
  ZT_DECLARE_CAST(ZtFontMetric, ZtObject)

 public:
  struct CharMetric {
    int code = -1;  // in the font's own encoding; -1 when not encoded
    int width = 0;  // thousandths of the font size
    ZtString name;  // glyph name
  };
  struct KernPair {
    int first = 0;  // codes of the left and right character
    int second = 0;
    int value = 0;  // thousandths of the font size
  };

  // From tables of (code, width) pairs and (first, second, value) triples;
  // names stay empty. Either table null: an empty metric.
  ZtFontMetric(const int* charMetrics, int charCount, const int* kernPairs, int kernCount);
  // The same with a glyph name for each character (the compiled-in fonts).
  ZtFontMetric(const int* charMetrics, const char* const* charNames, int charCount, const int* kernPairs,
               int kernCount);
  ~ZtFontMetric() override;

  ZtDataBase& DB() { return mInfo; }
  const ZtDataBase& DB() const { return mInfo; }
  const ZtArray<CharMetric>& Chars() const { return mChars; }
  const ZtArray<KernPair>& KernPairs() const { return mKernPairs; }

  // Code of the first character of that name; 0 when there is none.
  int Name2Code(const ZtString& name) const;
  // Width of a byte string in thousandths of the font size, kerning included.
  int CalcTextWidth(const ZtString& text) const;
  // Width of a byte string as a PDF viewer draws it with Tj, which applies
  // no kerning: the advance widths alone, in thousandths of the font size.
  int AdvanceWidth(const ZtString& text) const;
  // Fills the metric from the whole text of an AFM file. "ZtUndefProc" for a
  // hexadecimal code ("CH"), "ZtIndexError" for more character or pair lines
  // than declared, "ZtFormatErr" for a negative count.
  void ReadAFM(const ZtString& text);
  // C++ source of this metric's tables and a function that registers it
  // under name; used to make the compiled-in tables.
  ZtString MakeC(const ZtString& name) const;

  // The metric of a core font or of an AFM file of the group "FontMetrics".
  // Without noCache the registry's metric (no reference for the caller);
  // with noCache a metric read from the file that the caller releases.
  // "ZtNotFound" "Font metric not found: " + name when there is no file.
  static ZtFontMetric* GetFontMetric(const ZtString& name, bool noCache);

  // The glyph name WinAnsiEncoding gives a byte; empty for unused codes
  // below 32.
  static const char* WinAnsiGlyph(unsigned char byte);

 private:
  // Width and kerning code of each byte, built on first measurement for the
  // encoding in force (by code for "FontSpecific", by WinAnsi glyph name
  // otherwise).
  void BuildByteTables() const;
  static void RegisterCoreFonts();

  ZtArray<CharMetric> mChars;
  ZtArray<KernPair> mKernPairs;
  ZtDataBase mInfo;

  mutable bool mTablesBuilt = false;
  mutable bool mTablesFontSpecific = false;
  mutable int mByteWidth[256] = {};
  mutable int mByteKernCode[256] = {};  // code matched against the kerning pairs; -1 none
};

#endif
