/*
 * Applies a formula to vectors: components go in as variables named from x0 up, reference data as
 * variables from y0 up, and after the run the x variables are read back as the result. One
 * evaluator serves all calls, so other variables that the formula sets for one matrix column are
 * still set for the next, and calls on the same object must not overlap.
 */
#include "ZtTools/ZtEvaluateTrafo.h"

#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtEvaluate.h"

namespace {

constexpr unsigned long kProgressIntervalMs = 200;

}  // namespace

ZtEvaluateTrafo::ZtEvaluateTrafo(const ZtString& formula)
    : mFormula(formula), mEvaluator(new ZtEvaluateString()) {}

ZtEvaluateTrafo::~ZtEvaluateTrafo() {
  delete mEvaluator;
}

// The names are made once per channel and kept, so that a transform of many
// colours builds no strings.
const ZtString& ZtEvaluateTrafo::ChannelName(char prefix, int i) {
  std::vector<ZtString>& list = prefix == 'x' ? mChannelNames : mRefNames;
  while (static_cast<int>(list.size()) <= i) {
    const char name[3] = {prefix, static_cast<char>('0' + list.size()), '\0'};
    list.emplace_back(name);
  }
  return list[static_cast<size_t>(i)];
}

ZtVector ZtEvaluateTrafo::Transform(const ZtVector& v) {
  if (!mEvaluator) ZT_THROW(ZtErr::PtrInvalid);
  ZtVector result(v);
  const int dim = v.GetDim();
  for (int i = 0; i < dim; ++i) mEvaluator->SetValue(ChannelName('x', i), v[i]);
  for (int i = 0; i < mRefData.GetDim(); ++i) mEvaluator->SetValue(ChannelName('y', i), mRefData[i]);
  mEvaluator->EvaluateString(mFormula);
  // A component that the formula does not assign comes back with the value it went in with.
  for (int i = 0; i < dim; ++i) result[i] = mEvaluator->GetValue(ChannelName('x', i));
  return result;
}

ZtMatrix ZtEvaluateTrafo::TransformMatrix(const ZtMatrix& m, ZtProgress* progress) {
  const int n = m.Width();
  if (n < 1) return ZtMatrix(0, 0, GetDstType(m.GetType()));
  unsigned long start = static_cast<unsigned long>(ZtSystem::TickCount());
  ZtVector column = m.GetColVector(0);
  column.SetType(m.GetType());
  // The first column is transformed ahead of the loop because its result gives the matrix its
  // height and type.
  const ZtVector first = Transform(column);
  ZtMatrix result(first.GetDim(), n, first.GetType());
  result.SetColVector(0, first);
  for (int c = 1; c < n; ++c) {
    if (progress && ZtSystem::TickCountSince(start) > kProgressIntervalMs) {
      // The loop runs only for n of at least 2, so the divisor is never 0.
      progress->DoProgress(static_cast<double>(c) / (n - 1));
      start = static_cast<unsigned long>(ZtSystem::TickCount());
    }
    column = m.GetColVector(c);
    column.SetType(m.GetType());
    result.SetColVector(c, Transform(column));
  }
  return result;
}

void ZtEvaluateTrafo::SetValue(const ZtString& name, double value) {
  if (mEvaluator) mEvaluator->SetValue(name, value);
}

double ZtEvaluateTrafo::GetValue(const ZtString& name) const {
  return mEvaluator ? mEvaluator->GetValue(name) : 0;
}

bool ZtEvaluateTrafo::FindValue(const ZtString& name) const {
  if (!mEvaluator) return false;
  // The search runs over the evaluator's own text, which holds no formula before the first
  // Transform.
  mEvaluator->SetString(mFormula);
  return mEvaluator->FindValue(name);
}
