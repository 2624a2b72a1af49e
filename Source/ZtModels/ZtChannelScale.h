#ifndef ZTMODELS_ZTCHANNELSCALE_H
#define ZTMODELS_ZTCHANNELSCALE_H

#include "ZtMath/ZtVector.h"

// Per-channel linear map of XYZ from one black-to-white range onto another:
// to[i] + (c[i] - from[i]) * k[i]. A channel whose source white lies on its
// black has no range to scale: it is only moved from one black to the other
// (k = 1), never made infinite.
struct ZtChannelScale {
  double from[3] = {0, 0, 0};
  double to[3] = {0, 0, 0};
  double k[3] = {1, 1, 1};

  void Set(const ZtVector& fromBlack, const ZtVector& fromWhite, const ZtVector& toBlack,
           const ZtVector& toWhite) {
    for (int i = 0; i < 3; ++i) {
      from[i] = fromBlack[i];
      to[i] = toBlack[i];
      const double range = fromWhite[i] - fromBlack[i];
      k[i] = range == 0.0 ? 1.0 : (toWhite[i] - toBlack[i]) / range;
    }
  }
  double Apply(int i, double c) const { return to[i] + (c - from[i]) * k[i]; }
  void Apply(double* c) const {
    for (int i = 0; i < 3; ++i) c[i] = Apply(i, c[i]);
  }
};

#endif
