#ifndef ZTCURVES_ZTVECTORLINEARIZATION_H
#define ZTCURVES_ZTVECTORLINEARIZATION_H

#include "ZtCore/ZtArray.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtMath/ZtTrafo.h"

// Per-channel curves acting as a transform: value i through curve i.
class ZtVectorLinearization : public ZtTrafo {
 public:
  ZtVectorLinearization() = default;

  int GetSrcDim() const override { return GetDim(); }
  int GetDstDim(int /*srcDim*/) const override { return GetDim(); }
  ZtVector Transform(const ZtVector& v) override { return Linearize(v); }
  // Property 1: the transform works channel by channel.
  void InitProperties() override;

  // Every curve the identity; the number of curves stays.
  virtual void Init();
  virtual bool isUnit(double tolerance) const;
  // Values past the number of curves pass unchanged; a shorter vector throws
  // "ZtIndexError".
  virtual ZtVector Linearize(const ZtVector& v) const;
  virtual ZtVector DeLinearize(const ZtVector& v) const;
  virtual void Invert();
  // The first min(old, n) curves stay; new ones are identities.
  virtual void SetDim(int n);
  virtual int GetDim() const { return mCurves.GetCount(); }
  // The character 48 + n, a blank and the curve texts, each padded with
  // blanks to the longest, so that they can be cut apart at equal lengths.
  virtual ZtString GetString(const char* format) const;
  // An empty text gives no curves; a first character "0" or below throws
  // "ZtArgErr", a body that does not split into n equal pieces "ZtFormatErr";
  // nothing changes on an error.
  virtual void SetString(const ZtString& text);
  // Each curve becomes other_i after curve_i.
  virtual void ApplyLinearization(ZtVectorLinearization& other);

  ZtCurveLinearization& GetCurve(int i) { return mCurves[i]; }
  const ZtCurveLinearization& GetCurve(int i) const { return mCurves[i]; }

 private:
  ZtArray<ZtCurveLinearization> mCurves;
};

#endif
