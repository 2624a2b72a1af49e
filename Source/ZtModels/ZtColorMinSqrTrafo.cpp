/*
 * Fits a least-squares polynomial whose order is found by trying orders upwards until one needs
 * more parameters than a tenth of the samples.
 */
#include "ZtModels/ZtColorMinSqrTrafo.h"

namespace {

constexpr int kMostOrders = 100;

int UpperOrderLimit(int channels) {
  if (channels >= 1 && channels <= 3) return 5;
  if (channels == 4 || channels == 5) return 4;
  return 3;
}

int ParameterCount(int order, const ZtMatrix& src) {
  ZtPolynomSrc2ParamTrafo expansion(order);
  expansion.SetSrcData(src);
  return expansion.GetDstDim(0);
}

}  // namespace

int ZtColorMinSqrTrafo::ChooseOrder(const ZtMatrix& src) {
  const int budget = src.Width() / 10;
  int fitting = kMostOrders;
  for (int i = 0; i < kMostOrders; ++i) {
    // The first order over budget ends the search, so order i is the last that fits; 99 samples
    // give a budget of 9.
    if (budget < ParameterCount(i + 1, src)) {
      fitting = i;
      break;
    }
  }
  // A result of 2 becomes 3, which still respects the lowest cap.
  if (fitting <= 2) return fitting + 1;
  const int limit = UpperOrderLimit(src.Height());
  return fitting < limit ? fitting : limit;
}

void ZtColorMinSqrTrafo::CalcTrafo(const ZtMatrix& src, const ZtMatrix& dst, const ZtMatrix& weights) {
  auto* expansion = new ZtPolynomSrc2ParamTrafo(ChooseOrder(src));
  SetSrc2Param(expansion, true);
  expansion->SetSrcData(src);
  ZtMinSqrTrafo::CalcTrafo(src, dst, weights);
}
