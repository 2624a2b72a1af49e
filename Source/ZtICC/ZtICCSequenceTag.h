#ifndef ZTICC_ZTICCSEQUENCETAG_H
#define ZTICC_ZTICCSEQUENCETAG_H

#include <array>
#include <cstdint>

#include "ZtICC/ZtICCTag.h"

class ZtICCMLUCTag;
class ZtICCProfileBasic;
class ZtString;

// The profile sequence description ('pseq'), written as an empty sequence:
// a count of 0.
class ZtICCSequenceDescTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtICCSequenceDescTag, ZtICCTag)

 public:
  explicit ZtICCSequenceDescTag(icTagSignature signature);

  // Swaps the count word.
  void SwapData() override;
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
