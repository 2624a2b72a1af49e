#ifndef ZTMATH_ZTVECTOR_H
#define ZTMATH_ZTVECTOR_H

#include "ZtMath/ZtDoubleBuffer.h"

class ZtMatrixData;
class ZtStream;
class ZtString;

// The abstract vector: what transforms accept as vector-like data.
class ZtVectorData {
 public:
  virtual ~ZtVectorData() = default;
  virtual ZtVectorData& operator=(const ZtVectorData& other) = 0;
  virtual int GetDim() const = 0;
  virtual void SetDim(int dim) = 0;
  virtual double& operator()(int i) = 0;
  virtual double operator()(int i) const = 0;
  virtual unsigned long GetType() const = 0;
  virtual void SetType(unsigned long type) = 0;
  // The next count arguments, each a double, become values 0 to count - 1.
  virtual void SetValues(int count, ...) = 0;

 protected:
  ZtVectorData() = default;
  ZtVectorData(const ZtVectorData&) = default;
};

// A vector of doubles carrying a colour-space type code. Up to four values
// live inside the object (colours never touch the heap); longer vectors keep
// their values in a pooled block shared between copies until one of them
// writes. New vectors are not initialised unless values are given.
//
// Index ranges are first and last, both included; a first below 0 means 0 and
// a last below 0 means the last element.
class ZtVector : public ZtVectorData {
 public:
  ZtVector() = default;
  // dim > 4 takes a block from the pool; given values are copied (dim values).
  // Colours (up to four values) are built inline: they are made in great numbers.
  explicit ZtVector(int dim, unsigned long type = 0, const double* values = nullptr) : mType(type) {
    // A dimension of 0 or below stores no values and is kept as it is (the
    // curves code their kind in it).
    if (dim <= 4) {
      mDim = dim;
      if (values) CopyInline(values, dim);
    } else {
      InitBlock(dim, values);
    }
  }
  // The first min(dim, 6) values from the arguments; values from index 6 on are 0.
  ZtVector(int dim, unsigned long type, double x0, double x1 = 0, double x2 = 0, double x3 = 0, double x4 = 0,
           double x5 = 0)
      : mType(type) {
    if (dim <= 4) {
      // Inline values beyond the dimension are never read.
      mDim = dim;
      mInline[0] = x0;
      mInline[1] = x1;
      mInline[2] = x2;
      mInline[3] = x3;
    } else {
      const double given[6] = {x0, x1, x2, x3, x4, x5};
      InitBlockFromArguments(dim, given);
    }
  }
  ZtVector(const ZtVector& other)
      : ZtVectorData(), mStorage(other.mStorage), mType(other.mType), mDim(other.mDim) {
    if (mStorage) ++mStorage->mRefCount;
    CopyInline(other.mInline, other.mDim);
  }
  ZtVector(ZtVector&& other) noexcept
      : ZtVectorData(), mStorage(other.mStorage), mType(other.mType), mDim(other.mDim) {
    CopyInline(other.mInline, other.mDim);
    other.mStorage = nullptr;
    other.mDim = 0;
  }
  explicit ZtVector(const ZtVectorData& other);
  // The vector of a one-column matrix; another width throws "ZtIndexError".
  explicit ZtVector(const ZtMatrixData& m);
  ~ZtVector() override {
    if (mStorage) Release();
  }

  // Colours (no blocks on either side) are assigned inline.
  ZtVector& operator=(const ZtVector& other) {
    if (mStorage || other.mStorage) return AssignGeneral(other);
    TakeInline(other);
    return *this;
  }
  ZtVector& operator=(ZtVector&& other) noexcept {
    if (mStorage || other.mStorage) return MoveGeneral(other);
    TakeInline(other);
    return *this;
  }
  ZtVector& operator=(const ZtVectorData& other) override;

  // Frees every block the pool holds.
  static void ClearCache();

  // --- Dimension and type ---------------------------------------------------
  int GetDim() const final { return mDim; }
  // Keeps the first min(old, n) values and zeroes the added ones; a
  // dimension of 0 or below stores no values.
  void SetDim(int n) override;
  unsigned long GetType() const final { return mType; }
  void SetType(unsigned long type) override { mType = type; }
  void SetDimType(int n, unsigned long type);

  // --- Element access -------------------------------------------------------
  // Tested access; the writable forms unshare the block first. The common
  // cases (an index in range of a colour, or of a block this vector alone
  // holds) are answered inline: colours are read in every inner loop.
  // (An index below the dimension of a colour is below 4; the test says so
  // again for the compiler's bounds checks of constant indices.)
  double operator[](int i) const {
    if (i >= 0 && i < mDim) {
      if (mStorage) return mStorage->Values()[i];
      if (mDim <= 4 && i < 4) return mInline[i];
    }
    return CheckedAt(i);
  }
  double& operator[](int i) {
    if (i >= 0 && i < mDim) {
      if (!mStorage) {
        if (mDim <= 4 && i < 4) return mInline[i];
      } else if (mStorage->mRefCount == 1) {
        return mStorage->Values()[i];
      }
    }
    return WritableAt(i);
  }
  double operator()(int i) const final { return (*this)[i]; }
  double& operator()(int i) final { return (*this)[i]; }
  // Untested access for inner loops; writing through it changes every vector
  // that shares the block, so a writer calls Clone() first.
  double& Value(int i) { return Data()[i]; }
  double Value(int i) const { return Data()[i]; }
  // Unshares the block if it is shared.
  void Clone();
  const double* Buffer() const { return Data(); }
  virtual void SetData(int count, const double* values);
  virtual void GetData(double* out) const;
  void SetValues(int count, ...) override;

  // --- Ranges ---------------------------------------------------------------
  double Sum(int first = -1, int last = -1) const {
    // A whole colour is summed inline, in index order like every range.
    if (first < 0 && last < 0 && !mStorage && mDim <= 4) {
      double sum = 0;
      for (int i = 0; i < mDim; ++i) sum += mInline[i];
      return sum;
    }
    return SumRange(first, last);
  }
  double AbsSum(int first = -1, int last = -1) const;
  double LengthSqr(int first = -1, int last = -1) const;
  double Length(int first = -1, int last = -1) const;
  double Average(int first = -1, int last = -1) const;
  double Max(int first = -1, int last = -1) const;
  double Min(int first = -1, int last = -1) const;
  // The value, sign kept, of largest (smallest) magnitude; the first on ties.
  double AbsMax(int first = -1, int last = -1) const;
  double AbsMin(int first = -1, int last = -1) const;
  void Fill(double x, int first = -1, int last = -1);
  void Limit(double lo, double hi, int first = -1, int last = -1);
  // Each value clamped between lo[i] and hi[i], whichever of them is larger.
  void Limit(const ZtVector& lo, const ZtVector& hi, int first = -1, int last = -1);

  // --- Whole-vector measures ------------------------------------------------
  double DistanceSqr(const ZtVector& w) const;
  double Distance(const ZtVector& w) const;
  double DistanceMax(const ZtVector& w) const;
  // p = 0: largest magnitude; 1: sum of magnitudes; 2: Euclidean; else the p-norm.
  double Norm(double p) const;
  // Bit i set when value i < 0, for i below 32.
  int Sector() const;

  // --- Arithmetic -----------------------------------------------------------
  ZtVector& operator+=(const ZtVector& w);
  ZtVector& operator-=(const ZtVector& w);
  ZtVector& operator+=(double x);
  ZtVector& operator-=(double x);
  ZtVector& operator*=(double x);
  ZtVector& operator/=(double x);
  ZtVector operator+() const { return *this; }
  ZtVector operator-() const;
  ZtVector Pow(double x) const;

  // --- Other operations -----------------------------------------------------
  ZtVector Append(const ZtVector& w) const;
  // count values from index first on; count -1 means up to the end.
  ZtVector SubVector(int first, int count) const;
  // The values as samples at equal steps over the positions 0 to 1.
  double InterpolateValue(double pos) const;
  // The inverse of InterpolateValue for monotone samples: a position 0 to 1.
  double InterpolateIndex(double value) const;
  ZtVector Resample(int n) const;

  // --- Scaled integer forms ---------------------------------------------------
  virtual void Copy2V16(unsigned short* out, const ZtVector& min, const ZtVector& max) const;
  virtual void SetV16(const unsigned short* in, const ZtVector& min, const ZtVector& max);
  virtual void Copy2V8(unsigned char* out, const ZtVector& min, const ZtVector& max) const;
  virtual void SetV8(const unsigned char* in, const ZtVector& min, const ZtVector& max);

  // --- Text forms -----------------------------------------------------------
  // Each value printed with format (default "%f "), separator between values,
  // trailing white space removed.
  virtual ZtString GetString(const char* format = nullptr, const char* separator = nullptr) const;
  // Numbers read one after another from the start of the text.
  virtual void SetString(const ZtString& text);
  // The text block: "DIM", "TYPE", "BEGIN_DATA", the values, "END_DATA".
  virtual void Read(ZtStream& stream);
  virtual void Write(ZtStream& stream, const char* format = nullptr) const;

 private:
  friend ZtVector operator+(const ZtVector& a, const ZtVector& b);
  friend ZtVector operator-(const ZtVector& a, const ZtVector& b);
  friend ZtVector operator*(const ZtVector& a, double x);
  friend ZtVector operator/(const ZtVector& a, double x);
  friend double operator*(const ZtVector& a, const ZtVector& b);
  friend ZtVector MulElems(const ZtVector& a, const ZtVector& b);
  friend ZtVector DivElems(const ZtVector& a, const ZtVector& b);

  // The checked paths of operator[] behind the inline cases: they raise the
  // index and storage errors, and unshare a shared block for writing.
  double CheckedAt(int i) const;
  double& WritableAt(int i);
  double SumRange(int first, int last) const;

  double* Data() { return mStorage ? mStorage->Values() : mInline; }
  const double* Data() const { return mStorage ? mStorage->Values() : mInline; }
  // The values for writing: the block made private first.
  double* WritableData();
  void CheckStorage() const;
  void CheckIndex(int i) const;
  void Release();
  // Up to four values into the object; spelt out, as a loop would become a
  // library copy call, which costs more than the copy.
  void CopyInline(const double* values, int count) {
    if (count > 0) mInline[0] = values[0];
    if (count > 1) mInline[1] = values[1];
    if (count > 2) mInline[2] = values[2];
    if (count > 3) mInline[3] = values[3];
  }
  // Type, dimension and inline values of other (neither holds a block).
  void TakeInline(const ZtVector& other) {
    mType = other.mType;
    mDim = other.mDim;
    CopyInline(other.mInline, other.mDim);
  }
  ZtVector& AssignGeneral(const ZtVector& other);
  ZtVector& MoveGeneral(ZtVector& other) noexcept;
  // The constructor's path for dimensions above 4 (and below 0).
  void InitBlock(int dim, const double* values);
  // The same for the constructor from up to six values: the rest are 0.
  void InitBlockFromArguments(int dim, const double given[6]);

  // Colours (up to four values) are combined in the object, inline; both
  // operands hold their values inline exactly when the dimensions are equal
  // and at most 4. Every inline value is initialised, so all four slots are
  // combined, which the compiler turns into a few vector instructions; the
  // slots beyond the dimension are never read. Other vectors take the
  // general paths below.
  bool BothInline(const ZtVector& b) const { return mDim <= 4 && mDim == b.mDim; }
  static ZtVector AddGeneral(const ZtVector& a, const ZtVector& b);
  static ZtVector SubtractGeneral(const ZtVector& a, const ZtVector& b);
  static ZtVector ScaleGeneral(const ZtVector& a, double x);
  static double DotGeneral(const ZtVector& a, const ZtVector& b);
  // A vector of dim values of the given type, values not initialised.
  static ZtVector Uninitialised(int dim, unsigned long type);
  // Applies the defaults of a range (first below 0: 0; last below 0: the
  // last element); a last at or beyond the dimension throws "ZtIndexError".
  void ResolveRange(int& first, int& last) const;
  // ResolveRange, and an empty range (first beyond last) throws "ZtIndexError".
  void ResolveNonEmptyRange(int& first, int& last) const;

  ZtDoubleBuffer* mStorage = nullptr;
  unsigned long mType = 0;
  int mDim = 0;
  double mInline[4] = {0, 0, 0, 0};
};

inline ZtVector operator+(const ZtVector& a, const ZtVector& b) {
  if (!a.BothInline(b)) return ZtVector::AddGeneral(a, b);
  ZtVector r(a.mDim, a.mType);
  for (int i = 0; i < 4; ++i) r.mInline[i] = a.mInline[i] + b.mInline[i];
  return r;
}

inline ZtVector operator-(const ZtVector& a, const ZtVector& b) {
  if (!a.BothInline(b)) return ZtVector::SubtractGeneral(a, b);
  ZtVector r(a.mDim, a.mType);
  for (int i = 0; i < 4; ++i) r.mInline[i] = a.mInline[i] - b.mInline[i];
  return r;
}

inline ZtVector operator*(const ZtVector& a, double x) {
  if (!a.BothInline(a)) return ZtVector::ScaleGeneral(a, x);
  ZtVector r(a.mDim, a.mType);
  for (int i = 0; i < 4; ++i) r.mInline[i] = a.mInline[i] * x;
  return r;
}

inline ZtVector operator*(double x, const ZtVector& a) {
  return a * x;
}

// Multiplies by the reciprocal 1 / x, formed once.
ZtVector operator/(const ZtVector& a, double x);

// The dot product, summed from 0 in index order.
inline double operator*(const ZtVector& a, const ZtVector& b) {
  if (!a.BothInline(b)) return ZtVector::DotGeneral(a, b);
  double sum = 0;
  for (int i = 0; i < a.mDim; ++i) sum += a.mInline[i] * b.mInline[i];
  return sum;
}

ZtVector MulElems(const ZtVector& a, const ZtVector& b);
ZtVector DivElems(const ZtVector& a, const ZtVector& b);
ZtVector CrossProduct(const ZtVector& a, const ZtVector& b);
// Equal dimensions and exactly equal values; type codes are not compared.
bool operator==(const ZtVector& a, const ZtVector& b);
bool operator!=(const ZtVector& a, const ZtVector& b);

#endif
