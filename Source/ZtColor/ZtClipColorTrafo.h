#ifndef ZTCOLOR_ZTCLIPCOLORTRAFO_H
#define ZTCOLOR_ZTCLIPCOLORTRAFO_H

#include "ZtMath/ZtTrafo.h"

// Clips a colour into the value range of its own type (any type in, the same
// type out). A type that clipping does not know raises "ZtWrongDataType".
class ZtClipColorTrafo : public ZtTrafo {
 public:
  ZtClipColorTrafo() = default;
  ~ZtClipColorTrafo() override;

  ZtVector Transform(const ZtVector& colour) override;
};

#endif
