#ifndef ZTGAMUT_ZTCOLOREXCEPTION_H
#define ZTGAMUT_ZTCOLOREXCEPTION_H

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtData/ZtList.h"
#include "ZtGamut/ZtInkLimitTrafo.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtString;

// The rules by which special source colours (pure primaries, black, gray,
// white, single inks, two- and three-ink builds, user boxes and a total-ink
// window) keep their character when a sampled device-to-device conversion
// carries them into another space. Convert takes a source colour and the
// plain destination colour a transform made for it and returns the corrected
// one. Conversions rebuild the reference colours for the types they are
// given, so a rule set converts on one thread at a time; copies are
// independent.
class ZtColorException : public ZtObject {
 public:
  // The flag word is signed 64 bits; any bit from 31 upward suppresses every
  // correction (eSuppressExceptions is bit 31 sign-extended).
  enum : long {
    ePureBlack = 0x1,
    eBlackOverprint = 0x2,
    eLinearizeGray = 0x4,
    eIgnoreGray = 0x8,
    eFullCMY = 0x10,
    ePurePrimaries = 0x20,
    eFullRGB = 0x40,
    ePureWhite = 0x80,
    eDuplexColors = 0x100,
    eTriplexColors = 0x200,
    eFullBlack = 0x400,
    ePurifyDstColor = 0x800,
    ePureSecondaries = 0x1000,
    eLimitPrimaries = 0x2000,
    ePreserveZeroBlack = 0x4000,
    eTriplexBelowTAC = 0x8000,
    eClipToEdge = 0x10000,
    ePreserve100Black = 0x20000,
    eMaxSecondaries = 0x40000,
    eFilterExceptions = 0x80000,
    ePureC = 0x100000,
    ePureM = 0x200000,
    ePureY = 0x400000,
    ePureMY = 0x800000,
    ePureCY = 0x1000000,
    ePureCM = 0x2000000,
    eMaxCMY = 0x4000000,
    eMaxRGB = 0x8000000,
    ePreserveTVI = 0x40000000,
    eSuppressExceptions = -2147483648L
  };

  // A user box of a "Spot" or "Range" rule.
  struct RangeDefintion {
    ZtVector min;
    ZtVector max;
    double range = 0;
    double radius = 0;
    bool useInkLimit = true;
  };

  ZtColorException(unsigned long srcType, unsigned long dstType);
  ZtColorException(const ZtColorException& other);
  ~ZtColorException() override;
  // Everything but the reference count.
  ZtColorException& operator=(const ZtColorException& other);

  // Sets the linearizations' types and the reference colours.
  void Init(unsigned long srcType, unsigned long dstType);
  // Rebuilds only the reference colours whose type differs from the one
  // asked for.
  void InitSrcDstColors(unsigned long srcType, unsigned long dstType);

  virtual unsigned long GetSrcType() const { return mSrcWhite.GetType(); }
  virtual unsigned long GetDstType() const { return mDstWhite.GetType(); }
  virtual void SetLinearization(const ZtColorLinearization& src, const ZtColorLinearization& dst,
                                const ZtCurveLinearization& gray);
  virtual void SetExceptions(long flags) { mExceptions = flags; }
  virtual void AddExceptions(long flags) { mExceptions |= flags; }
  virtual long GetExceptions() const { return mExceptions; }
  virtual void SetExceptionRange(double range) { mExceptionRange = range; }
  virtual double GetExceptionRange() const { return mExceptionRange; }
  // The custom rule lines "GridSize", "Spot", "Range" and "TAC"; other or
  // malformed lines are skipped, never an error. The ranges of the boxes are
  // taken from the exception range as it stands now.
  virtual void SetExceptionColors(const ZtString& rules);
  virtual void SetInkLimit(const ZtVector& black, double totalInk);

  virtual ZtVector Convert(const ZtVector& src, const ZtVector& dst);
  virtual ZtMatrix ConvertMatrix(const ZtMatrix& src, const ZtMatrix& dst);
  // 1 for each column the rules change, else 0.
  virtual ZtVector GetAffectedColors(const ZtMatrix& colours);

  // How strongly the colour lies in a user box or the total-ink window;
  // useInkLimit turns false inside an "IgnoreTAC" box.
  virtual double CalcCustomMergeFactor(const ZtVector& colour, bool& useInkLimit) const;
  // 1 at distance 0, falling linearly to 0 at the range.
  virtual double CalcExceptionFactor(double distance, double range) const;

  virtual ZtVector CalcExceptionColor(const ZtVector& src, const ZtVector& dst);
  virtual ZtVector CalcLinearizedExceptionColor(const ZtVector& src, const ZtVector& dst);
  virtual ZtVector CalcPurifiedExceptionColor(const ZtVector& src, const ZtVector& dst);

  virtual ZtVector ConvertGray(const ZtVector& src, const ZtVector& dst);
  virtual ZtVector ConvertRGB(const ZtVector& src, const ZtVector& dst);
  virtual ZtVector ConvertCMYK(const ZtVector& src, const ZtVector& dst);
  virtual ZtVector CorrectColor(const ZtVector& src, const ZtVector& dst);
  // Per channel, whichever of current and candidate deviates more from the
  // reference (ties keep current).
  virtual ZtVector UpdateExceptionColor(const ZtVector& reference, const ZtVector& current,
                                        const ZtVector& candidate);

  // "None" for 0, the flag's name for one flag, else "Unknown".
  static const char* GetName(long flag);
  static const char* GetInfoStr();
  static ZtVector PurifyColor(const ZtVector& colour, long flags);
  // The flags that can act between the two spaces, those the chosen ones
  // imply, those a user may still switch, and a choice normalised.
  static long GetActiveExceptions(long flags, unsigned long srcType, unsigned long dstType, int intent);
  static long GetDependentExceptions(long flags, unsigned long srcType, unsigned long dstType, int intent);
  static long GetEnabledExceptions(long flags, unsigned long srcType, unsigned long dstType, int intent);
  static long UpdateExceptions(long flags, unsigned long srcType, unsigned long dstType, int intent,
                               long requested);

  // The rule records and the window, for inspection.
  const ZtList<RangeDefintion>& GetRanges() const { return mRanges; }
  double GetTACMin() const { return mTacMin; }
  double GetTACMax() const { return mTacMax; }
  const ZtInkLimitTrafo& GetInkLimit() const { return mInkLimit; }

 private:
  bool Suppressed() const;
  void ReadSpotLine(const ZtString& line, const ZtArray<ZtString>& tokens, int gridSize);
  void ReadRangeLine(const ZtString& line, const ZtArray<ZtString>& tokens);
  ZtVector LimitInk(const ZtVector& colour, bool useInkLimit);
  // The reference colours of the two types, the exception colour and the
  // custom factor (returned) every per-space correction starts from.
  double BeginCorrection(const ZtVector& src, const ZtVector& dst, ZtVector& ex, bool& useInkLimit);
  // eFullCMY and eFullRGB: each nearby ink or primary raises F and pulls the
  // exception colour towards the source.
  void PullTowardsFullColours(const ZtVector& src, ZtVector& ex, double range, double& F);
  // The strongest factor of the source against the three reference colours.
  double NearestOf(const ZtVector& src, const ZtVector* refs[3], double range) const;

  long mExceptions = 0;
  double mExceptionRange = 0.01;
  ZtColorLinearization mSrcLinearization;
  ZtColorLinearization mDstLinearization;
  ZtCurveLinearization mGrayCurve;
  ZtVector mSrcWhite;
  ZtVector mSrcBlack;
  ZtVector mSrcFullBlack;
  ZtVector mSrcCyan;
  ZtVector mSrcMagenta;
  ZtVector mSrcYellow;
  ZtVector mSrcRed;
  ZtVector mSrcGreen;
  ZtVector mSrcBlue;
  ZtVector mDstWhite;
  ZtVector mDstBlack;
  ZtVector mDstFullBlack;
  ZtClipInkLimitTrafo mInkLimit;
  ZtList<RangeDefintion> mRanges;
  double mTacMin = -1;
  double mTacMax = -1;
};

// A transform that puts a rule set behind another one: the wrapped
// transform's result for a colour, corrected by the rules for that colour.
// Without a wrapped transform the input is corrected against itself.
class ZtColorExceptionTrafo : public ZtColorTypeTrafo {
 public:
  // Without adopt the transform gets a reference of its own.
  ZtColorExceptionTrafo(ZtTrafo* trafo, bool adopt);
  ~ZtColorExceptionTrafo() override;

  unsigned long GetSrcType() const override { return mRules.GetSrcType(); }
  unsigned long GetDstType(unsigned long) const override { return mRules.GetDstType(); }
  ZtVector Transform(const ZtVector& v) override;

  // A transform whose count already fell below 1 cannot be released:
  // "ZtPtrInvalid".
  virtual void SetTrafo(ZtTrafo* trafo, bool adopt);
  virtual ZtColorException* GetExceptions() { return &mRules; }

 private:
  ZtSmartPtr<ZtTrafo> mWrapped;
  ZtColorException mRules;
};

#endif
