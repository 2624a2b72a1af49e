/*
 * Supplies the default behaviour of a transform: identity mapping, column by column matrix
 * conversion, properties created on first use, and pixel paths that throw. The matrix and data
 * forms go through the virtual Transform, so a derived class that overrides it changes them as
 * well. Each object owns its property dictionary, which copying duplicates. The reference classes
 * add a counted transform and a vector, and the last one writes its input into the transform it
 * holds.
 */
#include "ZtMath/ZtTrafo.h"

#include "ZtCore/ZtClock.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDictionary.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtMatrix.h"

namespace {

// Progress is reported when more than this many milliseconds have passed.
constexpr unsigned long kProgressIntervalMs = 200;

}  // namespace

ZtTrafo::ZtTrafo() = default;

ZtTrafo::ZtTrafo(const ZtTrafo& other)
    : ZtObject(other), mPropertiesInitialised(other.mPropertiesInitialised) {
  if (other.mProperties) mProperties = new ZtDictionary<int, ZtString>(*other.mProperties);
}

ZtTrafo& ZtTrafo::operator=(const ZtTrafo& other) {
  if (this == &other) return *this;
  // Copied before the old dictionary is deleted, so an allocation that throws leaves this object
  // unchanged.
  ZtDictionary<int, ZtString>* copy =
      other.mProperties ? new ZtDictionary<int, ZtString>(*other.mProperties) : nullptr;
  delete mProperties;
  mProperties = copy;
  mPropertiesInitialised = other.mPropertiesInitialised;
  return *this;
}

ZtTrafo::~ZtTrafo() {
  delete mProperties;
}

void ZtTrafo::Delete() {
  ZtObject::Delete();
}

ZtVector ZtTrafo::Transform(const ZtVector& v) {
  return v;
}

ZtMatrix ZtTrafo::TransformMatrix(const ZtMatrix& m, ZtProgress* progress) {
  const int n = m.Width();
  // With no column to transform, the height stays 0 and the type comes from GetDstType instead of
  // a result.
  if (n < 1) return ZtMatrix(0, 0, GetDstType(m.GetType()));

  unsigned long start = ZtTickCount();
  ZtVector lastInput = m.GetColVector(0);
  ZtVector lastResult = Transform(lastInput);
  // The first result fixes the height and colour type of the whole matrix.
  ZtMatrix result(lastResult.GetDim(), n, lastResult.GetType());
  result.SetColVector(0, lastResult);

  for (int i = 1; i < n; ++i) {
    if (progress) {
      if (ZtTickCountSince(start) > kProgressIntervalMs) {
        // The loop runs only for n of 2 or more, so the divisor is never 0; with n = 5, column 2
        // reports 0.5.
        progress->DoProgress(static_cast<double>(i) / (n - 1));
        start = ZtTickCount();
      }
    }
    ZtVector column = m.GetColVector(i);
    // Only the previous input is remembered: columns A A B A take three transforms. A Transform
    // with side effects is not called for the repeats.
    if (column != lastInput) {
      lastResult = Transform(column);
      lastInput = column;
    }
    result.SetColVector(i, lastResult);
  }
  return result;
}

void ZtTrafo::TransformVectorData(const ZtVectorData& src, ZtVectorData& dst) {
  ZtVector in(src);
  ZtVector out = Transform(in);
  dst = out;
}

void ZtTrafo::TransformMatrixData(const ZtMatrixData& src, ZtMatrixData& dst, ZtProgress* progress) {
  ZtMatrix in(src);
  ZtMatrix out = TransformMatrix(in, progress);
  dst = out;
}

void ZtTrafo::Load(ZtDataBase&) {}

void ZtTrafo::Save(ZtDataBase& db) {
  db.SetString("Type", GetTypeName());
}

ZtString ZtTrafo::GetProperty(int id) {
  if (!mProperties && !mPropertiesInitialised) {
    // Set before the call, so that an InitProperties which itself reads or writes properties does
    // not start again.
    mPropertiesInitialised = true;
    InitProperties();
  }
  if (!mProperties) return ZtString();
  int index = mProperties->GetIndex(id);
  return index < 0 ? ZtString() : (*mProperties)[id];
}

void ZtTrafo::SetProperty(int id, const ZtString& value) {
  if (!mProperties) mProperties = new ZtDictionary<int, ZtString>();
  // Defaults go in before value is stored, so value wins over a default with the same id.
  if (!mPropertiesInitialised) {
    mPropertiesInitialised = true;
    InitProperties();
  }
  (*mProperties)[id] = value;
}

void ZtTrafo::InitProperties() {}

void ZtTrafo::Match8(long, unsigned char*, unsigned char*, int, int, ZtProgress*) const {
  ZT_THROW(ZtErr::UndefProc);
}

void ZtTrafo::Match16(long, unsigned short*, unsigned short*, int, int, ZtProgress*) const {
  ZT_THROW(ZtErr::UndefProc);
}

ZtRefTrafo::ZtRefTrafo(const ZtVector& refVector) : mRefVector(refVector) {}

ZtRefTrafo::ZtRefTrafo(ZtTrafo* trafo, bool adopt) {
  ZtStoreCounted<ZtTrafo>(mRefTrafo, trafo, adopt);
}

ZtRefTrafo::ZtRefTrafo(ZtTrafo* trafo, bool adopt, const ZtVector& refVector) : mRefVector(refVector) {
  ZtStoreCounted<ZtTrafo>(mRefTrafo, trafo, adopt);
}

ZtRefTrafo::~ZtRefTrafo() = default;

void ZtRefTrafo::SetRefTrafo(ZtTrafo* trafo, bool adopt) {
  ZtStoreCounted<ZtTrafo>(mRefTrafo, trafo, adopt);
}

ZtTrafo* ZtRefTrafo::GetRefTrafo() const {
  return static_cast<ZtTrafo*>(mRefTrafo);
}

void ZtRefTrafo::SetRefVector(const ZtVector& v) {
  mRefVector = v;
}

ZtVector ZtRefTrafo::GetRefVector() const {
  return mRefVector;
}

ZtSetRefVectorTrafo::ZtSetRefVectorTrafo(ZtRefTrafo* target, bool adopt) : ZtRefTrafo(target, adopt) {}

ZtSetRefVectorTrafo::~ZtSetRefVectorTrafo() = default;

// Each call replaces the target's vector, so the target has to run before the next input comes.
// Transforming a whole matrix through this object alone leaves the last column there.
ZtVector ZtSetRefVectorTrafo::Transform(const ZtVector& v) {
  ZtTrafo* target = GetRefTrafo();
  // SetRefTrafo accepts any transform, hence the cast; a target of another class gets no vector.
  if (ZtRefTrafo* ref = ZtCastTo<ZtRefTrafo>(target)) ref->SetRefVector(v);
  return v;
}
