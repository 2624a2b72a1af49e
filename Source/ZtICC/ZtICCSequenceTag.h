#ifndef ZTICC_ZTICCSEQUENCETAG_H
#define ZTICC_ZTICCSEQUENCETAG_H

#include <array>
#include <cstdint>
#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCTag.h"

class ZtICCMLUCTag;
class ZtICCProfileBasic;

// The profile sequence description ('pseq'): for each profile a device link
// or derived profile was made from, its header's manufacturer, model and
// attributes, its technology and the texts that describe its maker and
// model, each an embedded 'desc' element in version 2 and an 'mluc' element
// in version 4, padded inside to a multiple of 4 bytes so that every element
// starts on a 4-byte boundary. A new tag describes no profile (count 0),
// which readers refuse: a writer adds the profiles or devices of its
// sequence.
class ZtICCSequenceDescTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtICCSequenceDescTag, ZtICCTag)

 public:
  explicit ZtICCSequenceDescTag(icTagSignature signature);

  // The profile's manufacturer, model and attributes from its header, its
  // 'tech' signature (0 without), its 'dmnd' text and its 'dmdd' text, else
  // its description, as the model's; null is ignored.
  void AddProfile(const ZtICCProfileBasic* profile);
  // A device known by no profile: numbers 0 and the model's text.
  void AddDevice(const ZtString& model);
  // The two devices of a link known by no profile, named by its colour
  // spaces: "RGB device", "Lab device".
  void AddDevicesOf(unsigned long dataSpace, unsigned long outputSpace);
  int GetProfileCount() const { return static_cast<int>(mEntries.size()); }
  // The texts as version 4 'mluc' or version 2 'desc' elements (version 2
  // until set); the data is encoded again.
  void SetVersion4(bool version4);

  // Data from outside: the tag knows no entries in it, and only its count
  // is a number to convert.
  void SetData(const void* bytes, unsigned long length, eEndian order) override;
  // Swaps the numbers of the entries and of their text elements.
  void SwapData() override;

 private:
  struct Entry {
    uint32_t numbers[5] = {};  // manufacturer, model, attributes (2 words), technology
    ZtString manufacturer;
    ZtString model;
  };
  // Where a text element's body lies in the data.
  struct TextBody {
    unsigned long start = 0;
    unsigned long length = 0;
  };
  void Commit();

  std::vector<Entry> mEntries;
  std::vector<unsigned long> mEntryStarts;
  std::vector<TextBody> mTexts;
  bool mVersion4 = false;
};

// The profile sequence identifier ('psid'): for each source profile its
// 16-byte profile ID and an 'mluc' description. The data holds the encoded
// form (count, a position table of offset and size per entry from the start
// of the element, then the entries, each padded to 4 bytes); the entries
// are decoded beside it.
//
// It holds at most 10 entries: an eleventh raises "ZtArgErr" and leaves the
// tag unchanged. Data whose count is above 10, or whose positions and sizes
// lie outside it, raises "ZtInvalidICCTag": SetData and SwapData then leave
// the tag as it was; Read keeps such data undecoded (count 0), and Update
// raises the error.
class ZtICCSequenceIdentifierTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtICCSequenceIdentifierTag, ZtICCTag)

 public:
  static constexpr int kMaxEntries = 10;

  explicit ZtICCSequenceIdentifierTag(icTagSignature signature);
  ~ZtICCSequenceIdentifierTag() override;

  // Count 0, encoded.
  void Init();
  // The profile's ID and description ('mluc' copied, a 'desc' text as one
  // record, else "UNKNOWN"); null is ignored.
  void AddProfile(const ZtICCProfileBasic* profile);
  // An all-zero ID and the text.
  void AddProfileByDescription(const ZtString& text);

  int GetProfileCount() const { return mCount; }
  // "ZtIndexError" outside 0 .. count - 1.
  ZtICCMLUCTag* GetProfileDesc(int index) const;
  void GetProfileID(int index, unsigned char* id) const;

  // Decodes the data into the entries; encodes the entries into the data.
  virtual void Update();
  virtual void Commit();

  void SetData(const void* bytes, unsigned long length, eEndian order) override;
  void SwapData() override;
  void Read(ZtStream& stream, int option) override;
  void Dump(ZtXStream& stream) override;

 private:
  struct Entry {
    std::array<unsigned char, 16> id{};
    ZtICCMLUCTag* description = nullptr;
  };
  void CheckIndex(int index) const;
  void CheckRoom() const;

  std::array<Entry, kMaxEntries> mEntries;
  int32_t mCount = 0;
};

#endif
