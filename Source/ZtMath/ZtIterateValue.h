#ifndef ZTMATH_ZTITERATEVALUE_H
#define ZTMATH_ZTITERATEVALUE_H

// A one-dimensional stepping search: each call moves the value towards the
// target by a step that doubles after every move but never goes more than
// half way to the bound ahead, while the bound behind is pulled towards the
// value the search leaves (shrink factor 0: the old value becomes that bound;
// 1: the bound stays).
class ZtIterateValue {
 public:
  ZtIterateValue(double value, double lower, double upper, double step);

  // Sets value, bounds and step; the shrink factor stays.
  void Init(double value, double lower, double upper, double step);
  void SetTolerance(double factor) { mFactor = factor; }
  double GetVal() const { return mValue; }

  // One step up (direction > 0) or down (direction < 0); 0 changes nothing.
  // The caller passes target minus measurement and applies the new value.
  double NextVal(double direction);

 private:
  double mLower;
  double mUpper;
  double mStep;
  double mValue;
  double mFactor = 0;
};

#endif
