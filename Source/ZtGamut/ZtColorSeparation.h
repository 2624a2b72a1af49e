#ifndef ZTGAMUT_ZTCOLORSEPARATION_H
#define ZTGAMUT_ZTCOLORSEPARATION_H

#include "ZtColor/ZtColorSeparationBase.h"
#include "ZtCore/ZtTemplates.h"

class ZtClipInkLimitTrafo;
class ZtTrafo;

// Never uses black: CMY passes as CMYK with K 0.
class ZtNoKSeparation : public ZtColorSeparationBase {
 public:
  ZtNoKSeparation(unsigned long srcType, unsigned long dstType);
  ~ZtNoKSeparation() override;
  double MinK(const ZtVector& cmy) const override;
  double MaxK(const ZtVector& cmy) const override;
  ZtVector CalcCMY2CMYK(const ZtVector& cmy, double black) const override;
  ZtVector CalcCMYK2CMY(const ZtVector& cmyk) const override;
};

// Full under-colour removal: K = min(C, M, Y), the colour inks lowered by K.
class ZtFullUCRSeparation : public ZtColorSeparationBase {
 public:
  ZtFullUCRSeparation(unsigned long srcType, unsigned long dstType);
  ~ZtFullUCRSeparation() override;
  double MinK(const ZtVector& cmy) const override;
  double MaxK(const ZtVector& cmy) const override;
  ZtVector CalcCMY2CMYK(const ZtVector& cmy, double black) const override;
  ZtVector CalcCMYK2CMY(const ZtVector& cmyk) const override;
};

// The product model: the grey component of C, M, Y is their product, and
// CMY → CMYK for a given black is the exact inverse through a cubic.
class ZtColorSeparation : public ZtColorSeparationBase {
 public:
  ZtColorSeparation(unsigned long srcType, unsigned long dstType);
  ~ZtColorSeparation() override;
  double MinK(const ZtVector& cmy) const override;
  ZtVector CalcCMY2CMYK(const ZtVector& cmy, double black) const override;
  ZtVector CalcCMYK2CMY(const ZtVector& cmyk) const override;

 protected:
  ZtVector ProductCMYK2CMY(const ZtVector& cmyk) const;
};

// The product model towards a black point (the darkest colour to print) and
// limited to a total ink; the base of every black-generation strategy.
class ZtInkLimitSeparation : public ZtColorSeparation {
 public:
  ZtInkLimitSeparation(const ZtVector& blackPoint, double totalInk);
  ~ZtInkLimitSeparation() override;

  // A black point of fewer than four values becomes CMYK (100, 100, 100, 100).
  // A total strictly between 0 and 400 limits the separated colours; the
  // stored total ink stays the constructor's.
  void SetBlackPoint(const ZtVector& blackPoint, double totalInk);
  bool HasInkLimit() const { return static_cast<bool>(mClip); }
  ZtVector GetBlackPointCMY() const { return mBlackPointCMY; }

  ZtVector CMY2CMYK(const ZtVector& cmy) const override;
  ZtVector CMYK2CMY(const ZtVector& cmyk) const override;
  double CalcBlack(const ZtVector& cmy) const override;
  ZtVector GetBlackPoint(double& total) const override;

 protected:
  double BlackPointK() const { return mBlackPoint[3]; }

  ZtVector mBlackPoint;
  ZtVector mBlackPointCMY;
  double mTotalInk;
  ZtSmartPtr<ZtClipInkLimitTrafo> mClip;
};

// Grey-component replacement: the amount is an exponent (3 "UCR", 2 "GCR",
// 1.5 "GCR2", 1 and below "GCRMax"), black begins at the black start and
// reaches as far from the grey axis as the black width says.
class ZtGCRSeparation : public ZtInkLimitSeparation {
 public:
  ZtGCRSeparation(const ZtVector& blackPoint, double amount, double blackStart, double blackWidth,
                  double totalInk);
  ~ZtGCRSeparation() override;
  double CalcBlack(const ZtVector& cmy) const override;

  virtual void SetGCR(double amount) { mAmount = amount; }
  virtual void SetBlackStart(double start) { mBlackStart = start; }
  virtual void SetBlackWidth(double width) { mBlackWidth = width; }
  virtual double GetGCR() const { return mAmount; }
  virtual double GetBlackStart() const { return mBlackStart; }
  virtual double GetBlackWidth() const { return mBlackWidth; }

 protected:
  // The grey factor of the amount curve from the middle and largest fraction.
  virtual double GreyFactor(double middle, double largest) const;

 private:
  double mAmount;
  double mBlackStart;
  double mBlackWidth;
};

// GCR with a smoother amount curve.
class ZtSmoothSeparation : public ZtGCRSeparation {
 public:
  ZtSmoothSeparation(const ZtVector& blackPoint, double amount, double blackStart, double blackWidth,
                     double totalInk);
  ~ZtSmoothSeparation() override;

 protected:
  double GreyFactor(double middle, double largest) const override;
};

class ZtLinearKSeparation : public ZtInkLimitSeparation {
 public:
  ZtLinearKSeparation(const ZtVector& blackPoint, double blackStart, double blackWidth, double totalInk);
  ~ZtLinearKSeparation() override;
  double CalcBlack(const ZtVector& cmy) const override;

 private:
  double mBlackStart;
  double mBlackWidth;
};

// The least black the colour allows.
class ZtMinKSeparation : public ZtInkLimitSeparation {
 public:
  ZtMinKSeparation(const ZtVector& blackPoint, double totalInk);
  ~ZtMinKSeparation() override;
  double CalcBlack(const ZtVector& cmy) const override;
};

// Much black above a threshold of the minimum ink.
class ZtMaxKSeparation : public ZtInkLimitSeparation {
 public:
  ZtMaxKSeparation(const ZtVector& blackPoint, double totalInk, double blackThreshold);
  ~ZtMaxKSeparation() override;
  double CalcBlack(const ZtVector& cmy) const override;

 private:
  double mThreshold;
};

class ZtMuchKSeparation : public ZtInkLimitSeparation {
 public:
  ZtMuchKSeparation(const ZtVector& blackPoint, double totalInk, double blackStart);
  ~ZtMuchKSeparation() override;
  double CalcBlack(const ZtVector& cmy) const override;

 private:
  double mBlackStart;
};

// A wanted black wherever the colour allows it.
class ZtPreferKSeparation : public ZtInkLimitSeparation {
 public:
  ZtPreferKSeparation(const ZtVector& blackPoint, double preferBlack, double totalInk);
  ~ZtPreferKSeparation() override;
  double CalcBlack(const ZtVector& cmy) const override;
  virtual void SetPreferBlack(double black) { mPreferBlack = black; }
  virtual double GetPreferBlack() const { return mPreferBlack; }

 private:
  double mPreferBlack;
};

// A black generation learned from a printer transform (Lab → CMYK).
class ZtCustomSeparation : public ZtInkLimitSeparation {
 public:
  ZtCustomSeparation(const ZtVector& blackPoint, double totalInk);
  ~ZtCustomSeparation() override;
  double CalcBlack(const ZtVector& cmy) const override;

  // Learns the black of trafo over the RGB and Lab reference charts; a null
  // transform returns to the plain ink-limit separation. A black point of
  // fewer than four values becomes the transform's black.
  virtual void Init(ZtTrafo* trafo, const ZtVector& blackPoint, double totalInk);
  // Learns K from CMY over CMYK colours, one per column.
  virtual void InitBlackGeneration(const ZtMatrix& cmyk);
  bool HasBlackGeneration() const { return static_cast<bool>(mBlackGeneration); }

 private:
  ZtSmartPtr<ZtTrafo> mBlackGeneration;
};

#endif
