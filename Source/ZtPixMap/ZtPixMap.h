#ifndef ZTPIXMAP_ZTPIXMAP_H
#define ZTPIXMAP_ZTPIXMAP_H

#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtDictionary.h"
#include "ZtData/ZtList.h"
#include "ZtMath/ZtVector.h"

class ZtBuffer;
class ZtDataBase;
class ZtFileSpec;
class ZtICCProfile;
class ZtLinkGenericTrafo;
class ZtPhotoShopImageResource;

// The raster image: one block of interleaved samples of one colour type, row
// by row from the top, without row padding; with its size, resolution,
// pixel-format code, embedded ICC profile, Photoshop resources, tagged data
// blocks, metadata and options. File formats are subclasses made by name
// through the module manager (category "ZtPixMap"); they override reading,
// writing and the conversion of their own pixel formats.
//
// Pixel formats: 1 plain 8-bit, 2 plain 16-bit (machine order), 10 and 11 the
// TIFF module's 8- and 16-bit order, 20 the JPEG module's 8-bit order, 30 one
// byte per sample that the base class converts nothing to or from.
class ZtPixMap : public ZtObject {
  ZT_DECLARE_CAST(ZtPixMap, ZtObject)

 public:
  enum : int {
    kFormatPlain = 0,  // asks for the plain format of the current sample width
    kFormat8 = 1,
    kFormat16 = 2,
    kFormatTiff8 = 10,
    kFormatTiff16 = 11,
    kFormatJpeg8 = 20,
    kFormatReserved = 30,
  };
  // Encodings of "Data" in the data-base form.
  enum : int { kEncodingRaw = 0, kEncodingHex = 1 };

  // A metadata value: nothing, a text or a counted buffer (one reference held).
  class MetaData {
   public:
    enum : int { kNone = 0, kText = 1, kBuffer = 2 };
    MetaData();
    explicit MetaData(const ZtString& text);
    // adopt hands the caller's reference to the value.
    MetaData(ZtBuffer* buffer, bool adopt);
    MetaData(const MetaData& other);
    MetaData& operator=(const MetaData& other);
    ~MetaData();

    int GetType() const { return mType; }
    bool Valid() const { return mType != kNone; }
    ZtString GetString() const { return mText; }
    // Borrowed.
    ZtBuffer* GetBuffer() const;
    // The type stays as it is.
    void SetString(const ZtString& text) { mText = text; }
    void SetBuffer(ZtBuffer* buffer, bool adopt);

   private:
    int mType = kNone;
    ZtString mText;
    ZtSmartPtr<ZtBuffer> mBuffer;
  };

  ZtPixMap();
  ZtPixMap(const ZtPixMap&) = delete;
  ZtPixMap& operator=(const ZtPixMap&) = delete;
  ~ZtPixMap() override;

  // 1 for formats 1, 10, 20, 30; 2 for 2 and 11; "ZtUndefProc" otherwise.
  static int Format2BytesPerComponent(int format);
  // Null for size 0.
  static void* AllocPixMapData(unsigned long size);
  static void FreePixMapData(void* data);
  // Image file kinds: Photoshop, PICT, JPEG, TIFF, PNG, TGA, Scitex CT, GIF,
  // PPM, JPEG 2000.
  static bool IsPixmapFile(unsigned long fileType);
  // Filter kernels: 255 weights, w[0] for the centre and w[d] for distance d
  // on both sides; each returns the kernel length (the index of the first
  // zero weight, 255 without one). Gaussian: sigma = max(radius, 0.1), scale
  // 1000 / sigma limited to 1..100, w[d] = scale x exp(-d^2 / (2 sigma^2)).
  // Triangle: R = floor(max(radius, 0.1)), w[d] = R - d.
  static unsigned long CalcGaussianBlurWeights(unsigned long* w, double radius);
  static unsigned long CalcWeightedAverageWeights(unsigned long* w, double radius);
  // Convolves the n samples of src with the kernel of length k into dst;
  // samples beyond the ends are left out and the weights renormalised.
  static void Blur1D(unsigned long* dst, const unsigned long* src, unsigned long n, const unsigned long* w,
                     unsigned long k);
  // Blur1D with the triangle kernel of radius r, by running sums in O(n).
  static void Blur1DWeightedAverageFast(unsigned long* dst, const unsigned long* src, unsigned long n,
                                        unsigned long r);
  // A new, empty image of the module for the file's kind (one reference for
  // the caller); null for a spec without name or a kind without module;
  // "ZtCreateObjectErr" named after the module when none is registered.
  static ZtPixMap* New(const ZtFileSpec& spec);

  // --- Virtual operations, in this order -------------------------------------------
  // No data, no profile, size and colour type 0, format 1; the channel count
  // stays.
  virtual void ClearData();
  virtual void* GetPixMapData() const { return mPixMapData; }
  // Takes over data (which must fit the size) and frees the held buffer;
  // handed the held buffer itself, only the format changes. Format 0 is
  // stored as 1.
  virtual void SetPixMapData(void* data, int format);
  // Converts the samples to another format; the base class converts 1 <-> 2
  // ("ZtFormatErr" for every other pair). 0 means the plain format of the
  // current sample width. Without data nothing changes.
  virtual void ConvertPixMapFormat(int format);
  virtual int GetPixMapFormat() const { return mFormat; }
  // Size and colour type; frees the data.
  virtual void SetParams(unsigned long width, unsigned long height, unsigned long colorType, int format);
  // SetParams, then a buffer of size bytes (width x height x channels x
  // bytes per sample when 0), each byte set to fill when fill >= 0. A size
  // that does not fit in memory's address range raises "ZtArgErr" with the
  // image left as it was.
  virtual void Alloc(unsigned long width, unsigned long height, unsigned long colorType, int format,
                     unsigned long size, int fill);
  // Format modules read and write files; the base class raises "ZtUndefProc".
  virtual void ReadFile(const ZtFileSpec& spec);
  virtual void WriteFile(const ZtFileSpec& spec);
  virtual unsigned long GetHeight() const { return mHeight; }
  virtual unsigned long GetWidth() const { return mWidth; }
  virtual unsigned long GetType() const { return mColorType; }
  virtual unsigned long GetChannels() const { return mChannels; }
  virtual int GetDataFormat() const { return mFormat; }
  virtual double GetHRes() const { return mHRes; }
  virtual double GetVRes() const { return mVRes; }
  virtual void SetHRes(double dpi) { mHRes = dpi; }
  virtual void SetVRes(double dpi) { mVRes = dpi; }
  virtual int GetCompression() const { return mCompression; }
  virtual void SetCompression(int compression) { mCompression = compression; }
  // The pixel as a colour of the image's type. "ZtBufferError" without data,
  // "ZtIndexError" outside the image, "ZtFormatErr" for a format not 1 or 2.
  virtual ZtVector GetPixel(long x, long y) const;
  // Brings the data to its plain format first.
  virtual void SetPixel(long x, long y, const ZtVector& color);
  // The w x h rectangle from (x, y) as 8-bit samples, rows without padding.
  // A rectangle not inside the image, or a negative size, raises
  // "ZtIndexError" before any byte is copied.
  virtual void GetPixels8(long x, long y, long w, long h, unsigned char* dst) const;
  virtual void SetPixels8(long x, long y, long w, long h, const unsigned char* src);
  // The embedded profile when its data colour space is the image's colour
  // type, else null. Borrowed.
  virtual ZtICCProfile* GetProfile() const;
  virtual void SetProfile(ZtICCProfile* profile, bool adopt);
  // Embeds a display, input or output profile read from the file; any other
  // class is dropped. Read errors pass on with the image unchanged.
  virtual void ReadProfile(const ZtFileSpec& file);
  // Draws source with its top-left pixel at (x, y), pixel by pixel through
  // GetPixel and SetPixel (so this image ends plain). Modes on the source
  // converted to this image's type: 0 replace, 1 minimum, 2 maximum, 3 mean,
  // 4 only channels above 0, 5 only where this image is at 0; on this image
  // by the source's gray: 6 multiply, 7 multiply by the complement, 8 darken
  // (the black channel only where there is one); any other mode stores the
  // source pixel as it is.
  virtual void PastePixmap(long x, long y, const ZtPixMap& source, int mode);
  // Makes this image the w x h cut-out of source from (x, y), cut to the
  // source; resolution, profile and side data stay. Negative values raise
  // "ZtArgErr" and a format without sample size "ZtFormatErr", both before
  // anything changes.
  virtual void Set(const ZtPixMap& source, long x, long y, long w, long h);
  // Makes this image a copy of source (data, resolution, a matching profile,
  // data blocks, metadata, the shared Photoshop list).
  virtual void Copy(const ZtPixMap& source);
  // Filters work in place on the plain format. Blur modes: 1 Gaussian, 3
  // and 4 triangle (4 by running sums), 5 a Gaussian widened for small
  // radii, 0 and 2 mode 5 below radius 2 and else the triangle of 2.3 times
  // the radius; other modes and kernels shorter than 2 do nothing.
  virtual void Blur(double radius, int mode);
  // The 5 x 5 kernel over 8-bit samples, edges repeated, the sum divided by
  // divisor (unless 0) and limited to 0..255; images of width or height up
  // to 4 stay.
  virtual void ApplyMatrix(long kernel[5][5], long divisor);
  // Unsharp mask: amount x (sample - blurred) added where the difference
  // reaches twice threshold (full-range units), ramped in from threshold.
  virtual void Sharpen(double radius, double amount, double threshold, int mode);
  // A channel operation (ZtApplyChannelTrafo) or blend (ZtMergeChannelTrafo)
  // sampled into a link; an unknown mode raises "ZtArgErr" before anything
  // changes. Channel -1 applies to every channel.
  virtual void ApplyChannel(long channel, double amount, int mode, const ZtVector& params);
  virtual void MergeChannel(const ZtPixMap& other, long channel, long otherChannel, double amount, int mode,
                            const ZtVector& params);
  // Resamples to width x height by a method 0..7 (see ZtRescale1D), rows
  // then columns, clamped; nothing happens at the current size. The
  // in-place form converts to the plain format first; the source must be in
  // format 1 or 2. Failures leave the image as it was.
  virtual void Rescale(unsigned long width, unsigned long height, int method);
  virtual void Rescale(const ZtPixMap& source, unsigned long width, unsigned long height, int method);
  // Whole pixels move; a format without sample size raises "ZtFormatErr".
  // Mirrors keep the format; Rotate180 brings module formats to format 2;
  // transposition (and with it Rotate90, counter-clockwise, and Rotate270)
  // converts them to their plain format.
  virtual void MirrorVertical();
  virtual void MirrorHorizontal();
  virtual void SwapRowsColumns();
  virtual void Rotate90();
  virtual void Rotate180();
  virtual void Rotate270();
  // The sharpening amount in percent at which about 1 % of the sampled
  // samples of the channel would clip; 101 when none differs from its
  // blurred value. A channel outside the image raises "ZtIndexError".
  virtual double CalcAutoSharpness(long channel, double radius, double threshold);
  // Borrowed.
  virtual ZtPhotoShopImageResource* GetPhotoShopImageResource() const { return mPhotoShopImageResource; }
  virtual void SetPhotoShopImageResource(ZtPhotoShopImageResource* list, bool adopt);
  // Data blocks: a tag and a counted buffer each. Indexed operations raise
  // "ZtIndexError" outside 0 to count - 1.
  virtual int GetDataCount() const;
  // Borrowed.
  virtual ZtBuffer* GetData(int index) const;
  virtual void SetData(int index, ZtBuffer* buffer, bool adopt);
  virtual int GetTag(int index) const;
  virtual void AddData(int tag, ZtBuffer* buffer, bool adopt);
  virtual void RemoveData(int index);
  // The blocks (buffers shared) and the metadata of source.
  virtual void CopyData(const ZtPixMap& source);
  // A copy of the value; type 0 for a missing key.
  virtual MetaData GetMetaData(const ZtString& key);
  virtual void SetMetaData(const ZtString& key, const MetaData& value);
  virtual ZtDataBase& Options();
  // The data-base form: "Type", "ColorType", "Width", "Height", "Format",
  // "Compression" (the encoding of "Data": 0 raw, 1 hexadecimal) and "Data".
  virtual void Save(ZtDataBase& db, int encoding);
  // Replaces size, colour type, format and data; a failed load changes
  // nothing.
  virtual void Load(ZtDataBase& db);
  // Each pixel's first samples through the link, in place; a link of more
  // inputs or outputs than channels raises "ZtFormatErr".
  virtual void ApplyTrafo(ZtLinkGenericTrafo& link);
  // One channel (every channel for a negative one) through a 1 -> 1 link.
  virtual void ApplyChannelTrafo(ZtLinkGenericTrafo& link, long channel);
  // The channel becomes the 2 -> 1 link's value for (its sample, the other
  // image's sample of otherChannel); this image takes the other's format.
  // The other image must have at least this image's pixels
  // ("ZtDimMismatch"); channels outside either image raise "ZtIndexError".
  virtual void MergeChannelTrafo(const ZtPixMap& other, ZtLinkGenericTrafo& link, long channel,
                                 long otherChannel);

 protected:
  // Bytes of width x height pixels of the channel count at the sample width;
  // "ZtArgErr" when the product does not fit.
  static unsigned long ImageBytes(unsigned long width, unsigned long height, unsigned long channels,
                                  unsigned long bytesPerSample);
  // Bytes of one row and of the whole buffer at the current format.
  unsigned long RowBytes() const;
  unsigned long DataBytes() const;

 private:
  // "ZtBufferError" without data, "ZtIndexError" for a rectangle not inside.
  void CheckRect(long x, long y, long w, long h) const;
  const unsigned char* PixelBytes(long x, long y) const;

  unsigned long mWidth = 0;
  unsigned long mHeight = 0;
  unsigned long mChannels = 0;
  unsigned long mColorType = 0;
  int mFormat = 0;
  int mCompression = 0;
  double mHRes = 72;
  double mVRes = 72;
  ZtList<int> mTags;
  ZtList<ZtSmartPtr<ZtBuffer>> mDataBlocks;
  ZtDictionary<ZtString, MetaData> mMetaData;
  ZtPhotoShopImageResource* mPhotoShopImageResource = nullptr;
  ZtDataBase* mOptions = nullptr;
  unsigned char* mPixMapData = nullptr;
  ZtICCProfile* mProfile = nullptr;
};

#endif
