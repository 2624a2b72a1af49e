#ifndef ZTPIXMAP_ZTPIXMAPTIFF_H
#define ZTPIXMAP_ZTPIXMAPTIFF_H

#include <cstdarg>
#include <string>

#include "ZtPixMap/ZtPixMap.h"

typedef struct tiff TIFF;
struct ZtTiffReadState;

// The TIFF format module of the pixel map, over libtiff. Reads gray, RGB and
// palette images of every depth libtiff's RGBA reader takes and of 16 bits,
// CMYK and n-ink separations and CIELab images of 8 or 16 bits; writes
// strip-organised files, LZW by default. Carries the embedded profile (tag
// 34675), the Photoshop resources (34377), eleven text and byte tags as
// metadata and the XMP data block. Besides whole files it reads and writes
// strip by strip (BeginRead / ReadStrip / EndRead, BeginWrite / WriteStrip /
// EndWrite).
//
// libtiff reports errors and warnings through handlers installed on each
// handle it opens for this object, so nothing process-wide changes and
// another libtiff user's errors never land here; the last error is kept in
// the object and raised ("ZtIOErr", "module: message") at the next check.
//
// Pixel formats 10 and 11 are the samples as they stand in the file: gray
// complemented for BlackIsZero (plain gray has 0 = white), Lab a and b signed
// (offset by half the range in plain order), samples 5, 6, ... of separations
// of more than four inks complemented; every other type equals plain order.
class ZtPixMapTiff : public ZtPixMap {
  ZT_DECLARE_CAST(ZtPixMapTiff, ZtPixMap)

 public:
  // The metadata keys and their tags, in the order they are read and written.
  struct MetaTag {
    int tag;
    const char* key;
    bool bytes;  // a byte buffer, else a text
  };
  static const MetaTag kMetaTags[11];

  ZtPixMapTiff();
  ~ZtPixMapTiff() override;

  // The factory handed to the module manager; the argument is ignored.
  static ZtPixMapTiff* New(long);
  // Registers "PixMapTiff" in the category "ZtPixMap" through registrar
  // (ZtModuleMgr::RegisterObjectFunc); nothing for a null registrar.
  using RegisterFunc = void (*)(void* (*create)(long), void (*destroy)(void*), const char* name,
                                const char* category);
  static void RegisterModule(RegisterFunc registrar);

  // Converts 10 and 11 to and from the plain formats; the rest as the base.
  void ConvertPixMapFormat(int format) override;
  // BeginRead, DoRead and EndRead; the file is released on every path.
  void ReadFile(const ZtFileSpec& spec) override;
  // BeginWrite, the strips, EndWrite. The samples are back in the format
  // they had afterwards, also when writing failed.
  void WriteFile(const ZtFileSpec& spec) override;

  // Opens the file, reads size, colour type, resolution, orientation,
  // compression, profile, Photoshop resources and metadata. Raises (file
  // released, image cleared): the libtiff error (43), 12 when the file does
  // not open without a report, 16 when the RGBA reader refuses the file or a
  // 16-bit palette, 10 for a photometric interpretation other than 0 to 3, 5,
  // 8, 9, 19 for a Photoshop block cut short.
  virtual void BeginRead(const ZtFileSpec& spec);
  // Decodes the whole image; plain format afterwards. Raises (file released,
  // image cleared) the libtiff error (43), 16 when decoding fails, 4 for a
  // depth other than 8 or 16 on the N-channel path or a raster that does not
  // fit in memory.
  virtual void DoRead();
  // Frees the reader state and closes the file; nothing when none is open.
  virtual void EndRead();
  // RowsPerStrip of the open file (libtiff's default when absent), never
  // more than the image height.
  virtual int GetRowsPerStrip() const;
  // Between BeginWrite and the first strip.
  virtual void SetRowsPerStrip(int rows);
  // The next strip of a file opened by BeginRead: `channels` samples a pixel
  // (extra samples dropped), gray and separations in plain order. A strip
  // that does not decode leaves the buffer empty and raises the libtiff
  // error. Planar-separate and tiled files raise "ZtWrongDataType".
  virtual void ReadStrip(ZtBuffer& buffer);
  virtual int WriteStrip(ZtBuffer& buffer);
  // Writes the next strip and returns its bytes; "ZtArgErr" (currentRow
  // unchanged) when length is short of the strip, "ZtFileWriteFailed" when
  // libtiff writes less.
  virtual int WriteStrip(unsigned char* data, int length);
  // Converts the samples into TIFF order, opens the file ("ZtFileNotOpen"
  // when it cannot) and sets the tags; a libtiff error raises 43.
  virtual void BeginWrite(const ZtFileSpec& spec);
  // Closes the file, writing its directory; a libtiff error raises 43.
  virtual void EndWrite();
  virtual void TIFF2Profile(TIFF* tif, const ZtFileSpec& spec);
  virtual void Profile2TIFF(TIFF* tif);
  // 700 <-> data-block tag 1, 34665 <-> 0, else -1.
  virtual int TIFFTag2Tag(int tiffTag);
  virtual int Tag2TIFFTag(int tag);

  // The TIFF-order conversion in place (its own inverse); sets the
  // photometric interpretation to write. Null data means the image's own
  // width x height pixels. The recorded format stays.
  void Convert8BitData(unsigned char* data, unsigned long pixels);
  void Convert16BitData(unsigned short* data, unsigned long pixels);

  int GetPhotometric() const { return mPhotometric; }
  int GetOrientation() const { return mOrientation; }
  int GetCurrentRow() const { return mCurrentRow; }

 private:
  static int OnTiffError(TIFF* tif, void* self, const char* module, const char* format, va_list args);
  static int OnTiffWarning(TIFF* tif, void* self, const char* module, const char* format, va_list args);
  // Opens the file with this object's handlers.
  TIFF* Open(const std::string& path, const char* mode);
  void ResetTiffError();
  // A read that failed: the image cleared, the file released.
  void AbandonRead();
  // After a step of reading: a recorded libtiff error (43), else a result
  // code other than 0, abandons the read and raises.
  void CheckRead(int code);
  // Raises the recorded libtiff error (43) when there is one.
  void RaiseTiffError() const;
  // Sets colour type, reader and streaming from the photometric table; the
  // result code (0, 10 or 16).
  int PickColorType(bool& streamable);
  void ReadResolution();
  void ReadSideData(const ZtFileSpec& spec);
  void WriteSideData();
  // Brings the strip's samples from TIFF into plain order, count samples.
  void StripToPlain(unsigned char* data, unsigned long count, int bytesPerSample) const;
  int ReadWithRGBAReader();
  int ReadWithNChannelReader();
  // The rows of the strip that holds row, cut at the image height.
  unsigned long RowsOfStrip(unsigned long row, unsigned long rowsPerStrip) const;

  int mPhotometric = 0;
  TIFF* mTiff = nullptr;
  ZtTiffReadState* mRGBAImage = nullptr;
  bool mUseRGBAReader = false;
  bool mWriting = false;
  int mOrientation = 1;
  int mCurrentRow = 0;
  int mFileBitsPerSample = 8;
  int mFileSamplesPerPixel = 1;
  bool mSeparate = false;
  bool mHasTiffError = false;
  std::string mTiffError;
};

#endif
