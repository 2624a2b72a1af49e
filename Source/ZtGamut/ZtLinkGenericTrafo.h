#ifndef ZTGAMUT_ZTLINKGENERICTRAFO_H
#define ZTGAMUT_ZTLINKGENERICTRAFO_H

#include <cstdint>

#include "ZtGamut/ZtLinkGeneric.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

class ZtFileSpec;
class ZtProgress;
class ZtStream;

// A transform replaced by its sampled link: colours and whole runs of 8- or
// 16-bit pixels convert through the link's integer tables. Per channel a pair
// of bounds maps values to codes and back, one pair for 16-bit codes and one
// for 8-bit codes, on each side (code 0 is the minimum, 65535 or 255 the
// maximum). Dimensions and colour types are those of the 16-bit bounds.
//
// Building sets the transforms being sampled on the object, so one transform
// must not be built from two threads at once; converting only reads it.
class ZtLinkGenericTrafo : public ZtTrafo {
  ZT_DECLARE_CAST(ZtLinkGenericTrafo, ZtTrafo)

 public:
  ZtLinkGenericTrafo() = default;
  ZtLinkGenericTrafo(const ZtLinkGenericTrafo&) = delete;
  ZtLinkGenericTrafo& operator=(const ZtLinkGenericTrafo&) = delete;
  ~ZtLinkGenericTrafo() override;

  int GetSrcDim() const override { return mSrcMin16.GetDim(); }
  int GetDstDim(int) const override { return mDstMin16.GetDim(); }
  unsigned long GetSrcType() const override { return mSrcMin16.GetType(); }
  unsigned long GetDstType(unsigned long) const override { return mDstMin16.GetType(); }

  // One colour through the link in the sample width of the match mode: 8,
  // 816 (8-bit in, 16-bit out) or anything else for 16 bits. A colour of
  // another dimension than the source's: "ZtDimMismatch".
  ZtVector Transform(const ZtVector& v) override;

  // The pixel paths go straight to the link's kernels.
  bool CanMatch8() const override { return true; }
  void Match8(long count, unsigned char* src, unsigned char* dst, int srcExtra, int dstExtra,
              ZtProgress* progress) const override;
  bool CanMatch16() const override { return true; }
  void Match16(long count, unsigned short* src, unsigned short* dst, int srcExtra, int dstExtra,
               ZtProgress* progress) const override;
  virtual void MatchPlanes16(long count, const uint16_t* const* inPlanes, uint16_t* const* outPlanes,
                             const long* inSteps, const long* outSteps, ZtProgress* progress) const;
  virtual void MatchPlanes8(long count, const uint8_t* const* inPlanes, uint8_t* const* outPlanes,
                            const long* inSteps, const long* outSteps, ZtProgress* progress) const;
  virtual void Match8To16(long count, const uint8_t* src, uint16_t* dst, int srcExtra, int dstExtra,
                          ZtProgress* progress) const;
  virtual void MatchPlanes8To16(long count, const uint8_t* const* inPlanes, uint16_t* const* outPlanes,
                                const long* inSteps, const long* outSteps, ZtProgress* progress) const;

  // Builds the link from src, core and dst in a row (any may be null, not
  // all) with explicit 16-bit bounds; the 8-bit bounds become copies. The
  // dimensions and types come from core, else src, else dst. No transform:
  // "ZtArgErr"; a dimension of 0 or bounds of other sizes: "ZtDimMismatch",
  // both before anything changes.
  virtual void Init(ZtTrafo* src, ZtTrafo* core, ZtTrafo* dst, const ZtVector& srcMin, const ZtVector& srcMax,
                    const ZtVector& dstMin, const ZtVector& dstMax, int gridSelector, ZtProgress* progress);
  // Builds the link from one transform, split into input curves, core and
  // output curves, with the bounds of its colour types. Another sampled-link
  // transform is copied instead (its grid resampled onto the new size).
  virtual void Init(ZtTrafo& trafo, int gridSelector, ZtProgress* progress);
  // The colour types' own ranges: 16-bit and 8-bit encodings.
  virtual void InitColorBounds(unsigned long srcType, unsigned long dstType);
  // Sets the link up (unfilled) for the bounds' dimensions.
  virtual void InitLink(int gridSelector);
  // Fills the set-up link; a missing transform leaves its stage out (without
  // core the grid keeps what was put there).
  virtual void BuildLink(ZtTrafo* src, ZtTrafo* core, ZtTrafo* dst);

  // Single grid points by their grid indices (not checked against the grid).
  virtual ZtVector GetLutInValue(const int* indices);
  virtual ZtVector GetLutOutValue(const int* indices);
  virtual void SetLutOutValue(const int* indices, const ZtVector& value);
  // The grid point's source value through trafo (when given) into the grid.
  virtual void CalcLutValue(const int* indices, ZtTrafo* trafo);

  // The transform block: "BEGT", the link block, the four 16-bit bounds as
  // vector text blocks, "EEGT". A failed read leaves the transform as it was
  // and raises "ZtFormatErr" for damaged data; the 8-bit bounds and the
  // match mode are not stored.
  virtual void Read(ZtStream& stream);
  virtual void Write(ZtStream& stream) const;
  virtual void Read(const ZtFileSpec& spec);
  virtual void Write(const ZtFileSpec& spec) const;

  virtual void SetMatchMode(int mode) { mMatchMode = mode; }
  int GetMatchMode() const { return mMatchMode; }

  const ZtLinkGeneric& GetLink() const { return mLink; }
  const ZtVector& GetSrcMin16() const { return mSrcMin16; }
  const ZtVector& GetSrcMax16() const { return mSrcMax16; }
  const ZtVector& GetDstMin16() const { return mDstMin16; }
  const ZtVector& GetDstMax16() const { return mDstMax16; }
  const ZtVector& GetSrcMin8() const { return mSrcMin8; }
  const ZtVector& GetSrcMax8() const { return mSrcMax8; }
  const ZtVector& GetDstMin8() const { return mDstMin8; }
  const ZtVector& GetDstMax8() const { return mDstMax8; }

  // The sampling procedures; their context is the transform being built.
  // 0 on success, 3 for a null pointer, 45 when a transform raised an error
  // (its code and text go to the debug output).
  static unsigned long SrcMatchProc(uint16_t* in, uint16_t* out, void* context);
  static unsigned long SrcMatchProc816(uint8_t* in, uint16_t* out, void* context);
  static unsigned long LutMatchProc(uint16_t* in, uint16_t* out, void* context);
  static unsigned long DstMatchProc(uint16_t* in, uint16_t* out, void* context);
  static unsigned long DstMatchProc168(uint16_t* in, uint8_t* out, void* context);

 private:
  // Sets the transforms being sampled for one build and clears them after.
  void BuildWith(ZtTrafo* src, ZtTrafo* core, ZtTrafo* dst, bool allStages, ZtProgress* progress);

  ZtVector mSrcMin16;
  ZtVector mSrcMax16;
  ZtVector mDstMin16;
  ZtVector mDstMax16;
  ZtVector mSrcMin8;
  ZtVector mSrcMax8;
  ZtVector mDstMin8;
  ZtVector mDstMax8;
  ZtLinkGeneric mLink;
  ZtTrafo* mSrcTrafo = nullptr;
  ZtTrafo* mCoreTrafo = nullptr;
  ZtTrafo* mDstTrafo = nullptr;
  int mMatchMode = 16;
};

#endif
