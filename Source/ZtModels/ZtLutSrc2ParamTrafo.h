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
  // The same terms written into params, without vectors, for colours of the
  // samples' type; -1 for others (Transform then serves them).
  int ExpandInto(const ZtVector& v, double* params, int room) const override;

  const ZtTrafoLutTrafo& GetTable() const { return mTable; }

 private:
  // The table with a lookup that writes the interpolated terms straight into
  // a buffer: the general lookup builds a vector per corner for outputs as
  // wide as an expansion.
  class Table : public ZtTrafoLutTrafo {
   public:
    // Simplex interpolation: n + 1 corners of a cell instead of 2^n.
    static constexpr int kMethod = 1;
    static constexpr int kMostAxes = 8;

    Table() : ZtTrafoLutTrafo(kMethod) {}
    // The number of values written, or -1 when they do not fit in room or
    // the table has more axes than the buffer path takes.
    int InterpolateInto(const ZtVector& normalised, double* out, int room);
  };

  static constexpr int kMostNormChannels = 15;

  // mutable: a lookup remembers its cell, as every table lookup does.
  mutable Table mTable;
  // The ranges of the source type, for normalising without a vector.
  double mTypeMin[kMostNormChannels] = {};
  double mTypeMax[kMostNormChannels] = {};
};

#endif
