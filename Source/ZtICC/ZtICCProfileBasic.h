#ifndef ZTICC_ZTICCPROFILEBASIC_H
#define ZTICC_ZTICCPROFILEBASIC_H

#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtICC/ZtICCVersionTable.h"

template <class T>
class ZtArray;
class ZtDate;
class ZtFileSpec;
class ZtICCTag;
class ZtStream;
class ZtXStream;

// The in-memory ICC profile: the 128-byte header in host byte order, the
// ordered list of its tags (the profile holds one reference on each) and a
// text that says where it was read from. Reads and writes ICC files of
// versions 2 and 4, converts the text tags between the two versions and
// computes the MD5 profile ID of version 4.
//
// Profiles come from outside: the reader bounds every count, offset and size
// by the stream's length before it allocates anything, and raises
// "ZtInvalidICCTag" for a table or an element that does not fit.
class ZtICCProfileBasic : public ZtObject {
  ZT_DECLARE_CAST(ZtICCProfileBasic, ZtObject)

 public:
  // How much ReadStream reads: 0 or less the header, 1 also the tag table
  // (tags without data), 2 or more everything.
  typedef int ICCReadOptions;
  enum { kReadHeader = 0, kReadTagTable = 1, kReadAll = 2 };
  // Format bits of SetFormat and the writers: 2 makes version 2.4.0, else 4
  // makes version 4.2.0 (4.3.0 for a profile with float tables); with
  // neither the version stays.
  enum { kFormatKeep = 0, kFormatVersion2 = 2, kFormatVersion4 = 4 };
  // The versions the writers make (ZtICCVersionTable, which holds what each
  // version allows).
  static constexpr uint32_t kVersion2 = ZtICCVersionTable::kVersion2;
  static constexpr uint32_t kVersion4 = ZtICCVersionTable::kVersion4;
  static constexpr uint32_t kVersion43 = ZtICCVersionTable::kVersion43;

  // Version 2.1.0 display profile, RGB data, XYZ connection space, D50, the
  // current date, no preferred CMM nor platform; no tags.
  ZtICCProfileBasic();
  // The copy shares the tags (one more reference on each).
  ZtICCProfileBasic(const ZtICCProfileBasic& other);
  ZtICCProfileBasic& operator=(const ZtICCProfileBasic& other);
  ~ZtICCProfileBasic() override;

  // The header, writable, in host byte order.
  virtual icHeader* Header() { return &mHeader; }
  // The text of the 'desc' tag (of an allowed type), else empty.
  virtual ZtString GetName();
  // Takes a reference on tag and puts it at the end of the list in place of a
  // tag of the same signature. Null is ignored.
  virtual void AddTag(ZtICCTag* tag);
  // The first tag of the signature, or null; with check a tag of a type not
  // allowed for its signature counts as missing. No reference is added.
  virtual ZtICCTag* GetTag(icTagSignature signature, bool check) const;
  virtual int GetTagCount() const { return mTags.GetCount(); }
  // "ZtIndexError" outside 0 to count - 1.
  virtual ZtICCTag* GetIndexedTag(int index) const { return mTags[index]; }
  virtual void DeleteAllTags();
  // Releases the first tag of the signature; nothing when there is none.
  virtual void DeleteTag(icTagSignature signature);
  // Removes the tags whose signature is in signatures (remove true) or is not
  // (remove false), keeping the order of the others.
  virtual void FilterTags(const ZtArray<icTagSignature>& signatures, bool remove);

  // Reads one profile that starts at the stream's position, replacing
  // everything held. "ZtFormatErr" named after the stream when it holds no
  // profile header; "ZtInvalidICCTag" for a table that lies outside the
  // stream, and for an element that lies outside it, is under 8 bytes or
  // reads short, for a lookup table that cannot transform (a float table
  // among them) and for a table between the header's colour spaces whose
  // channel counts are not theirs, naming the tag and its offset. A private
  // tag (one the ICC does not define, other than 'vcgt') whose element lies
  // outside or is under 8 bytes, or whose lookup table cannot transform, is
  // left out instead, logged and noted in GetReadNotes.
  virtual void ReadStream(ZtStream& stream, ICCReadOptions options);
  // Converts to the format, sorts the tags when asked, assigns the offsets and
  // writes the profile at the stream's position (profile ID bytes zero).
  virtual void WriteStream(ZtStream& stream, int format, int option, bool sort);
  virtual void ReadFile(const ZtFileSpec& file, ICCReadOptions options);
  // Makes the profile in memory with its ID where its version has one
  // (always from version 4; a version 2 profile only when it held one, made
  // anew), writes it once into a new file beside the old one and renames it
  // over: a failed write leaves the old file as it was. A failure of the ID
  // step leaves the ID zero; it is logged, not raised.
  virtual void WriteFile(const ZtFileSpec& file, int format, int option, bool sort);
  // Sets the version from the format bits and converts the 'desc' and 'cprt'
  // tags to the text types of that version. Between versions 2 and 4 the
  // perceptual and saturation lookup tables of an XYZ connection space move
  // their black between zero and the version 4 perceptual reference black.
  // The float tables ('mpet') keep to the versions that define them: a
  // version 4 profile holding one is 4.3 at least, a version 2 profile loses
  // them (its 16-bit tables stay).
  virtual void SetFormat(int format);
  virtual ZtString GetDataSource() const { return mDataSource; }
  // What the last read left out, one line per tag ("ICC tag 'Priv' at
  // offset 300 left out: element of 7 bytes, under 8"); empty when it read
  // every tag its table lists.
  ZtString GetReadNotes() const { return mReadNotes; }
  virtual void SetDataSource(const ZtString& source) { mDataSource = source; }
  // Copies the 16 ID bytes out or in.
  virtual void GetProfileID(unsigned char* id) const;
  virtual void SetProfileID(const unsigned char* id);
  // The header as text, one labelled line per field, written at once.
  virtual void Dump(ZtXStream& stream);
  // Sets the header fields whose keys the text holds (size and ID are not
  // read back); tags and data source stay. A "Date:" that does not read
  // raises "ZtFormatErr" and leaves the whole header unchanged.
  virtual void Parse(const ZtString& text);
  // Empty at this level.
  virtual ZtString GetInfo();
  // Offsets in list order from 132 + 12 x count, each element padded to a
  // multiple of 4; the header's size becomes the end of the last element.
  virtual void UpdateTags();
  // Description, copyright, white and black point, colorants and curves, the
  // lookup tables and 'gamt' first, in that order; every other tag after.
  virtual void SortTags();
  // The hooks through which the reader and writer move one element.
  virtual void ReadTagData(ZtICCTag* tag, ZtStream& stream, int option);
  virtual void WriteTagData(ZtICCTag* tag, ZtStream& stream, int option);

  icSignature GetDeviceClass() const { return mHeader.deviceClass; }
  icSignature GetDCS() const { return mHeader.colorSpace; }
  icSignature GetPCS() const { return mHeader.pcs; }
  uint32_t GetRenderingIntent() const { return mHeader.renderingIntent; }
  ZtDate GetDate() const;
  void SetDate(const ZtDate& date);
  // Stores the ICC intent (0 to 3) of an extended rendering number.
  void SetRendering(int rendering);
  // Whether the header's version is 4 or later.
  bool IsVersion4() const { return mHeader.version > 0x03FFFFFF; }
  // The header's version field (0x04200000 is 4.2.0).
  uint32_t GetVersion() const { return mHeader.version; }

  // Converts a header between host order and big-endian in place (profile ID
  // and reserved bytes untouched); returns it, nothing for null.
  static icHeader* Swap_icHeader(icHeader* header);
  // The MD5 profile ID (flags, rendering intent and ID taken as zero) and the
  // plain MD5 of the whole stream from position 0; either output may be null.
  // Leaves the stream at its end.
  static void CalcProfileIDFromStream(ZtStream* stream, unsigned char* profileID, unsigned char* fileDigest);
  static void CalcProfileIDFromFileSpec(const ZtFileSpec& file, unsigned char* profileID,
                                        unsigned char* fileDigest);
  // Writes the file's profile ID into its bytes 84 to 99.
  static void UpdateProfileID(const ZtFileSpec& file);

 private:
  void ReleaseTags();
  void TakeTagsOf(const ZtICCProfileBasic& other);
  void AddNewTag(ZtICCTag* tag);
  void ReplaceByMLUC(icTagSignature signature, const ZtString& text);
  void ConvertDescription();
  void MirrorDescription(const ZtString& text);
  void ConvertCopyright();
  void KeepFloatTablesToTheirVersions();
  void MovePerceptualBlack(bool toVersion4);
  // Reads the tag table (bounded by the bytes the stream holds from start)
  // and creates the tags without data.
  void ReadTagTable(ZtStream& stream, long start, unsigned long available);
  // Reads every element; a private table that cannot be used is left out
  // with a note.
  void ReadTagElements(ZtStream& stream, long start);
  void NoteLeftOut(icTagSignature signature, unsigned long long offset, const char* why);
  void CheckLookupTable(ZtICCTag* tag);

  icHeader mHeader;
  ZtList<ZtICCTag*> mTags;
  ZtString mDataSource;
  ZtString mReadNotes;
};

// The value of one key in a header text: the characters between the first
// TAB after the key's first occurrence and the LF after that TAB. false, with
// value empty, when there is no such non-empty value.
bool FindHeaderKeyValueStr(const ZtString& text, const ZtString& key, ZtString& value);

#endif
