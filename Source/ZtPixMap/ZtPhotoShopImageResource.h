#ifndef ZTPIXMAP_ZTPHOTOSHOPIMAGERESOURCE_H
#define ZTPIXMAP_ZTPHOTOSHOPIMAGERESOURCE_H

#include <vector>

#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"

class ZtStream;
class ZtVector;

// The Photoshop image resources of an image: the "8BIM" blocks that JPEG
// files carry in APP13 segments and TIFF files in tag 34377. Every block is
// kept and written back as it was read; the resolution (1005), the alpha
// channel names (1006, 1045) and the alpha channel display settings (1007)
// have typed accessors. Counted, so that images can share one list.
//
// The list comes from files: a block's announced size is never allocated
// before its bytes have arrived, so a crafted size cannot ask for memory the
// stream does not hold.
class ZtPhotoShopImageResource : public ZtObject {
  ZT_DECLARE_CAST(ZtPhotoShopImageResource, ZtObject)

 public:
  // Block ids with typed accessors.
  enum : unsigned short {
    kResolutionInfo = 1005,
    kAlphaChannelNames = 1006,
    kAlphaChannelSettings = 1007,
    kCopyrightFlag = 1034,
    kAlphaChannelUnicodeNames = 1045,
    kAlphaChannelSettingsExtra = 1077,
  };

  struct ResourceBlock {
    unsigned short id = 0;
    ZtString name;                    // bytes as stored
    std::vector<unsigned char> data;  // the block owns its bytes
  };

  // The 14-byte record of block 1007.
  struct DisplayInfo {
    short colorSpace = 0;  // 0 RGB, 1 HSV, 2 CMYK, 7 Lab, 8 gray
    unsigned short color[4] = {0, 0, 0, 0};
    unsigned short opacity = 0;
    unsigned char kind = 0;
  };

  ZtPhotoShopImageResource() = default;
  ~ZtPhotoShopImageResource() override;

  // --- Block list ------------------------------------------------------------
  // Appends the blocks that follow in the stream; reading stops without error
  // at anything but "8BIM". A block cut short raises "ZtFormatErr" with the
  // blocks before it kept.
  void Read(ZtStream* stream);
  void Write(ZtStream* stream);
  int GetCount() const { return mBlocks.GetCount(); }
  // The index of the first block with the id, -1 when none.
  int FindBlock(unsigned short id) const;
  // A new block without data at the end; its index.
  int AddBlock(unsigned short id, const ZtString& name);
  // Every indexed operation raises "ZtIndexError" outside 0 to count - 1.
  void RmvBlock(int index);
  // The block's data becomes a copy of size bytes.
  void SetData(int index, unsigned long size, const unsigned char* bytes);
  // Null when the block has no data.
  unsigned char* GetData(int index);
  unsigned long GetSize(int index) const;
  ZtString GetName(int index) const;
  unsigned short GetID(int index) const;

  // --- Typed blocks ------------------------------------------------------------
  // Dots per inch from block 1005; false (outputs untouched) without a block
  // of at least 16 bytes.
  bool GetRes(double* horizontal, double* vertical) const;
  // A block 1005 shorter than 16 bytes is first replaced by the default
  // layout (all unit words 1).
  void SetRes(double horizontal, double vertical);
  ZtList<ZtString> GetAlphaChannelNamesASCII() const;
  // The UTF-16 big-endian names of block 1045 as raw bytes.
  ZtList<ZtString> GetAlphaChannelUnicodeNames() const;
  // The ASCII names, each replaced by its Unicode name (as UTF-8) when that
  // is not empty; "ZtIndexError" when block 1045 holds more names.
  ZtList<ZtString> GetAlphaChannelNames() const;
  void SetAlphaChannelNamesASCII(const ZtList<ZtString>& names);
  // names: UTF-16 byte strings.
  void SetAlphaChannelUnicodeNames(const ZtList<ZtString>& names);
  // names: UTF-8; block 1006 gets their bytes, block 1045 their UTF-16 form.
  void SetAlphaChannelNames(const ZtList<ZtString>& names);
  ZtList<DisplayInfo> GetDisplayInfos() const;
  // Also removes the first block 1077, which describes the old settings.
  void SetDisplayInfos(const ZtList<DisplayInfo>& infos);
  static ZtVector GetDisplayInfoColor(const DisplayInfo& info);
  static void SetDisplayInfoColor(DisplayInfo& info, const ZtVector& colour);

  // --- Big-endian values -------------------------------------------------------
  // With strict set a short read raises "ZtFormatErr"; without, missing bytes
  // count as 0 (ReadData leaves the caller's bytes that were not read alone).
  static unsigned char ReadUChar(ZtStream* stream, bool strict);
  static unsigned short ReadUShort(ZtStream* stream, bool strict);
  static unsigned long ReadULong(ZtStream* stream, bool strict);
  static ZtString ReadPascalString(ZtStream* stream, bool strict);
  static void ReadData(ZtStream* stream, unsigned long n, unsigned char* bytes, bool strict);
  static void WriteUShort(ZtStream* stream, unsigned short value);
  static void WriteULong(ZtStream* stream, unsigned long value);
  // A length byte and the bytes; a text over 255 bytes is cut to 255.
  static void WritePascalString(ZtStream* stream, const ZtString& text);

 private:
  // The data of the first block with the id, or null.
  const std::vector<unsigned char>* FindData(unsigned short id) const;
  // The first block with the id, appended with the name when there is none.
  int FindOrAddBlock(unsigned short id, const char* name);
  ResourceBlock ReadBlock(ZtStream* stream);

  ZtList<ResourceBlock> mBlocks;
};

#endif
