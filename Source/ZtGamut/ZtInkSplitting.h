#ifndef ZTGAMUT_ZTINKSPLITTING_H
#define ZTGAMUT_ZTINKSPLITTING_H

#include "ZtColor/ZtColorLinearization.h"
#include "ZtMath/ZtMatrix.h"

class ZtTrafo;
class ZtTrafoList;

// A transform from n inks to m inks (m at least n) in which one source ink
// can feed two destination inks: the n source channels go one to one into
// the first n destination channels, each further destination channel copies
// a chosen source channel, and one curve per destination channel shapes the
// result. CalcCurves makes the matching curves of a split pair: a light ink
// that rises to a peak and falls back, and a dark one that sets in at a
// chosen input level.
//
// Calling order: Init, CopyChannel for each extra destination channel,
// CalcCurves per split pair (or CalcAllCurves), then GetTrafo.
class ZtInkSplitting {
 public:
  ZtInkSplitting();
  virtual ~ZtInkSplitting();

  // n source, m destination channels; the matrix starts over as the identity
  // on the first n channels. m < n: "ZtArgErr", nothing changed.
  void Init(int n, int m);
  // Destination channel j also receives source channel i; outside the
  // matrix: "ZtIndexError".
  void CopyChannel(int i, int j);
  // The curves of destination channels i (first ink) and j (second ink) from
  // percentages: p1 the input at which the second ink sets in, p2 its amount
  // at full input, p3 the first ink's peak, p4 its amount at full input.
  // A percentage outside 0..100 or a set whose curves would not be finite
  // (p4 above p3, p3 = 0, p1 = 100, ...): "ZtArgErr"; a channel outside the
  // curve set: "ZtIndexError". No curve changes on an error.
  virtual void CalcCurves(int i, int j, double p1, double p2, double p3, double p4);
  // Every curve from the per-channel response of t, which must take the
  // destination ink type: else "ZtArgErr".
  virtual void CalcAllCurves(ZtTrafo& t);
  // A new chain (one reference, the caller's): default conversion into the
  // source ink type, the channel matrix, the curves, the destination
  // dimension and type. Later changes to this object do not reach it.
  ZtTrafoList* GetTrafo() const;

  const ZtMatrix& GetMatrix() const { return mMatrix; }
  const ZtColorLinearization& GetCurves() const { return mCurves; }

 private:
  ZtMatrix mMatrix;
  ZtColorLinearization mCurves;
};

#endif
