/*
 * Wraps a sampled link as a colour transform. Building passes static procedures to mLink.Build
 * with this object as context; they turn table codes into colours by the 16-bit or 8-bit bounds,
 * run the source, core or destination transform, and turn the result back into codes. Matching
 * afterwards uses the tables alone, and only Transform needs the bounds again, to encode its
 * colour and decode the result. The bounds and the set-up of mLink must therefore come before a
 * build. A stream block stores the link together with its 16-bit bounds between two tags.
 */
#include "ZtGamut/ZtLinkGenericTrafo.h"

#include <algorithm>
#include <cstring>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtLink.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtStream.h"
#include "ZtMath/ZtTrafoList.h"

namespace {

// The tags of the transform block: four letters and four zero bytes.
constexpr char kStartTag[8] = {'B', 'E', 'G', 'T', 0, 0, 0, 0};
constexpr char kEndTag[8] = {'E', 'E', 'G', 'T', 0, 0, 0, 0};

// The error a procedure answers when a transform failed while sampled.
constexpr unsigned long kSamplingFailed = 45;

// Room for one pixel of either side of a link.
constexpr int kPixelCodes = ZtLinkGeneric::kMaxDstDim + ZtLinkGeneric::kMaxSrcDim;

// Demands the full eight bytes, zeros included. The count is tested first, so a short read never
// compares bytes that were not filled.
void ReadTag(ZtStream& stream, const char (&tag)[8]) {
  char bytes[8];
  unsigned long got = 0;
  stream.Read(bytes, sizeof bytes, &got);
  if (got != sizeof bytes || std::memcmp(bytes, tag, sizeof bytes) != 0)
    ZT_THROW_DETAIL(ZtErr::FormatErr, "no transform block tag");
}

// A bounds vector of the block; anything wrong with its text is damaged data.
ZtVector ReadBounds(ZtStream& stream, int dim) {
  ZtVector v;
  try {
    v.Read(stream);
  } catch (const ZtError& error) {
    // A format error passes on unchanged; other ZtErrors become format errors that keep their
    // text, so a caller sees one code for a bad block.
    if (error.GetErr() == ZtErr::FormatErr) throw;
    ZT_THROW_DETAIL(ZtErr::FormatErr, error.what());
  }
  // The kernels size a pixel by the link: bounds of another size would make
  // a colour overrun it.
  if (v.GetDim() != dim) ZT_THROW_DETAIL(ZtErr::FormatErr, "bounds do not fit the link");
  return v;
}

// The cast is valid only because BuildWith hands over a pointer of exactly this class as context;
// a pointer to another type would not convert back through void*.
ZtLinkGenericTrafo* Builder(void* context) {
  return static_cast<ZtLinkGenericTrafo*>(context);
}

// The link gets only the code 45, so the real error number and its text survive just in this debug
// output.
unsigned long SamplingFailed(const ZtError& error) {
  ZtDebugPrintfImpl(0, "ZtLinkGenericTrafo: sampling failed with %lu: %s", error.GetErr(), error.what());
  return kSamplingFailed;
}

// Runs one sampling step; a ZtError inside it becomes the code 45.
template <class F>
unsigned long Sample(const void* context, const void* in, const void* out, F&& step) {
  // A null pointer answers ArgErr instead of 45, which tells a bad call from a failed transform.
  // The step itself may then use the pointers without tests.
  if (!context || !in || !out) return static_cast<unsigned long>(ZtErr::ArgErr);
  try {
    step();
  } catch (const ZtError& error) {
    // Only ZtError is turned into a code here; another exception type, such as std::bad_alloc,
    // passes through the procedure to its caller.
    return SamplingFailed(error);
  }
  return 0;
}

}  // namespace

ZtLinkGenericTrafo::~ZtLinkGenericTrafo() = default;

// --- Conversion ---------------------------------------------------------------

ZtVector ZtLinkGenericTrafo::Transform(const ZtVector& v) {
  // The colour must have one value per input channel, since the codes are written into a fixed
  // buffer of 36 + 16 = 52 entries and matched as one pixel of the link.
  const int n = GetSrcDim();
  const int m = GetDstDim(0);
  if (v.GetDim() != n) ZT_THROW(ZtErr::DimMismatch);
  ZtVector result(m, GetDstType(0));
  // Mode 8 matches 8-bit codes on both sides and 816 takes 8-bit in and 16-bit out; any other
  // value means 16 bits on both sides. The bounds on each side must be those of the same width as
  // the codes.
  if (mMatchMode == 8) {
    uint8_t codes[kPixelCodes] = {};
    v.Copy2V8(codes, mSrcMin8, mSrcMax8);
    mLink.Match8bit(1, codes, codes, 0, 0, nullptr);
    result.SetV8(codes, mDstMin8, mDstMax8);
  } else if (mMatchMode == 816) {
    uint8_t in[kPixelCodes] = {};
    uint16_t out[kPixelCodes] = {};
    v.Copy2V8(in, mSrcMin8, mSrcMax8);
    mLink.Match8To16bit(1, in, out, 0, 0, nullptr);
    result.SetV16(out, mDstMin16, mDstMax16);
  } else {
    uint16_t codes[kPixelCodes] = {};
    v.Copy2V16(codes, mSrcMin16, mSrcMax16);
    mLink.Match16bit(1, codes, codes, 0, 0, nullptr);
    result.SetV16(codes, mDstMin16, mDstMax16);
  }
  return result;
}

// This and the five methods after it pass raw codes straight to the link. The bounds and
// mMatchMode play no part: the method called fixes the sample width.
void ZtLinkGenericTrafo::Match8(long count, unsigned char* src, unsigned char* dst, int srcExtra,
                                int dstExtra, ZtProgress* progress) const {
  mLink.Match8bit(count, src, dst, srcExtra, dstExtra, progress);
}

void ZtLinkGenericTrafo::Match16(long count, unsigned short* src, unsigned short* dst, int srcExtra,
                                 int dstExtra, ZtProgress* progress) const {
  mLink.Match16bit(count, src, dst, srcExtra, dstExtra, progress);
}

void ZtLinkGenericTrafo::MatchPlanes16(long count, const uint16_t* const* inPlanes,
                                       uint16_t* const* outPlanes, const long* inSteps, const long* outSteps,
                                       ZtProgress* progress) const {
  mLink.MatchPlanes16bit(count, inPlanes, outPlanes, inSteps, outSteps, progress);
}

void ZtLinkGenericTrafo::MatchPlanes8(long count, const uint8_t* const* inPlanes, uint8_t* const* outPlanes,
                                      const long* inSteps, const long* outSteps, ZtProgress* progress) const {
  mLink.MatchPlanes8bit(count, inPlanes, outPlanes, inSteps, outSteps, progress);
}

void ZtLinkGenericTrafo::Match8To16(long count, const uint8_t* src, uint16_t* dst, int srcExtra, int dstExtra,
                                    ZtProgress* progress) const {
  mLink.Match8To16bit(count, src, dst, srcExtra, dstExtra, progress);
}

void ZtLinkGenericTrafo::MatchPlanes8To16(long count, const uint8_t* const* inPlanes,
                                          uint16_t* const* outPlanes, const long* inSteps,
                                          const long* outSteps, ZtProgress* progress) const {
  mLink.MatchPlanes8To16bit(count, inPlanes, outPlanes, inSteps, outSteps, progress);
}

// --- Building -----------------------------------------------------------------

void ZtLinkGenericTrafo::Init(ZtTrafo* src, ZtTrafo* core, ZtTrafo* dst, const ZtVector& srcMin,
                              const ZtVector& srcMax, const ZtVector& dstMin, const ZtVector& dstMax,
                              int gridSelector, ZtProgress* progress) {
  // One transform defines both dimensions and both colour types: the core if given, else the
  // source, else the destination. With only a source curve of 3 channels, for instance, the link
  // becomes 3 to 3.
  ZtTrafo* defining = core ? core : src ? src : dst;
  if (!defining) ZT_THROW(ZtErr::ArgErr);
  const int n = defining->GetSrcDim();
  const int m = defining->GetDstDim(0);
  const unsigned long srcType = defining->GetSrcType();
  const unsigned long dstType = defining->GetDstType(0);
  // The link itself would accept zero inputs, so that case is refused here. These checks come
  // before the first assignment, and a call they refuse leaves the object as it was.
  if (n == 0 || m == 0) ZT_THROW(ZtErr::DimMismatch);
  if (srcMin.GetDim() != n || dstMin.GetDim() != m) ZT_THROW(ZtErr::DimMismatch);
  if (srcMax.GetDim() != n || dstMax.GetDim() != m) ZT_THROW(ZtErr::DimMismatch);

  mSrcMin16 = srcMin;
  mSrcMax16 = srcMax;
  mDstMin16 = dstMin;
  mDstMax16 = dstMax;
  // The bounds take the colour types of the defining transform, whatever types the caller's
  // vectors carried. The 8-bit bounds are copied afterwards and so start with the same types.
  mSrcMin16.SetType(srcType);
  mSrcMax16.SetType(srcType);
  mDstMin16.SetType(dstType);
  mDstMax16.SetType(dstType);
  // One range serves both sample widths here, unlike InitColorBounds, which looks up separate word
  // and byte ranges.
  mSrcMin8 = mSrcMin16;
  mSrcMax8 = mSrcMax16;
  mDstMin8 = mDstMin16;
  mDstMax8 = mDstMax16;

  // Allocates the tables and clears the flags; Build only fills tables that are already set up.
  mLink.Init(n, m, gridSelector);
  BuildWith(src, core, dst, true, progress);
}

void ZtLinkGenericTrafo::Init(ZtTrafo& trafo, int gridSelector, ZtProgress* progress) {
  // Resolved before the branch because both ways need the final number of points: the copy to
  // decide whether to resample, the split to separate the curves for that grid.
  const int gridSize = ZtLink::GetGridSize(trafo.GetSrcDim(), gridSelector);
  if (auto* other = ZtCastTo<ZtLinkGenericTrafo>(&trafo)) {
    // A sampled link already: copied, its grid resampled when the size differs.
    mLink.Init(other->mLink, gridSize);
    // The copied tables hold bare codes, which mean the same colours only under the same bounds,
    // so these travel along with the match mode. Nothing is sampled from the transform on this
    // path.
    mSrcMin16 = other->mSrcMin16;
    mSrcMax16 = other->mSrcMax16;
    mDstMin16 = other->mDstMin16;
    mDstMax16 = other->mDstMax16;
    mSrcMin8 = other->mSrcMin8;
    mSrcMax8 = other->mSrcMax8;
    mDstMin8 = other->mDstMin8;
    mDstMax8 = other->mDstMax8;
    mMatchMode = other->mMatchMode;
    return;
  }
  // Local lists are enough, as BuildWith drops its pointers to them before it returns.
  ZtTrafoList inCurves;
  ZtTrafoList core;
  ZtTrafoList outCurves;
  ZtLink::SeparateLinearization(trafo, inCurves, core, outCurves, gridSize);
  const unsigned long srcType = trafo.GetSrcType();
  // Must precede BuildWith, whose procedures convert with these bounds on each call that runs a
  // transform.
  InitColorBounds(srcType, trafo.GetDstType(srcType));
  mLink.Init(trafo.GetSrcDim(), trafo.GetDstDim(0), gridSize);
  BuildWith(&inCurves, &core, &outCurves, true, progress);
}

// Takes the bounds from the colour types instead of from a caller. Word and byte ranges are
// fetched separately, as one colour type may be encoded over different ranges at the two widths.
void ZtLinkGenericTrafo::InitColorBounds(unsigned long srcType, unsigned long dstType) {
  mSrcMin16 = ZtColorType::GetMinValues(srcType, ZtColorType::kWord);
  mSrcMax16 = ZtColorType::GetMaxValues(srcType, ZtColorType::kWord);
  mDstMin16 = ZtColorType::GetMinValues(dstType, ZtColorType::kWord);
  mDstMax16 = ZtColorType::GetMaxValues(dstType, ZtColorType::kWord);
  mSrcMin8 = ZtColorType::GetMinValues(srcType, ZtColorType::kByte);
  mSrcMax8 = ZtColorType::GetMaxValues(srcType, ZtColorType::kByte);
  mDstMin8 = ZtColorType::GetMinValues(dstType, ZtColorType::kByte);
  mDstMax8 = ZtColorType::GetMaxValues(dstType, ZtColorType::kByte);
  for (ZtVector* v : {&mSrcMin16, &mSrcMax16, &mSrcMin8, &mSrcMax8}) v->SetType(srcType);
  for (ZtVector* v : {&mDstMin16, &mDstMax16, &mDstMin8, &mDstMax8}) v->SetType(dstType);
}

// The dimensions are read from the bounds, so these must be set first. The stepwise order is
// InitColorBounds, InitLink, then BuildLink.
void ZtLinkGenericTrafo::InitLink(int gridSelector) {
  const int n = mSrcMin16.GetDim();
  mLink.Init(n, mDstMin16.GetDim(), ZtLink::GetGridSize(n, gridSelector));
}

// Passing false samples only the stages that have a transform. A missing curve transform leaves
// its stage to the link's own default, the identity ramp, with 8-bit tables derived from the
// 16-bit curves.
void ZtLinkGenericTrafo::BuildLink(ZtTrafo* src, ZtTrafo* core, ZtTrafo* dst) {
  BuildWith(src, core, dst, false, nullptr);
}

void ZtLinkGenericTrafo::BuildWith(ZtTrafo* src, ZtTrafo* core, ZtTrafo* dst, bool allStages,
                                   ZtProgress* progress) {
  // The pointers live only for this build, also when it fails.
  struct Clear {
    ZtLinkGenericTrafo* self;
    // Runs on normal return and on an exception alike, so no pointer to a caller's transform
    // outlives the build.
    ~Clear() { self->mSrcTrafo = self->mCoreTrafo = self->mDstTrafo = nullptr; }
  } clear{this};
  mSrcTrafo = src;
  mCoreTrafo = core;
  mDstTrafo = dst;
  // With allStages a null transform still gets its procedure, which then passes colours or codes
  // through. This matters to the link: its curve flags record whether a procedure was given, not
  // whether a transform stood behind it.
  const bool source = allStages || src;
  const bool grid = allStages || core;
  const bool destination = allStages || dst;
  mLink.Build(source ? SrcMatchProc : nullptr, source ? SrcMatchProc816 : nullptr,
              grid ? LutMatchProc : nullptr, destination ? DstMatchProc : nullptr,
              destination ? DstMatchProc168 : nullptr, this, progress);
}

// --- Single grid points ---------------------------------------------------------

ZtVector ZtLinkGenericTrafo::GetLutInValue(const int* indices) {
  uint16_t codes[kPixelCodes] = {};
  // Asks for the node codes only; the null skips the stored values. On a 17-point grid index 1
  // gives 65536 / 16 = 4096, and index 16 gives 65536, capped to 65535.
  mLink.GetWordCLutValue(indices, codes, nullptr);
  ZtVector v(0, GetSrcType());
  v.SetV16(codes, mSrcMin16, mSrcMax16);
  return v;
}

ZtVector ZtLinkGenericTrafo::GetLutOutValue(const int* indices) {
  uint16_t codes[kPixelCodes] = {};
  // The reverse request: the stored output codes without the node position, hence decoded with the
  // destination bounds.
  mLink.GetWordCLutValue(indices, nullptr, codes);
  ZtVector v(0, GetDstType(0));
  v.SetV16(codes, mDstMin16, mDstMax16);
  return v;
}

// Encodes with the destination bounds, the counterpart of GetLutOutValue. The indices are not
// checked against the grid, so the caller must keep each within 0..G-1.
void ZtLinkGenericTrafo::SetLutOutValue(const int* indices, const ZtVector& value) {
  uint16_t codes[kPixelCodes] = {};
  value.Copy2V16(codes, mDstMin16, mDstMax16);
  mLink.SetWordCLutValue(indices, codes);
}

// Recomputes one node: its source colour goes through the transform and is stored as output, while
// curves and other nodes stay. Without a transform the colour itself is re-encoded with the
// destination bounds, so the stored codes can differ from the node codes where the two ranges
// differ.
void ZtLinkGenericTrafo::CalcLutValue(const int* indices, ZtTrafo* trafo) {
  ZtVector v = GetLutInValue(indices);
  if (trafo) v = trafo->Transform(v);
  SetLutOutValue(indices, v);
}

// --- Sampling procedures --------------------------------------------------------

unsigned long ZtLinkGenericTrafo::SrcMatchProc(uint16_t* in, uint16_t* out, void* context) {
  return Sample(context, in, out, [&] {
    const ZtLinkGenericTrafo& t = *Builder(context);
    const int n = t.GetSrcDim();
    // Without a transform the codes are copied directly, which gives an exact identity with no
    // rounding through colour values.
    if (!t.mSrcTrafo) {
      std::copy_n(in, n, out);
      return;
    }
    ZtVector v(0, t.GetSrcType());
    v.SetV16(in, t.mSrcMin16, t.mSrcMax16);
    // An input curve stays within the source colour space, so its result is encoded with the same
    // bounds that decoded the input.
    t.mSrcTrafo->Transform(v).Copy2V16(out, t.mSrcMin16, t.mSrcMax16);
  });
}

unsigned long ZtLinkGenericTrafo::SrcMatchProc816(uint8_t* in, uint16_t* out, void* context) {
  return Sample(context, in, out, [&] {
    const ZtLinkGenericTrafo& t = *Builder(context);
    ZtVector v(0, t.GetSrcType());
    v.SetV8(in, t.mSrcMin8, t.mSrcMax8);
    // There is no plain copy here: the 8-bit and 16-bit bounds may differ, so even without a
    // transform the code must pass through a colour value.
    if (t.mSrcTrafo) v = t.mSrcTrafo->Transform(v);
    v.Copy2V16(out, t.mSrcMin16, t.mSrcMax16);
  });
}

unsigned long ZtLinkGenericTrafo::LutMatchProc(uint16_t* in, uint16_t* out, void* context) {
  return Sample(context, in, out, [&] {
    const ZtLinkGenericTrafo& t = *Builder(context);
    if (!t.mCoreTrafo) {
      // Source codes become equal destination codes; callers give such links
      // equal dimensions, and any further outputs get 0.
      const int n = t.GetSrcDim();
      // Three inputs and four outputs give in[0], in[1], in[2], 0; four inputs and three outputs
      // drop the last input.
      const int m = t.GetDstDim(0);
      std::fill_n(out, m, uint16_t{0});
      std::copy_n(in, std::min(n, m), out);
      return;
    }
    ZtVector v(0, t.GetSrcType());
    v.SetV16(in, t.mSrcMin16, t.mSrcMax16);
    // This stage crosses from the source to the destination space, so decoding and encoding use
    // different bounds.
    t.mCoreTrafo->Transform(v).Copy2V16(out, t.mDstMin16, t.mDstMax16);
  });
}

unsigned long ZtLinkGenericTrafo::DstMatchProc(uint16_t* in, uint16_t* out, void* context) {
  return Sample(context, in, out, [&] {
    const ZtLinkGenericTrafo& t = *Builder(context);
    // Output curves work within the destination space, hence the copy of one code per output
    // channel.
    if (!t.mDstTrafo) {
      std::copy_n(in, t.GetDstDim(0), out);
      return;
    }
    ZtVector v(0, t.GetDstType(0));
    v.SetV16(in, t.mDstMin16, t.mDstMax16);
    t.mDstTrafo->Transform(v).Copy2V16(out, t.mDstMin16, t.mDstMax16);
  });
}

unsigned long ZtLinkGenericTrafo::DstMatchProc168(uint16_t* in, uint8_t* out, void* context) {
  return Sample(context, in, out, [&] {
    const ZtLinkGenericTrafo& t = *Builder(context);
    ZtVector v(0, t.GetDstType(0));
    v.SetV16(in, t.mDstMin16, t.mDstMax16);
    // The transform runs on the 16-bit colour and rounding to 8 bits comes last, so the curve
    // loses no precision beforehand.
    if (t.mDstTrafo) v = t.mDstTrafo->Transform(v);
    v.Copy2V8(out, t.mDstMin8, t.mDstMax8);
  });
}

// --- The transform block ----------------------------------------------------------

void ZtLinkGenericTrafo::Write(ZtStream& stream) const {
  // The order written here is the format: start tag, link block, source minimum and maximum,
  // destination minimum and maximum, end tag. Read must follow the same sequence.
  stream.Write(kStartTag, sizeof kStartTag, nullptr);
  mLink.Write(stream);
  mSrcMin16.Write(stream);
  mSrcMax16.Write(stream);
  mDstMin16.Write(stream);
  mDstMax16.Write(stream);
  stream.Write(kEndTag, sizeof kEndTag, nullptr);
}

void ZtLinkGenericTrafo::Read(ZtStream& stream) {
  // Everything is read aside first: a damaged block changes nothing.
  ReadTag(stream, kStartTag);
  // The link is read before the bounds because its dimensions decide how many values each bounds
  // vector must have.
  ZtLinkGeneric link;
  link.Read(stream);
  ZtVector srcMin = ReadBounds(stream, link.GetSrcDim());
  ZtVector srcMax = ReadBounds(stream, link.GetSrcDim());
  ZtVector dstMin = ReadBounds(stream, link.GetDstDim());
  ZtVector dstMax = ReadBounds(stream, link.GetDstDim());
  ReadTag(stream, kEndTag);
  // Reached only once the end tag has matched; from here on the members are replaced.
  mLink = link;
  mSrcMin16 = srcMin;
  mSrcMax16 = srcMax;
  mDstMin16 = dstMin;
  mDstMax16 = dstMax;
}

void ZtLinkGenericTrafo::Write(const ZtFileSpec& spec) const {
  ZtFile file(spec, kZtWriteAccess);
  Write(file);
  file.Close();
}

// Reads a single transform block through the stream version; bytes after its end tag are not
// looked at.
void ZtLinkGenericTrafo::Read(const ZtFileSpec& spec) {
  ZtFile file(spec, kZtReadAccess);
  Read(file);
  file.Close();
}
