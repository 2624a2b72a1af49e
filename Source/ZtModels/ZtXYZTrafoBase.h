#ifndef ZTMODELS_ZTXYZTRAFOBASE_H
#define ZTMODELS_ZTXYZTRAFOBASE_H

#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtMath/ZtVector.h"

// Rendering-intent codes are plain ints: 0 to 3 are the four ICC intents
// (perceptual, relative colorimetric, saturation, absolute colorimetric), the
// others are the library's own extended renderings.

// The name of a rendering code; "Unknown RI" for codes without one.
const char* ZtGetRenderingName(int code);
// The code whose name equals name exactly (case-sensitive); -1 for null, an
// unknown name and "Unknown RI".
int ZtRenderingNameToValue(const char* name);

// The ICC intent (0 to 3) that an extended rendering code stands for: 3 for
// 3, 11, 12, 18 and 26; 1 for 1, 17, 19 and 27; 2 for 2; 0 for every other
// code, unknown and negative ones included.
int ZtGetStandardRendering(int code);
// True exactly for the four ICC intents 0 to 3.
bool ZtIsStandardRendering(int code);
// Whether a rendering maps the source black (white) onto the destination
// black (white) relatively.
bool ZtIsRelativeBlackRendering(int code);
bool ZtIsRelativeWhiteRendering(int code);

// Base of the XYZ-to-XYZ renderings between a source medium and a destination
// medium, each given by its black and white. The base rendering scales each
// XYZ channel linearly between the neutral blacks (the blacks moved onto the
// grey axis of their white) and the whites, and moves the real blacks onto
// and off that axis with CompensateBlack. Derived data is rebuilt lazily:
// every setter marks the object dirty and the next Transform runs Setup.
class ZtXYZTrafoBase : public ZtColorTypeTrafo {
  ZT_DECLARE_CAST(ZtXYZTrafoBase, ZtColorTypeTrafo)

 public:
  explicit ZtXYZTrafoBase(long options);

  // The rendering of an intent code with one reference for the caller
  // (released with Delete), its points still the defaults. Never fails: a
  // code without a rendering of its own gets the do-nothing rendering with
  // options 0.
  static ZtXYZTrafoBase* New(int code, long options);

  unsigned long GetSrcType() const override;
  unsigned long GetDstType(unsigned long srcType) const override;
  ZtVector Transform(const ZtVector& colour) override;

  // The points accept any colour that ZtCIEConversion turns into XYZ.
  virtual void SetSrcBlack(const ZtVector& black);
  virtual void SetSrcWhite(const ZtVector& white);
  virtual void SetDstBlack(const ZtVector& black);
  virtual void SetDstWhite(const ZtVector& white);
  // Derives the neutral blacks and clears the dirty flag.
  virtual void Setup();

  // Calls the four virtual setters: source black, destination black, source
  // white, destination white.
  void Init(const ZtVector& srcBlack, const ZtVector& srcWhite, const ZtVector& dstBlack,
            const ZtVector& dstWhite);

  long GetOptions() const { return mOptions; }
  void SetDirty(bool dirty) { mDirty = dirty; }
  bool IsDirty() const { return mDirty; }

  const ZtVector& GetSrcBlack() const { return mSrcBlack; }
  const ZtVector& GetDstBlack() const { return mDstBlack; }
  const ZtVector& GetSrcWhite() const { return mSrcWhite; }
  const ZtVector& GetDstWhite() const { return mDstWhite; }
  const ZtVector& GetNeutralSrcBlack() const { return mNeutralSrcBlack; }
  const ZtVector& GetNeutralDstBlack() const { return mNeutralDstBlack; }

  // Soft black-point shift: colour moved by toBlack - fromBlack in full at
  // and below fromBlack, fading out quadratically over the darkest 2 % to
  // 10 % of the range up to white. Any CIE input; the result is XYZ.
  static ZtVector CompensateBlack(const ZtVector& colour, const ZtVector& fromBlack, const ZtVector& toBlack,
                                  const ZtVector& white);

 private:
  ZtVector mSrcBlack;
  ZtVector mDstBlack;
  ZtVector mNeutralSrcBlack;
  ZtVector mNeutralDstBlack;
  ZtVector mSrcWhite;
  ZtVector mDstWhite;
  bool mDirty = true;
  long mOptions = 0;
};

// ZtXYZTrafoBase::CompensateBlack for fixed blacks and white of three XYZ
// values each, its constants formed once: a transform that shifts every
// colour by the same blacks holds one.
class ZtBlackShift {
 public:
  // No shift (equal blacks) until Set.
  ZtBlackShift() = default;
  ZtBlackShift(const ZtVector& fromBlack, const ZtVector& toBlack, const ZtVector& white) {
    Set(fromBlack, toBlack, white);
  }
  // Blacks or a white other than three XYZ (or untyped) values throw
  // "ZtWrongDataType".
  void Set(const ZtVector& fromBlack, const ZtVector& toBlack, const ZtVector& white);
  // The fading from the sizes (X + Y + Z) of the blacks and the white alone;
  // the shift stays as it was.
  void SetSizes(double fromSum, double toSum, double whiteSum);
  // Shifts the three XYZ values in place.
  void Apply(double* xyz) const {
    const double weight = Weight(0.0 + xyz[0] + xyz[1] + xyz[2]);
    if (weight == 0.0) return;
    for (int i = 0; i < 3; ++i) xyz[i] += mShift[i] * weight;
  }
  // The share of the shift a colour of size (X + Y + Z) colourSum gets.
  double Weight(double colourSum) const {
    const double t = (colourSum - mFromSum) * mFactor / mRange;
    if (t < 0.0) return 1.0;
    if (t < 1.0) return (1.0 - t) * (1.0 - t);
    return 0.0;
  }

 private:
  double mShift[3] = {0, 0, 0};  // toBlack - fromBlack
  double mFromSum = 0;
  double mFactor = 10;  // how many times steeper than over the whole range the shift fades
  double mRange = 1;    // white's size less fromBlack's
};

// The rendering that changes nothing: its input converted to XYZ.
class ZtDummyXYZTrafo : public ZtXYZTrafoBase {
  ZT_DECLARE_CAST(ZtDummyXYZTrafo, ZtXYZTrafoBase)

 public:
  explicit ZtDummyXYZTrafo(long options = 0) : ZtXYZTrafoBase(options) {}
  ZtVector Transform(const ZtVector& colour) override;
};

// A colour as XYZ: untyped vectors are taken as XYZ already, every other type
// goes through ZtCIEConversion.
ZtVector ZtToXYZ(const ZtVector& colour);

#endif
