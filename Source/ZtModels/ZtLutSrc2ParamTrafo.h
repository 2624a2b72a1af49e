#ifndef ZTMODELS_ZTLUTSRC2PARAMTRAFO_H
#define ZTMODELS_ZTLUTSRC2PARAMTRAFO_H

#include "ZtCurves/ZtTrafoLutTrafo.h"
#include "ZtMath/ZtSrc2ParamTrafo.h"

// An expansion sampled once into a grid table over the normalised source
// colour, so that expanding a colour costs one grid interpolation instead of
// evaluating every term.
class ZtLutSrc2ParamTrafo : public ZtSrc2ParamTrafo {
 public:
  // The most table values (grid nodes times parameters) a table may hold.
  static constexpr double kMostTableValues = 16.0 * 1024 * 1024;

  // expansion must know its samples (SetSrcData). A grid size below 2 or a
  // table above kMostTableValues is "ZtArgErr" before anything is built; a
  // null expansion "ZtPtrInvalid". Under the adopt rule, also when it throws.
  ZtLutSrc2ParamTrafo(ZtSrc2ParamTrafo* expansion, bool adopt, int gridSize);
  ZtLutSrc2ParamTrafo(const ZtLutSrc2ParamTrafo&) = delete;
  ZtLutSrc2ParamTrafo& operator=(const ZtLutSrc2ParamTrafo&) = delete;

  // The colour normalised by its type and looked up in the table.
  ZtVector Transform(const ZtVector& v) override;

  const ZtTrafoLutTrafo& GetTable() const { return mTable; }

 private:
  ZtTrafoLutTrafo mTable{1};
};

#endif
