#ifndef MCLIB_MCLIGHTBOXLEVEL_H
#define MCLIB_MCLIGHTBOXLEVEL_H

#include <string>

class ZtDataBase;
class ZtICCProfile;

// The light level of the viewing light box beside the display, from 0
// (dark) to 1 (full), or none: what the light-box page's slider shows and
// what a profile's information record and the display's settings keep under
// "LightBoxBrightness".
class MCLightBoxLevel {
 public:
  static constexpr const char* kKey = "LightBoxBrightness";

  // None.
  MCLightBoxLevel() = default;
  // Limited to 0 … 1; a value that is not a number is none.
  explicit MCLightBoxLevel(double level);

  bool IsSet() const { return mLevel >= 0.0; }
  // The level; -1 for none.
  double Get() const { return mLevel; }
  // Whole per cent as the page's slider shows it: cut, not rounded (0.999
  // is 99), and a level stored as a decimal fraction of a whole per cent
  // (0.29, which is 28.999… in binary) is that per cent.
  int Percent() const;
  // "37 %"; "-" for none.
  std::string Text() const;

  // The record's level: none without the key or with a negative value
  // (a record's way of saying none); a value above 1 is full.
  static MCLightBoxLevel Read(const ZtDataBase& record);
  // The key set to the level; none writes nothing.
  void Write(ZtDataBase& record) const;

  // The level of the profile's information record, taken as
  // ZtGetProfileInfoDB takes it (unscrambled when it was stored scrambled);
  // none without the record or the key. A record that does not parse
  // raises the reader's error.
  static MCLightBoxLevel ReadFrom(const ZtICCProfile& profile);
  // Sets the level in the profile's information record, every other key
  // kept, and stores the record as it was stored: scrambled when it was. A
  // profile without a record gets a plain one. A record that does not
  // parse raises the reader's error and the profile stays as it was.
  void WriteInto(ZtICCProfile& profile) const;

 private:
  double mLevel = -1.0;
};

#endif
