#ifndef ZTPIXMAP_ZTPIXMAPJPEG_H
#define ZTPIXMAP_ZTPIXMAPJPEG_H

#include "ZtPixMap/ZtPixMap.h"
#include "ZtTools/ZtModuleMgr.h"

class ZtBuffer;
class ZtFileSpec;
struct jpeg_common_struct;
struct jpeg_compress_struct;
struct jpeg_decompress_struct;

// The JPEG file module of the pixel map (module "PixMapJpeg", category
// "ZtPixMap"), on libjpeg's version-62 interface. Besides the pixels it
// carries the embedded ICC profile (APP2 "ICC_PROFILE" chunks), the
// Photoshop image resources (APP13 "Photoshop 3.0" segments) and APP1
// segments (data blocks with tag 0; APP13 payloads read are kept as tag -1
// blocks in memory only, the resource list is what is written).
//
// Format 20 is the JPEG sample order: GRAY and CMYK samples complemented
// (0 = black or full ink), RGB and Lab samples as they are.
//
// No libjpeg state outlives a call. libjpeg's fatal errors unwind through a
// jump buffer that belongs to the call and land in small wrappers that hold
// no C++ object; they come back as "JPEG error" (19).
class ZtPixMapJpeg : public ZtPixMap {
  ZT_DECLARE_CAST(ZtPixMapJpeg, ZtPixMap)

 public:
  enum : int { kDefaultQuality = 90 };
  // Payload limits of one marker segment and of the resource list part of
  // one APP13 segment.
  enum : unsigned long { kMaxMarkerBytes = 65533, kMaxResourceChunk = 32000 };

  ZtPixMapJpeg();
  ~ZtPixMapJpeg() override;

  // The module manager's factory; the argument is ignored.
  static ZtPixMapJpeg* New(long);
  // Registers New under "PixMapJpeg" in category "ZtPixMap"; null does
  // nothing.
  static void RegisterModule(ZtModuleMgr::RegisterFunc registrar);

  // Format 20 to and from the plain formats; every other pair as the base.
  void ConvertPixMapFormat(int format) override;
  // "ZtFileNotOpen" (12) for a file that does not open; "JPEG error" (19)
  // for data libjpeg refuses or that ends early, the image keeping its
  // previous pixels. A resource list cut short raises the resource reader's
  // "ZtFormatErr".
  void ReadFile(const ZtFileSpec& spec) override;
  // GRAY, RGB and CMYK only ("ZtWrongDataType" (10) before any file is
  // touched). Written beside the target and renamed over it once complete,
  // so a failure ("JPEG error", 19) leaves the old file as it was. The
  // image's samples and format stay as they are.
  void WriteFile(const ZtFileSpec& spec) override;

  // --- Own virtual operations, in this order ----------------------------------
  virtual int GetQuality() const { return mQuality; }
  // Clamped to 0..100.
  virtual void SetQuality(int quality);
  // Reassembles the ICC chunks of the saved APP2 markers; any inconsistency
  // leaves the image without a profile from the file.
  virtual void DecompressProfile(jpeg_decompress_struct* cinfo, const ZtFileSpec& spec);
  virtual void CompressProfile(jpeg_compress_struct* cinfo);
  // Gives the image a resource list with the "Copyright Flag" block (1034,
  // one byte 1) when it has none.
  virtual void CreatePhotoShopImageResource();
  virtual void ReadPhotoShopImageResource(jpeg_decompress_struct* cinfo);
  virtual void WritePhotoShopImageResource(jpeg_compress_struct* cinfo);
  // The payloads of the saved markers with the code, as data blocks.
  virtual void ReadMarkerData(jpeg_decompress_struct* cinfo, int marker);
  // One segment with the bytes of data; nothing for none or over 65533.
  virtual void WriteMarkerData(jpeg_compress_struct* cinfo, int marker, ZtBuffer* data);
  // 225 (APP1) for tag 0, else -1; and back.
  virtual int Tag2JPEGMarker(int tag);
  virtual int JPEGMarker2Tag(int marker);

 private:
  int mQuality = kDefaultQuality;
};

// libjpeg's error_exit hook: prints libjpeg's message through the error
// manager and unwinds to the jump buffer of the call in progress.
extern "C" void my_error_exit(jpeg_common_struct* cinfo);

#endif
