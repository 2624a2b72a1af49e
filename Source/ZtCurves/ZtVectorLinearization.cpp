/*
 * Runs each component of a vector through its own curve, in either direction, and packs all the
 * curves into one text and back. The curve array is the only state here, and its count is the
 * dimension that bounds the loops. GetString and SetString rely on the same layout, so a change to
 * the header or the padding in one needs the matching change in the other.
 */
#include "ZtCurves/ZtVectorLinearization.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"

void ZtVectorLinearization::InitProperties() {
  SetProperty(kZtTrafoPropChannelWise, "1");
  ZtTrafo::InitProperties();
}

void ZtVectorLinearization::Init() {
  InitProperties();
  for (int i = 0; i < GetDim(); ++i) mCurves[i].Init();
}

bool ZtVectorLinearization::isUnit(double tolerance) const {
  for (int i = 0; i < GetDim(); ++i)
    if (!mCurves[i].isUnit(tolerance)) return false;
  return true;
}

ZtVector ZtVectorLinearization::Linearize(const ZtVector& v) const {
  // Starting from a copy is what carries components without a curve through to the result.
  ZtVector r = v;
  for (int i = 0; i < GetDim(); ++i) r[i] = mCurves[i].Linearize(v[i]);
  return r;
}

ZtVector ZtVectorLinearization::DeLinearize(const ZtVector& v) const {
  ZtVector r = v;
  for (int i = 0; i < GetDim(); ++i) r[i] = mCurves[i].DeLinearize(v[i]);
  return r;
}

void ZtVectorLinearization::Invert() {
  for (int i = 0; i < GetDim(); ++i) mCurves[i].Invert();
}

void ZtVectorLinearization::SetDim(int n) {
  // Read before ReSize, because GetDim follows the array. Growing from 3 to 5 initialises curves 3
  // and 4; when shrinking the loop does not run.
  const int old = GetDim();
  mCurves.ReSize(n);
  for (int i = old; i < n; ++i) mCurves[i].Init();
}

ZtString ZtVectorLinearization::GetString(const char* format) const {
  const int n = GetDim();
  std::vector<std::string> texts;
  size_t longest = 0;
  for (int i = 0; i < n; ++i) {
    const ZtString t = mCurves[i].GetString(format);
    texts.emplace_back(t.c_str(), static_cast<size_t>(t.length()));
    longest = std::max(longest, texts.back().size());
  }
  std::string text;
  // One byte holds the count: 3 curves give "3", 10 give ":", the character after "9".
  text += static_cast<char>(48 + n);
  text += ' ';
  // Curves of equal text length give the same bytes as ever; shorter texts
  // are padded so that the reader's equal cuts fall between the curves.
  for (std::string& t : texts) text += t + std::string(longest - t.size(), ' ');
  return ZtString(text.data(), static_cast<long>(text.size()), false);
}

void ZtVectorLinearization::SetString(const ZtString& text) {
  if (text.length() == 0) {
    SetDim(0);
    return;
  }
  const int n = static_cast<signed char>(text[0]) - 48;
  if (n <= 0) ZT_THROW(ZtErr::ArgErr);
  const long body = text.length() - 2;
  // A lone count character gives body -1 and is refused here. With n = 2 and 10 body characters, L
  // is 5 and the pieces start at 2 and 7.
  if (body < 0 || body % n != 0) ZT_THROW(ZtErr::FormatErr);
  const long L = body / n;
  // Parsed into a local array, so that a curve text that throws halfway leaves mCurves untouched.
  ZtArray<ZtCurveLinearization> curves(n);
  for (int k = 0; k < n; ++k) curves[k].SetString(text.substr(2 + k * L, L));
  mCurves = curves;
}

void ZtVectorLinearization::ApplyLinearization(ZtVectorLinearization& other) {
  // other must have at least GetDim() curves; extra ones are ignored.
  for (int i = 0; i < GetDim(); ++i) mCurves[i].ApplyLinearization(other.GetCurve(i), 0);
}
