#ifndef ZTMATH_ZTMATRIX_H
#define ZTMATH_ZTMATRIX_H

#include "ZtMath/ZtDoubleBuffer.h"
#include "ZtMath/ZtVector.h"

class ZtStream;
class ZtString;

// The abstract matrix: what transforms accept as matrix-like data.
class ZtMatrixData {
 public:
  virtual ~ZtMatrixData() = default;
  virtual ZtMatrixData& operator=(const ZtMatrixData& other) = 0;
  virtual int Height() const = 0;
  virtual int Width() const = 0;
  virtual void SetSize(int rows, int columns) = 0;
  virtual double& operator()(int row, int column) = 0;
  virtual double operator()(int row, int column) const = 0;
  virtual unsigned long GetType() const = 0;
  virtual void SetType(unsigned long type) = 0;

 protected:
  ZtMatrixData() = default;
  ZtMatrixData(const ZtMatrixData&) = default;
};

// A row-major matrix of doubles with a colour-space type code. A set of
// colours is a matrix with one colour per column. The elements live in a
// pooled block shared between copies until one of them writes; new matrices
// are not initialised. Products, transposes and inverses carry type code 0;
// element-wise results carry the type of their first operand.
class ZtMatrix : public ZtMatrixData {
 public:
  ZtMatrix() = default;
  // Negative counts throw "ZtArgErr"; storage only when both are above 0.
  ZtMatrix(int rows, int columns, unsigned long type = 0);
  ZtMatrix(const ZtMatrix& other);
  ZtMatrix(ZtMatrix&& other) noexcept;
  // A one-column matrix holding the vector.
  explicit ZtMatrix(const ZtVectorData& v);
  explicit ZtMatrix(const ZtMatrixData& other);
  ~ZtMatrix() override;

  ZtMatrix& operator=(const ZtMatrix& other);
  ZtMatrix& operator=(ZtMatrix&& other) noexcept;
  ZtMatrix& operator=(const ZtVectorData& v);
  ZtMatrix& operator=(const ZtMatrixData& other) override;

  // Makes the storage private.
  void Clone();
  // Frees every block the pool holds.
  static void ClearCache();

  // --- Size and element access ----------------------------------------------
  int Height() const final { return mHeight; }
  int Width() const final { return mWidth; }
  bool IsSquare() const { return mHeight == mWidth; }
  unsigned long GetType() const final { return mType; }
  void SetType(unsigned long type) override { mType = type; }
  // Keeps the elements inside both sizes, zeroes the others; the same size
  // changes nothing.
  void SetSize(int rows, int columns) override;
  double& operator()(int row, int column) final;
  double operator()(int row, int column) const final;
  // Untested access; the writable form does not make the storage private.
  double& Value(int row, int column) { return mStorage->Values()[static_cast<long>(row) * mWidth + column]; }
  double Value(int row, int column) const {
    return mStorage->Values()[static_cast<long>(row) * mWidth + column];
  }
  // The first element in row-major order; null without storage.
  const double* Buffer() const { return mStorage ? mStorage->Values() : nullptr; }

  ZtVector GetColVector(int column) const;
  ZtVector GetRowVector(int row) const;
  void SetColVector(int column, const ZtVector& v);
  void SetRowVector(int row, const ZtVector& v);
  void RmvColVector(int column);
  void RmvRowVector(int row);
  // SetSize(rows, columns), then rows * columns doubles, row by row.
  void SetValues(int rows, int columns, ...);
  void Fill(double x);
  void Unit();
  void Identity() { Unit(); }
  void Limit(double min, double max);

  // --- Statistics -----------------------------------------------------------
  double Max() const;
  double Min() const;
  double AbsMax() const;
  double AbsMin() const;
  double Sum() const;
  double Average() const;
  // Frobenius norm.
  double Norm() const;

  // --- Predicates (an element or difference passes when |x| <= t) ------------
  bool IsNull(double t) const;
  bool IsDiagonal(double t) const;
  bool IsScalar(double t) const;
  bool IsUnit(double t) const;
  bool IsIdentity(double t) const;
  bool IsSymmetric(double t) const;
  bool IsSkewSymmetric(double t) const;
  bool IsLowerTriangular(double t) const;
  bool IsUpperTriangular(double t) const;

  // --- Member arithmetic ----------------------------------------------------
  ZtMatrix operator-() const;
  ZtMatrix operator+() const { return *this; }
  ZtMatrix& operator*=(const ZtMatrix& b);
  ZtMatrix& operator*=(double s);
  ZtMatrix& operator/=(double s);
  ZtMatrix& operator+=(double s);
  ZtMatrix& operator-=(double s);
  ZtMatrix& operator+=(const ZtMatrix& b);
  ZtMatrix& operator-=(const ZtMatrix& b);
  // A *= the inverse of b.
  ZtMatrix& operator/=(const ZtMatrix& b);

  // --- Linear algebra -------------------------------------------------------
  // One partial-pivoting step on column: -1 (no pivot), 0 (no swap) or the
  // index of the row swapped into place.
  int Pivot(int column);
  double Det() const;
  bool IsSingular(double t) const;
  double Cofact(int row, int column) const;
  ZtMatrix Adj() const;
  // The inverse; a non-square or singular matrix throws when throwOnError,
  // else gives the empty matrix.
  ZtMatrix Inv(bool throwOnError) const;
  double Cond() const;
  // Singular value decomposition worker for height >= width.
  void svdcmp(ZtMatrix& U, ZtMatrix& W, ZtMatrix& V) const;
  // A = U * W * V^T for any A; W is diagonal, its values unsorted.
  void SVD(ZtMatrix& U, ZtMatrix& W, ZtMatrix& V) const;
  // Moore-Penrose pseudo-inverse; singular values up to t times the largest
  // are dropped.
  ZtMatrix PseudoInv(double t) const;

  // --- Text forms -----------------------------------------------------------
  // flags: 1 leaves out the header, 2 ends the header and each row with "\n".
  virtual ZtString GetString(const char* format = nullptr, int flags = 0) const;
  virtual void SetString(const ZtString& text, int flags = 0);
  // The text block: "Width", "Height", "BEGIN_DATA", the rows, "END_DATA".
  void Read(ZtStream& stream);
  void Write(ZtStream& stream, const char* format = nullptr) const;

 private:
  friend ZtMatrix operator*(const ZtMatrix& a, const ZtMatrix& b);
  friend ZtVector operator*(const ZtMatrix& m, const ZtVector& v);

  // m * v for every size.
  static ZtVector TimesVector(const ZtMatrix& m, const ZtVector& v);

  void Release();
  void CheckStorage() const;
  double* WritableData();
  bool HasElements() const { return mHeight > 0 && mWidth > 0; }
  long Count() const { return static_cast<long>(mHeight) * mWidth; }
  double Elem(int row, int column) const { return Value(row, column); }

  ZtDoubleBuffer* mStorage = nullptr;
  unsigned long mType = 0;
  int mHeight = 0;
  int mWidth = 0;
};

bool operator==(const ZtMatrix& a, const ZtMatrix& b);
bool operator!=(const ZtMatrix& a, const ZtMatrix& b);
ZtMatrix operator+(const ZtMatrix& a, const ZtMatrix& b);
ZtMatrix operator-(const ZtMatrix& a, const ZtMatrix& b);
ZtMatrix operator*(const ZtMatrix& a, const ZtMatrix& b);
ZtMatrix operator*(const ZtMatrix& m, double s);
ZtMatrix operator*(double s, const ZtMatrix& m);
// m times the reciprocal 1 / s, formed once.
ZtMatrix operator/(const ZtMatrix& m, double s);
// s * v added to every column (row r gets s * v[r]).
ZtMatrix AddColVector(const ZtMatrix& m, double s, const ZtVector& v);
// s * v added to every row (column c gets s * v[c]).
ZtMatrix AddRowVector(const ZtMatrix& m, double s, const ZtVector& v);
// A 3 x 3 matrix applied to a colour is the commonest product of all: it is
// formed inline, summed from 0 in column order like every other product.
inline ZtVector operator*(const ZtMatrix& m, const ZtVector& v) {
  const double* a = m.Buffer();
  if (m.Height() != 3 || m.Width() != 3 || v.GetDim() != 3 || !a) return ZtMatrix::TimesVector(m, v);
  const double* x = v.Buffer();
  return ZtVector(3, m.GetType(), 0.0 + a[0] * x[0] + a[1] * x[1] + a[2] * x[2],
                  0.0 + a[3] * x[0] + a[4] * x[1] + a[5] * x[2],
                  0.0 + a[6] * x[0] + a[7] * x[1] + a[8] * x[2]);
}
// The transpose.
ZtMatrix operator~(const ZtMatrix& m);
// The inverse (Inv(true)).
ZtMatrix operator!(const ZtMatrix& m);
// a times the inverse of b.
ZtMatrix operator/(const ZtMatrix& a, const ZtMatrix& b);
// The inverse of m times s.
ZtMatrix operator/(double s, const ZtMatrix& m);

#endif
