#ifndef ZTCOLOR_ZTCOLORSEPARATIONBASE_H
#define ZTCOLOR_ZTCOLORSEPARATIONBASE_H

#include "ZtColor/ZtColorTrafo.h"

// The CMY-to-CMYK ink model and black generation shared by every separation:
// a black of intensity t (strictly between 0 and 1) folded into CMY, its
// exact inverse for a given black, and the smallest and largest black a CMY
// colour allows. This base generates the largest black.
class ZtColorSeparationBase : public ZtColorTrafo {
 public:
  ZtColorSeparationBase(unsigned long srcType, unsigned long dstType);

  // Outside (0, 1) throws "ZtArgErr" and keeps the old value.
  void SetBlackIntensity(double intensity);
  double GetBlackIntensity() const { return mBlackIntensity; }

  ZtVector CMY2CMYK(const ZtVector& cmy) const override;
  ZtVector CMYK2CMY(const ZtVector& cmyk) const override;
  ZtVector MultiColor2MultiColor(const ZtVector& colour, unsigned long type) const override;

  virtual double CalcBlack(const ZtVector& cmy) const;
  virtual double MinK(const ZtVector& cmy) const;
  virtual double MaxK(const ZtVector& cmy) const;
  virtual ZtVector CalcCMY2CMYK(const ZtVector& cmy, double black) const;
  virtual ZtVector CalcCMYK2CMY(const ZtVector& cmyk) const;
  // The separation of CMY (100, 100, 100); total gets the sum of its inks.
  virtual ZtVector GetBlackPoint(double& total) const;

  // "UCR" … "FullUCR" for kinds 0 to 13, else null.
  static const char* Name(int kind);
  // A new separation (the caller holds its one reference) of a strategy
  // name or a GCR amount read as a number (negative: the smooth curve); p1
  // and p2 are the strategy's parameters. Any other name, 0 or not a number:
  // "ZtArgErr", nothing created.
  static ZtColorSeparationBase* New(const char* name, const ZtVector& blackPoint, double p1, double p2,
                                    double totalInk);

  // The ink model at black intensity t, for the separation and for the
  // colour transform's own CMY/CMYK steps.
  static ZtVector FoldBlack(const ZtVector& cmyk, double t);
  static ZtVector SeparateWithBlack(const ZtVector& cmy, double black, double t);
  static double LargestBlack(const ZtVector& cmy, double t);
  static double SmallestBlack(const ZtVector& cmy, double t);
  // gSeparationDefaultFactor; a value outside (0, 1) is replaced by 0.9,
  // with a log line.
  static double DefaultBlackIntensity();

 private:
  double mBlackIntensity;
};

#endif
