#ifndef ZTICC_ZTICCCURVETAG_H
#define ZTICC_ZTICCCURVETAG_H

#include "ZtICC/ZtICCTag.h"

class ZtCurveLinearization;
class ZtGamma;
class ZtVector;

// The tone-curve tags: 'curv' (a gamma or a table of 16-bit samples),
// 'para' (an ICC parametric function) and 'vcgt' (the video-card gamma
// table, held as the exchange form of ZtGamma and not interpreted here).

class ZtICCCurveTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtICCCurveTag, ZtICCTag)

 public:
  explicit ZtICCCurveTag(icTagSignature signature);

  // One value: a gamma (8.8 fixed point); more: samples mapped from
  // [minimum, maximum] to 0..65535; none: the identity.
  void SetCurve(const ZtVector& curve, double minimum, double maximum);
  // The reverse of SetCurve. "ZtMissingICCTagData" without data,
  // "ZtInvalidICCTag" when the data is shorter than its count says.
  void GetCurve(ZtVector& curve, double minimum, double maximum);

  void SwapData() override;
  // One "index<TAB>value" line per sample over [0, 1].
  void Dump(ZtXStream& stream) override;
};

class ZtICCParametricCurveTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtICCParametricCurveTag, ZtICCTag)

 public:
  explicit ZtICCParametricCurveTag(icTagSignature signature);

  // Parameters of function types 0 to 4; "ZtArgErr" for any other type.
  static int CalcParamCount(int type);

  // "ZtArgErr", with the tag unchanged, when the number of parameters is
  // not that of the type: no reader would accept the tag.
  void SetParams(int type, const ZtVector& params);
  // type is stored before it is checked. "ZtMissingICCTagData" without
  // data, "ZtArgErr" for a type above 4, "ZtInvalidICCTag" for data
  // shorter than the type's parameters.
  void GetParams(int& type, ZtVector& params);

  void SwapData() override;
  void Dump(ZtXStream& stream) override;
};

class ZtICCGammaTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtICCGammaTag, ZtICCTag)

 public:
  explicit ZtICCGammaTag(icTagSignature signature);

  // The data becomes a copy of the gamma object's exchange form.
  void SetGammaTable(ZtGamma& gamma);
  // Hands the data to the gamma object, which interprets it and raises its
  // own format errors.
  void GetGammaTable(ZtGamma& gamma);
  // The table loaded for a display; nothing when the platform has no gamma
  // object, "ZtVideocardHasNoGammaTable" when the display has no table.
  void SetGammaTable(int display);
};

// The curve a 'curv' tag (its samples scaled to 0..1; one entry a gamma, none
// the identity) or a 'para' tag (its function sampled at 32,768 points over
// 0..1) describes. False, with the curve unchanged, for any other tag and for
// null; the tags' own errors pass through.
bool ZtCurveFromICCTag(ZtICCTag* tag, ZtCurveLinearization& curve);

#endif
