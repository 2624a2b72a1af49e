#ifndef ZTICC_ZTICCTEXTTAG_H
#define ZTICC_ZTICCTEXTTAG_H

#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCTag.h"

// The text tags of a profile. Every text inside the system is UTF-8; each
// class converts to and from the encoding of its element. The getters read
// the data bytes and never outside them, whatever a damaged file says.

// 'text': one zero-terminated text (copyright of version 2, 'targ', private
// texts).
class ZtICCTextTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtICCTextTag, ZtICCTag)

 public:
  explicit ZtICCTextTag(icTagSignature signature);

  // The data up to its first zero byte, or all of it when it has none.
  ZtString GetText();
  void SetText(const ZtString& text);

  void Dump(ZtXStream& stream) override;
  void Parse(const ZtString& text) override;
  // The first line, cut at 255 bytes, with " ..." when more follows.
  ZtString GetInfo() override;
};

// 'desc': the version 2 description. Written with a 7-bit ASCII part that
// every reader can show, the whole text in the Unicode part when the ASCII
// part cannot hold it, and a well-formed ScriptCode part (the Mac Roman
// text, cut to fit with its zero byte). Read from the Unicode part when it
// holds a text, else from the ASCII part as Mac Roman.
class ZtICCDescriptionTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtICCDescriptionTag, ZtICCTag)

 public:
  explicit ZtICCDescriptionTag(icTagSignature signature);

  // "ZtInvalidICCTag" when the data is shorter than 5 bytes.
  ZtString GetText();
  void SetText(const ZtString& text);

  void SwapData() override;
  void Dump(ZtXStream& stream) override;
  void Parse(const ZtString& text) override;
  ZtString GetInfo() override;

 private:
  // Offsets of the Unicode part (its language code) and of the ScriptCode
  // code in the data; 0 for a part the data does not hold.
  struct Parts {
    unsigned long unicode = 0;
    unsigned long scriptCode = 0;
  };
  static Parts FindParts(const unsigned char* data, unsigned long length, eEndian order);
};

// 'mluc': the version 4 multi-localised Unicode text. Written with one
// record; read from its first record, whatever its language.
class ZtICCMLUCTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtICCMLUCTag, ZtICCTag)

 public:
  explicit ZtICCMLUCTag(icTagSignature signature);

  // "ZtInvalidICCTag" for data shorter than one record (20 bytes), no
  // record, or a record whose text lies outside the element.
  ZtString GetText();
  // languageCountry packs two ASCII letters of language (upper 16 bits) and
  // two of country (lower 16 bits); 0 stands for 'enUS'.
  void SetText(const ZtString& text, unsigned long languageCountry);

  // "ZtInvalidICCTag", with data and order unchanged, when the data is
  // shorter than its records.
  void SwapData() override;
  void Dump(ZtXStream& stream) override;
  void Parse(const ZtString& text) override;
  ZtString GetInfo() override;
};

#endif
