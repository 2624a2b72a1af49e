#ifndef ZTICC_ZTICC4LUTTAG_H
#define ZTICC_ZTICC4LUTTAG_H

#include <cstdint>

#include "ZtCore/ZtArray.h"
#include "ZtICC/ZtICCTag.h"

class ZtCLUT;
class ZtICC4LutLutTrafo;
class ZtICC4LutMatrixTrafo;
class ZtICCLinTrafo;
class ZtTrafoList;
class ZtVector;

// The version 4 lookup-table tags 'mAB ' (device to PCS) and 'mBA ' (PCS to
// device). The body (the element after its 8-byte header) starts with the
// input and output channel counts, two reserved bytes and the offsets, from
// the start of the element, of the B curves, the matrix, the M curves, the
// CLUT and the A curves (0 when absent); the elements follow.
//
// Curve sets hold complete 'curv' or 'para' elements, each padded to four
// bytes, and always stay big-endian. The matrix is twelve s15Fixed16
// numbers (3 x 3 row by row, then the offsets). The CLUT has 16 grid-count
// bytes, a precision byte (1 or 2), 3 reserved bytes and the entries, the
// last input varying fastest.
//
// The byte order recorded for the data covers the offsets, the matrix and
// the 16-bit CLUT entries; every accessor brings the data to host order
// first. Before anything is read or swapped, every offset, every embedded
// curve and the CLUT's extent are checked against the data: a body that
// fails raises "ZtInvalidICCTag" and stays as it is.
//
// Element numbers ("which"): 0 A curves, 1 B curves, 2 M curves, 3 matrix,
// 4 CLUT; any other number selects nothing.
class ZtICC4LutTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtICC4LutTag, ZtICCTag)

 public:
  enum Element { kACurves = 0, kBCurves = 1, kMCurves = 2, kMatrix = 3, kCLUT = 4 };

  ZtICC4LutTag(icTagTypeSignature type, icTagSignature signature);
  ~ZtICC4LutTag() override;

  bool IsA2B() const;
  bool HasACurves() { return GetElementOffset(kACurves) != 0; }
  bool HasBCurves() { return GetElementOffset(kBCurves) != 0; }
  bool HasMCurves() { return GetElementOffset(kMCurves) != 0; }
  bool HasMatrix() { return GetElementOffset(kMatrix) != 0; }
  bool HasCLUT() { return GetElementOffset(kCLUT) != 0; }

  // Channel counts from the body header (0 without data).
  int GetInputChannels() const;
  int GetOutputChannels() const;

  // The stored offset (0 when absent, for an unknown number or without data).
  unsigned long GetElementOffset(int which);
  // The element's address inside the body, null when absent.
  unsigned char* GetDataPtr(int which);
  // 'mAB ': A curves have the input count, B and M the output count;
  // 'mBA ': the other way round; 0 for any other number.
  int CountCurves(int which) const;

  // New curve tags the caller releases; empty for an absent set.
  ZtArray<ZtICCTag*> GetCurves(int which);
  ZtArray<ZtICCTag*> GetACurves() { return GetCurves(kACurves); }
  ZtArray<ZtICCTag*> GetBCurves() { return GetCurves(kBCurves); }
  ZtArray<ZtICCTag*> GetMCurves() { return GetCurves(kMCurves); }
  // count embedded curves from data, which holds length bytes, into curves
  // (new tags the caller releases). A 'para' of a function type above 4
  // raises "ZtArgErr", a curve running past length "ZtInvalidICCTag"; the
  // curves read before it are released and curves is left empty.
  static void ReadCurveTags(const unsigned char* data, unsigned long length, int count,
                            ZtArray<ZtICCTag*>& curves);

  // New curve transforms, null for an absent set.
  ZtICCLinTrafo* GetCurveTrafo(int which);
  ZtICCLinTrafo* GetACurveTrafo() { return GetCurveTrafo(kACurves); }
  ZtICCLinTrafo* GetBCurveTrafo() { return GetCurveTrafo(kBCurves); }
  ZtICCLinTrafo* GetMCurveTrafo() { return GetCurveTrafo(kMCurves); }

  // The twelve fixed-point numbers (1 = 65536); the identity without matrix.
  ZtArray<long> GetMatrix();
  ZtICC4LutMatrixTrafo* GetMatrixTrafo();

  // The table referred to in place (valid while the data is neither
  // replaced nor converted); empty without a CLUT.
  ZtCLUT GetCLUT();
  ZtICC4LutLutTrafo* GetLutTrafo(int method);
  // Grid points of an input of the CLUT (0 without one or beyond the inputs).
  int GetGridPoints(int input);
  // Node n scaled to 0..1 (bytes / 255, words / 65535); "ZtIndexError"
  // outside the table, "ZtInvalidICCTag" without a CLUT.
  ZtVector GetLutVector(int64_t node);

  // The element transforms in processing order, adopted by the list.
  void AddTrafos(ZtTrafoList* list, int method);

  // A new body in host order. A null pointer leaves the element out; a
  // non-null curve array makes it present even when empty. Fewer than twelve
  // matrix numbers: "ZtIndexError"; a curve whose written form is not its
  // size: "ZtUnexpectedErr"; counts outside 0..255, a CLUT of other than
  // 1 or 2 bytes per value, more than 16 inputs or more than 255 grid points
  // along one: "ZtArgErr". The tag is unchanged after an error.
  void Set(int inputs, int outputs, const ZtArray<ZtICCTag*>* aCurves, const ZtArray<ZtICCTag*>* bCurves,
           const ZtArray<ZtICCTag*>* mCurves, const ZtArray<long>* matrix, const ZtCLUT* clut);

  void SwapData() override;
  void Dump(ZtXStream& stream) override;

 private:
  struct Layout {
    int inputs = 0;
    int outputs = 0;
    unsigned long offsets[5] = {};  // by element number
    int precision = 0;
    int grid[16] = {};
    int64_t nodes = 0;
  };
  // What the kept verdict was reached for.
  struct CheckKey {
    const void* data = nullptr;
    unsigned long length = 0;
    eEndian order = kBigEndian;
    unsigned char header[24] = {};
  };

  // The data in host order, checked; "ZtPtrInvalid" without data.
  unsigned char* HostData(const Layout*& layout);
  // The layout of the data as it is held; "ZtInvalidICCTag" when it does
  // not fit.
  const Layout& CheckedLayout();
  static void CheckBody(const unsigned char* body, unsigned long length, eEndian order, Layout& layout);

  CheckKey mCheckedFor;
  Layout mCheckedLayout;
};

#endif
