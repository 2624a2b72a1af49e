#ifndef ZTICC_ZTICCPROFILE_H
#define ZTICC_ZTICCPROFILE_H

#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtMath/ZtVector.h"

class ZtColorLinearization;
class ZtCurveLinearization;
class ZtFileSpec;
class ZtGrayTRCTrafo;
class ZtMatrix;
class ZtProgress;
class ZtRGBXYZMatrixTrafo;
class ZtTrafo;
class ZtTrafoList;
class ZtXYZTrafoBase;

// The profile class that the system evaluates profiles through: device-to-PCS
// and PCS-to-device transforms by rendering number, the table-tag choice,
// matrix/TRC transforms, white and black points, colorants, tone curves, text
// access and adders of the common tags. It holds no data of its own.
//
// Every operation is virtual and the builders call one another through the
// virtual table, so a derived profile class can replace any step. Every
// transform returned is new and owned by the caller. XYZ values are on the
// scale Y = 100 (the tags hold Y = 1; 'lumi' holds cd/m² and is not scaled).
//
// Black-point detection lives in ZtICCProfileBlackPoint.cpp.
class ZtICCProfile : public ZtICCProfileBasic {
  ZT_DECLARE_CAST(ZtICCProfile, ZtICCProfileBasic)

 public:
  // The gamut-warning bit of a rendering number; 20 is the header's intent.
  enum { kGamutWarning = 64, kHeaderIntent = 20, kUnsampled = -3 };

  ZtICCProfile() = default;
  ZtICCProfile(const ZtICCProfile& other) = default;
  ZtICCProfile& operator=(const ZtICCProfile& other) = default;
  ~ZtICCProfile() override = default;

  // A new profile read whole from file; the caller owns its one reference. A
  // read error is passed on and leaves nothing behind.
  static ZtICCProfile* NewFromFile(const ZtFileSpec& file);

  // A 'text' tag holding the text and its zero byte.
  virtual void AddTextTag(icTagSignature signature, const ZtString& text);
  // 'mluc' tags under 'desc' and 'cprt' whatever the version (SetFormat
  // converts for version 2 files); language 0 is 'enUS'.
  virtual void AddDescriptionTag(const ZtString& text, unsigned long language);
  virtual void AddCopyrightTag(const ZtString& text, unsigned long language);
  // An 'XYZ ' tag of the colour converted to XYZ and scaled to Y = 1, a
  // negative component stored as 0.
  virtual void AddColorantTag(icTagSignature signature, const ZtVector& color);
  // A 'curv' tag of the curve sampled over [0, 1].
  virtual void AddCurveTag(icTagSignature signature, const ZtVector& curve);
  // A 'data' tag holding the file's whole content.
  virtual void AddDataTag(icTagSignature signature, const ZtFileSpec& file);
  virtual ZtString GetDescription() const;
  // The text of a 'text', 'desc' or 'mluc' tag; empty for any other.
  virtual ZtString GetText(unsigned long signature) const;
  // Adds a 'text' tag when there is none; a tag of a type without text is
  // left alone.
  virtual void SetText(unsigned long signature, const ZtString& text);
  // The primaries on the scale Y = 100; "ZtMissingICCTag", outputs
  // untouched, when one is missing.
  virtual void GetColorants(ZtVector& red, ZtVector& green, ZtVector& blue) const;
  // 'bkpt'; without it the detected PCS black (flag) or zero.
  virtual ZtVector GetBlackPoint(bool detect) const;
  // With forTransforms the white the absolute renderings scale by: D50 for
  // display profiles, else 'wtpt' (D50 without it). Otherwise the media
  // white: 'wtpt' (or D50), in a version 4 profile taken back through the
  // inverse of its 'chad' adaptation.
  virtual ZtVector GetWhitePoint(bool forTransforms) const;
  // The media white in cd/m² when the profile has a 'lumi' tag.
  virtual ZtVector GetAbsWhitePoint() const;
  // The media black as it was measured, relative to the media white (Y =
  // 100 for the white): 'bkpt' taken back through the inverse of 'chad',
  // with which a display profile adapts it as its other colours, in either
  // version; 'bkpt' itself without a 'chad' to undo, zero without 'bkpt'.
  virtual ZtVector GetMediaBlackPoint() const;
  virtual ZtVector CalcPCSBlackPoint(int intent, int options) const;
  virtual ZtVector CalcDCSBlackPoint(int intent) const;
  virtual ZtVector CalcSrcBlackPointAdobe(int intent, ZtVector* blackPoint) const;
  virtual ZtVector CalcDstBlackPointAdobe(int intent, ZtVector* blackPoint) const;
  virtual ZtColorLinearization* GetGrayTRCTrafo() const;
  virtual ZtGrayTRCTrafo* GetGrayPCSTrafo(bool toPCS) const;
  virtual ZtTrafoList* GetColorantsRGBToXYZ(int intent) const;
  virtual ZtTrafoList* GetColorantsXYZToRGB(int intent) const;
  // The chain over one table tag as its own rendering uses it:
  // GetLutTrafoForIntent with 0 for 'A2B0' and 'B2A0', 2 for 'A2B2' and
  // 'B2A2', 1 for any other.
  virtual ZtTrafoList* GetLutTrafo(icTagSignature signature) const;
  // The chain over one table tag ('A2Bx', 'B2Ax', or the float tables 'D2Bx'
  // and 'B2Dx') for a rendering number; the builders of the renderings use
  // it, and take a float table before the 16-bit one of its rendering where
  // the version defines float tables (4.3 on). A version 4 perceptual or saturation table gets its
  // reference black moved to zero (and back towards the device) only for the
  // renderings made on that black: 0, 2 and 11. "ZtMissingICCTag" when the
  // signature holds no table.
  virtual ZtTrafoList* GetLutTrafoForIntent(icTagSignature signature, int intent) const;
  // The 16-bit A2B tag an intent uses: the chosen one when present, else
  // 'A2B0' (where the version defines float tables, the transforms take a
  // 'D2Bx' of the same rendering before it).
  virtual icTagSignature GetDCS2PCSTag(int intent) const;
  // The B2A counterpart of GetDCS2PCSTag.
  virtual icTagSignature GetPCS2DCSTag(int intent) const;
  // "ZtTrafoCreationErr" when the builder for the intent gives nothing.
  virtual ZtTrafo* GetDCS2PCSTrafo(int intent, int grid) const;
  virtual ZtTrafo* GetPCS2DCSTrafo(int intent) const;
  virtual ZtTrafo* GetDCS2PCSDataTrafo(int intent, int method, ZtProgress* progress) const;
  virtual void InitColorantsTrafo(ZtRGBXYZMatrixTrafo& model, int intent) const;
  virtual void InitRGBTRCTrafo(ZtColorLinearization& linearization) const;
  virtual void InitGrayTRCTrafo(ZtColorLinearization& linearization) const;
  // From a 'curv' (sampled over [0, 1]) or 'para' (32768 samples) tag;
  // "ZtMissingICCTag" for none.
  virtual void InitCurveLinearizationFromTag(ZtCurveLinearization& curve, unsigned long signature) const;
  virtual ZtTrafo* GetDCS2PCSPercTrafo(int intent) const;
  virtual ZtTrafo* GetPCS2DCSPercTrafo(int intent) const;
  virtual ZtTrafo* GetDCS2PCSRelTrafo(int intent) const;
  virtual ZtTrafo* GetPCS2DCSRelTrafo(int intent) const;
  virtual ZtTrafo* GetDCS2PCSSatTrafo(int intent) const;
  virtual ZtTrafo* GetPCS2DCSSatTrafo(int intent) const;
  virtual ZtTrafo* GetDCS2PCSAbsTrafo(int intent) const;
  virtual ZtTrafo* GetPCS2DCSAbsTrafo(int intent) const;
  virtual ZtTrafo* GetDCS2PCSOtherTrafo(int intent) const;
  virtual ZtTrafo* GetPCS2DCSOtherTrafo(int intent) const;

 protected:
  // The header's rendering intent in place of 20, without the warning bit.
  int EffectiveIntent(int intent) const;
  bool HasTag(icTagSignature signature) const { return CheckedTag(signature) != nullptr; }
  // The checked lookup; a lookup table also has to pass its body check.
  ZtICCTag* CheckedTag(icTagSignature signature) const;
  // The table a rendering slot (0 perceptual, 1 relative colorimetric, 2
  // saturation, 3 absolute colorimetric) uses towards the connection space
  // or the device: 'D2Bx' or 'B2Dx' where the version defines float tables
  // (4.3 on) and the profile holds a usable one, else 'A2Bx' or 'B2Ax' (none
  // for slot 3); 0 without either.
  icTagSignature TableOf(int slot, bool toPCS) const;
  // Whether absolute renderings scale by the media white: device data
  // against a CIE connection space.
  bool ScalesByMediaWhite() const;
  // The white before the profile's adaptation to the connection space (see
  // GetWhitePoint); the white itself where there is none to undo.
  ZtVector UnadaptedWhite(const ZtVector& white) const;
  // The inverse of 'chad'; empty without one that can be undone.
  ZtMatrix InverseAdaptation() const;

 private:
  // The builder of a rendering number (without the warning bit, 20
  // resolved) in either direction; "ZtTrafoCreationErr" when it gives none.
  ZtTrafo* BuildForIntent(int number, bool toPCS) const;
  ZtTrafoList* ColorantsChain(int intent, bool toPCS) const;
  // The grid a sampled device-to-PCS transform of the rendering uses.
  int FittedGrid(int number, int grid) const;
  // The XYZ rendering of an extended rendering number, set up with its
  // points, and (out) the table chain it works on.
  ZtXYZTrafoBase* NewRendering(int intent, bool toPCS, ZtTrafo*& tables) const;
  void PrepareProfilingData(int intent, const ZtMatrix& device, ZtMatrix& measured) const;
  ZtTrafo* NewProfilingDataModel(const ZtMatrix& device, const ZtMatrix& measured, int method,
                                 ZtProgress* progress) const;
};

#endif
