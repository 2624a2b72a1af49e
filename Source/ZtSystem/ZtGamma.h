#ifndef ZTSYSTEM_ZTGAMMA_H
#define ZTSYSTEM_ZTGAMMA_H

// A display's video-card gamma table: three channels of 256 16-bit entries
// that the video card applies to every pixel. The table is filled from a
// transform or from gamma curves, checked, read from and written to the
// video card of a display (by display index), and exchanged with an ICC
// profile's 'vcgt' tag in a fixed big-endian record form (the tag body
// behind its type signature and reserved bytes):
//
//   table:   uint32 type 0, uint16 channels (1 or 3), uint16 entries,
//            uint16 entry size (1 or 2), then the entries channel after
//            channel; the record handed out is 39 + entry bytes long, the
//            bytes behind the entries zero.
//   formula: uint32 type 1, then nine signed 16.16 values: gamma, minimum
//            and maximum of red, green and blue (40 bytes).

#include <cstdint>
#include <string>
#include <vector>

class ZtTrafo;
class ZtVector;

class ZtGamma {
 public:
  // A new table object for display 0, holding the identity; freed with Delete.
  static ZtGamma* New();

  virtual void Delete();
  virtual bool Supported();
  virtual int GetMonitorIndex() const;
  virtual void SetMonitorIndex(int index);
  // Reads the display's video-card table into the working table.
  virtual void Get() = 0;
  // Loads the working table into the display's video card.
  virtual void Set() = 0;
  // Entries per channel; 0 without a working table.
  virtual int ValueCount() const = 0;
  // 0 for a channel or index out of range.
  virtual unsigned short GetValue(int channel, int index) const = 0;
  // "ZtIndexError" for a channel or index out of range.
  virtual void SetValue(int channel, int index, unsigned short value) = 0;
  // Nothing to do: a loaded table stays in effect.
  virtual void MakePermanent();
  // The exchange form, owned by the object and valid until the next GetData
  // or SetData call.
  virtual const void* GetData(long& length) = 0;
  // Takes a record in exchange form. A formula whose gamma is not above 0
  // or whose minimum or maximum lies outside 0 to 1 raises
  // "ZtInvalidGammaTable" naming the channel.
  virtual void SetData(const void* data, long length) = 0;
  virtual ~ZtGamma();

  // "ZtInvalidGammaTable" (the rise as its detail) unless the spans (last -
  // first entry) of the three channels add up to at least 1000.
  void Validate() const;
  // Why the table cannot be a display's calibration, in words; empty when
  // it can be. A profile's table goes into the video card as it is, so one
  // whose entries are all 0, a channel that falls anywhere (a hump, a ramp
  // turned over) or one that hardly rises (flat at 0, stuck at 65535: less
  // than one 8-bit step, 257, from its first entry to its last; the three
  // together less than Validate asks) would turn the display black, one
  // colour or its ramp over. Names the channel.
  std::string CalibrationDefect() const;
  // Entry i of each channel is the transform's answer (RGB 0 to 255) to the
  // grey i / (n - 1) x 255; a null transform gives the identity. Validates.
  void Fill(ZtTrafo* trafo);
  // Entry i of channel c: max[c] x b + (1 - b) x min[c] with
  // b = (i / (n - 1)) ^ gamma[c]; min and max in RGB 0 to 255. Validates.
  void Fill(const ZtVector& min, const ZtVector& max, const ZtVector& gamma);
  // The channel's entries / 65535.
  void GetCurve(int channel, ZtVector& curve) const;

 protected:
  ZtGamma() = default;

 private:
  int mMonitorIndex = 0;
};

// The gamma table on this system's video-card services: XRandR CRTC gamma
// with an X display, otherwise the monitor simulation's controls file (the
// display's "VideoCardGamma": the exchange form as hexadecimal text, missing
// meaning the identity).
class ZtMacCMGamma : public ZtGamma {
 public:
  ZtMacCMGamma();

  void Get() override;
  void Set() override;
  int ValueCount() const override;
  unsigned short GetValue(int channel, int index) const override;
  void SetValue(int channel, int index, unsigned short value) override;
  const void* GetData(long& length) override;
  void SetData(const void* data, long length) override;
  // Takes a record in host byte order.
  virtual void SetNativeData(const void* record, long length);

  // The size of the working record: 10 header bytes, 1536 entry bytes and
  // the 29 bytes behind them.
  static constexpr long kRecordLength = 1575;

 private:
  void InitGammaData();
  long GammaDataSize() const;
  void SetDataTable(const uint8_t* table, long length);
  void SetDataFormula(const uint8_t* formula, long length);
  void CheckRecord() const;
  // The working table as three channels of 256 entries, and back.
  void ToChannels(std::vector<uint16_t>& entries) const;
  void FromChannels(const std::vector<uint16_t>& entries);

  std::vector<uint8_t> mRecord;  // host order, always 3 x 256 x 2
  std::vector<uint8_t> mExport;  // the last exchange-form copy
};

#endif
