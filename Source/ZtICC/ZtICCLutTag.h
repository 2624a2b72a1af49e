#ifndef ZTICC_ZTICCLUTTAG_H
#define ZTICC_ZTICCLUTTAG_H

#include <cstdint>

#include "ZtICC/ZtICCTag.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

class ZtICCProfileBasic;
class ZtICCLutLinTrafo;
class ZtICCLutLutTrafo;
class ZtICCLutMatrixTrafo;
class ZtMatrix;
class ZtMatrixData;
class ZtProgress;

// The version 2 lookup-table tags lut8 ('mft1') and lut16 ('mft2'): a 3 x 3
// matrix, one input table per input channel, a colour lookup table (CLUT)
// with g points along every input, one output table per output channel.
//
// Data block (the element without its 8-byte header):
//   0 inputs i, 1 outputs o, 2 grid points g, 3 reserved, 4..39 the matrix
//   (nine s15Fixed16 numbers, row by row); lut16 only: 40 input entries n,
//   42 output entries m; then the input tables (channel after channel), the
//   CLUT (node after node, the last input varying fastest, o values each)
//   and the output tables. lut8 entries are bytes and its tables hold 256
//   entries; lut16 entries are 16-bit words.
//
// Outside the tag, entries are normalised numbers 0..1. The writers apply
// two colour-type rules from the (source, destination) pair they are given:
// a 'GRAY' source fills input table 0 with 1 - x and a 'GRAY' destination
// stores 1 - value in output table 0; when the types differ, a 'Lab ' side
// stores L* (lut16) or a*, b* (lut8) with the v2 Lab scaling 257/256.
//
// A block read from a file is checked against its counts before anything
// reads it: a block shorter than its counts say, a grid below 2, channel
// counts outside 1..15 or lut16 tables of no entries raise
// "ZtInvalidICCTag"; the profile reader refuses a profile holding such a
// table. The verdict is kept until
// the block or its counts change.
class ZtICCLutTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtICCLutTag, ZtICCTag)

 public:
  // Offset 0, size 8, no data, big-endian.
  ZtICCLutTag(icTagTypeSignature type, icTagSignature signature);
  ~ZtICCLutTag() override;

  // A new zeroed lut16 (lut8) block in host order with its counts set.
  // Channels outside 1..15, a grid outside 2..255, entries outside 2..65535
  // or a size beyond 32 bits raise "ZtArgErr" and leave the tag unchanged.
  void NewLut16Data(int inChannels, int outChannels, int inputEntries, int outputEntries, int gridPoints);
  void NewLut8Data(int inChannels, int outChannels, int gridPoints);

  // Identity tables, an identity-like CLUT (node k holds the coordinates of
  // its first min(i, o) inputs) and the unit matrix.
  void InitLut(unsigned long srcType, unsigned long dstType);
  // The tables sampled from the transform at k / (N - 1), identity without
  // one (a one-entry table takes the sample at 1: the gamma 1).
  void FillInLut(ZtTrafo* trafo, unsigned long srcType, unsigned long dstType);
  void FillOutLut(ZtTrafo* trafo, unsigned long srcType, unsigned long dstType);
  // Every CLUT node from the transform, in node order; progress (may be
  // null) hears at most every 200 ms and 1.0 at the end. "ZtInvalidTrafo"
  // without a transform.
  void FillLutLut(ZtTrafo* trafo, ZtProgress* progress);
  // "ZtDimMismatch" unless 3 x 3.
  void FillMatrix(const ZtMatrixData& matrix);

  // 0 for another type or without data (the lut8 table lengths are 256
  // even then); fields beyond the block read as 0.
  int GetInDim() const;
  int GetOutDim() const;
  int GetGridSize() const;
  int GetInLutLen() const;
  int GetOutLutLen() const;
  // 0 without a profile; 'A2B0' to 'A2B2' run from the data colour space
  // to the PCS, every other signature the other way.
  unsigned long GetSrcType(const ZtICCProfileBasic* profile) const;
  unsigned long GetDstType(const ZtICCProfileBasic* profile) const;

  // The o values of a CLUT node (colour-type code 3), an empty vector for
  // another type; a node outside 0 .. g^i - 1 raises "ZtIndexError".
  ZtVector GetLutVector(long node);
  void SetLutVector(long node, const ZtVector& v);
  // Value c to the entry of table c, with the Lab rule of the types.
  void SetInVector(int entry, const ZtVector& v, unsigned long srcType, unsigned long dstType);
  void SetOutVector(int entry, const ZtVector& v, unsigned long srcType, unsigned long dstType);

  // "ZtPtrInvalid" without data, "ZtInvalidICCTag" for a block its counts
  // do not fit (or a tag of another type).
  void CheckData();

  // The normalised entries of one input or output table (for the curve
  // transforms); the 3 x 3 matrix.
  ZtVector GetInTable(int channel);
  ZtVector GetOutTable(int channel);
  ZtMatrix GetMatrix();

  // Raw entries: the bytes of a lut8, the words of a lut16 ("ZtInvalidICCTag"
  // for the other type, "ZtPtrInvalid" without data).
  void GetInBytes(int entry, unsigned char* dst);
  void GetOutBytes(int entry, unsigned char* dst);
  void GetLutBytes(int node, unsigned char* dst);
  void GetInWords(int entry, unsigned short* dst);
  void GetOutWords(int entry, unsigned short* dst);
  void GetLutWords(int node, unsigned short* dst);

  // The transforms over the tag's stages, each a new object the caller owns;
  // null for identity tables and the unit matrix. "ZtInvalidICCTag" on a tag
  // of another type.
  ZtICCLutLinTrafo* GetLutInputTrafo(unsigned long colourType);
  ZtICCLutLutTrafo* GetLutLutTrafo(int method);
  ZtICCLutMatrixTrafo* GetLutMatrixTrafo();
  ZtICCLutLinTrafo* GetLutOutputTrafo(unsigned long colourType);

  void SwapData() override;
  void Dump(ZtXStream& stream) override;
  ZtString GetInfo() override;

 private:
  // Where the parts of a consistent block lie.
  struct Layout {
    bool lut16 = false;
    int inputs = 0;
    int outputs = 0;
    int grid = 0;
    long inEntries = 0;
    long outEntries = 0;
    int64_t nodes = 0;
    unsigned long inTables = 0;  // byte offsets
    unsigned long clut = 0;
    unsigned long outTables = 0;
  };
  // What the kept verdict was reached for.
  struct CheckKey {
    const void* data = nullptr;
    unsigned long length = 0;
    icTagTypeSignature type = 0;
    uint32_t counts = 0;   // bytes 0..2
    uint32_t entries = 0;  // the lut16 entry counts
  };

  bool IsLutType() const;
  bool IsLut16() const;
  // The block in host order, checked against its counts: "ZtPtrInvalid"
  // without data, "ZtInvalidICCTag" when inconsistent.
  // The layout is the tag's own until the next call.
  const Layout& CheckedBlock(unsigned char*& data);
  static bool CalcLayout(bool lut16, const unsigned char* data, unsigned long length, Layout& layout);
  // The value at entry k of the n entries of table c (or node values).
  double ReadEntry(const unsigned char* data, const Layout& layout, unsigned long offset) const;
  void WriteEntry(unsigned char* data, const Layout& layout, unsigned long offset, double v, double divisor);
  void CheckEntry(int entry, long count) const;
  // Where entry k of input (or output) table c lies.
  static unsigned long TableOffset(const Layout& layout, bool input, int channel, long entry);
  // The entry of every input (output) table, with the Lab rule or not.
  void SetEntries(bool input, int entry, const ZtVector& v, bool lab);
  ZtVector Table(bool input, int channel);
  // Raw entries of every table, or a node's values, for a tag of the type.
  template <class T>
  void CopyEntries(icTagTypeSignature type, bool input, int entry, T* dst);
  template <class T>
  void CopyNode(icTagTypeSignature type, int node, T* dst);
  unsigned long CheckedNodeOffset(const Layout& layout, long node) const;

  CheckKey mCheckedFor;
  Layout mCheckedLayout;
  bool mCheckedConsistent = false;
};

// The transform InitLut fills the CLUT from: the input resized to the
// output dimension (the first values kept, new ones 0).
class ZtDefaultLutTrafo : public ZtTrafo {
 public:
  ZtDefaultLutTrafo(int srcDim, int dstDim) : mSrcDim(srcDim), mDstDim(dstDim) {}

  int GetSrcDim() const override { return mSrcDim; }
  int GetDstDim(int /*srcDim*/) const override { return mDstDim; }
  ZtVector Transform(const ZtVector& v) override;

 private:
  int mSrcDim;
  int mDstDim;
};

#endif
