/*
 * Reads, builds and byte-swaps a tag body holding up to three curve sets, a matrix and a grid
 * table, each found through an offset in a 24-byte header. The readers go through GetDataPtr,
 * which has the layout checked and the data brought to host order before it gives a pointer into
 * the body. Offsets count from the start of the tag, eight bytes before the body. Embedded curves
 * are read as big-endian whatever order the rest has. AddTrafos turns the elements into a
 * processing chain, and Set writes a complete new body from separate parts.
 */
#include "ZtICC/ZtICC4LutTag.h"

#include <cstring>
#include <vector>

#include "ZtColor/ZtCLUT.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICC4LutTrafo.h"
#include "ZtICC/ZtICCBytes.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCLutTrafo.h"
#include "ZtIO/ZtXStream.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtMath/ZtVector.h"

using namespace ZtICCBytes;

namespace {

constexpr icTagTypeSignature kMAB = ZtICCSig("mAB ");
constexpr icTagTypeSignature kPara = ZtICCSig("para");
constexpr unsigned long kElementHeader = 8;  // type and reserved word
constexpr unsigned long kBodyHeader = 24;    // counts, reserved, five offsets
constexpr unsigned long kMatrixBytes = 48;
constexpr unsigned long kCLUTHeader = 20;  // grid counts, precision, reserved
// The grid table's header has one byte per input for the grid count, 16 in all, followed by the
// precision byte at position 16.
constexpr int kMaxGridInputs = 16;
constexpr int kElementCount = 5;
// The value 1.0 in the matrix's signed 15.16 fixed-point numbers.
constexpr long kFixedOne = 65536;
// Where each element's offset sits in the body, by element number.
constexpr unsigned long kOffsetField[kElementCount] = {20, 4, 12, 8, 16};
// 'para' data bytes (function type word included) of function types 0..4.
constexpr unsigned long kParaDataLength[] = {8, 16, 20, 24, 32};

bool KnownElement(int which) {
  return which >= 0 && which < kElementCount;
}

bool IsCurveSet(int which) {
  return which >= ZtICC4LutTag::kACurves && which <= ZtICC4LutTag::kMCurves;
}

// The data bytes of the embedded curve at p, from its header; avail bytes
// lie from p on. "ZtArgErr" for a 'para' of a type above 4,
// "ZtInvalidICCTag" when the curve does not fit.
unsigned long CurveDataLength(const unsigned char* p, unsigned long avail) {
  if (avail < kElementHeader + 4) ZT_THROW(ZtErr::InvalidICCTag);
  unsigned long length = 0;
  if (Number32(p, kBigEndian) == kPara) {
    const unsigned type = Number16(p + kElementHeader, kBigEndian);
    if (type > 4) ZT_THROW(ZtErr::ArgErr);
    length = kParaDataLength[type];
  } else {
    const uint64_t entries = Number32(p + kElementHeader, kBigEndian);
    // Four count bytes and two per entry, rounded up to a multiple of four: 3 entries take 10
    // bytes, padded to 12. The sum is kept in 64 bits and compared with the room before it is
    // narrowed, so a huge entry count cannot wrap to a small length.
    const uint64_t bytes = (4 + 2 * entries + 3) & ~uint64_t{3};
    if (bytes > avail - kElementHeader) ZT_THROW(ZtErr::InvalidICCTag);
    length = static_cast<unsigned long>(bytes);
  }
  if (length > avail - kElementHeader) ZT_THROW(ZtErr::InvalidICCTag);
  return length;
}

int CurveCount(bool a2b, int which, int inputs, int outputs) {
  if (!IsCurveSet(which)) return 0;
  const bool aCurves = which == ZtICC4LutTag::kACurves;
  // The A curves sit on the device side, B and M on the other. With 4 inputs and 3 outputs, an A2B
  // tag has 4 A curves and 3 each of B and M; a B2A tag with 3 inputs and 4 outputs has the same
  // numbers.
  return aCurves == a2b ? inputs : outputs;
}

// Gives up one reference per tag and empties the array, so a second call does nothing. Null
// entries occur when reading stopped halfway.
void ReleaseCurves(ZtArray<ZtICCTag*>& curves) {
  for (int i = 0; i < curves.GetCount(); ++i) {
    if (curves[i]) curves[i]->Delete();
  }
  curves.ReSize(0);
}

// The padded size of a curve tag's written form.
unsigned long CurveSize(ZtICCTag* curve) {
  // Set calls this for each curve before it copies one, so its copying pass can dereference the
  // pointers without a test.
  if (!curve) ZT_THROW(ZtErr::ArgErr);
  return curve->GetSize();
}

}  // namespace

ZtICC4LutTag::ZtICC4LutTag(icTagTypeSignature type, icTagSignature signature) : ZtICCTag(signature) {
  SetType(type);
}

ZtICC4LutTag::~ZtICC4LutTag() = default;

// A type other than 'mAB ' counts as the opposite direction, which reverses both the curve counts
// and the order in AddTrafos.
bool ZtICC4LutTag::IsA2B() const {
  return GetType() == kMAB;
}

int ZtICC4LutTag::GetInputChannels() const {
  const auto* body = static_cast<const unsigned char*>(RawData());
  return body && RawLength() >= 1 ? body[0] : 0;
}

int ZtICC4LutTag::GetOutputChannels() const {
  const auto* body = static_cast<const unsigned char*>(RawData());
  return body && RawLength() >= 2 ? body[1] : 0;
}

int ZtICC4LutTag::CountCurves(int which) const {
  return CurveCount(IsA2B(), which, GetInputChannels(), GetOutputChannels());
}

// --- Checks ---------------------------------------------------------------------------------

void ZtICC4LutTag::CheckBody(const unsigned char* body, unsigned long length, eEndian order, Layout& layout) {
  if (!body || length < kBodyHeader) ZT_THROW(ZtErr::InvalidICCTag);
  layout = Layout();
  layout.inputs = body[0];
  layout.outputs = body[1];
  for (int which = 0; which < kElementCount; ++which) {
    const unsigned long offset = Number32(body + kOffsetField[which], order);
    layout.offsets[which] = offset;
    if (offset == 0) continue;
    // A start exactly at the end of the data passes, because an empty curve set written last
    // occupies no bytes.
    if (offset < kElementHeader + kBodyHeader || offset - kElementHeader > length)
      ZT_THROW(ZtErr::InvalidICCTag);
  }
}

// Validates the body once and keeps the result, since GetLutVector asks for it at each node. The
// stored result is reused while the address, length, byte order and 24 header bytes are the same.
// The reference returned is to a member that the next fresh check overwrites.
const ZtICC4LutTag::Layout& ZtICC4LutTag::CheckedLayout() {
  const auto* body = static_cast<const unsigned char*>(RawData());
  const unsigned long length = RawLength();
  if (!body) ZT_THROW(ZtErr::PtrInvalid);
  // The length test comes before memcmp so that the comparison stays within the data.
  const bool sameData = mCheckedFor.data == body && mCheckedFor.length == length &&
                        mCheckedFor.order == GetDataOrder() && length >= kBodyHeader &&
                        std::memcmp(mCheckedFor.header, body, kBodyHeader) == 0;
  if (sameData) return mCheckedLayout;

  // The key is cleared first and filled in again only after the last check, so a body that was
  // refused is checked anew on the next call.
  mCheckedFor = CheckKey();
  Layout layout;
  CheckBody(body, length, GetDataOrder(), layout);
  // The curve sets are walked, curve by curve, where they are read
  // (ReadCurveTags): a set may be shorter than its channel count says, as
  // Set writes an empty one.
  if (layout.offsets[kMatrix] && length - (layout.offsets[kMatrix] - kElementHeader) < kMatrixBytes) {
    ZT_THROW(ZtErr::InvalidICCTag);
  }
  if (layout.offsets[kCLUT]) {
    // CheckBody has already kept the offset within 8 to length + 8, so neither this subtraction
    // nor length - pos can wrap.
    const unsigned long pos = layout.offsets[kCLUT] - kElementHeader;
    if (length - pos < kCLUTHeader) ZT_THROW(ZtErr::InvalidICCTag);
    if (layout.inputs < 1 || layout.inputs > kMaxGridInputs || layout.outputs < 1)
      ZT_THROW(ZtErr::InvalidICCTag);
    layout.precision = body[pos + 16];
    if (layout.precision != 1 && layout.precision != 2) ZT_THROW(ZtErr::InvalidICCTag);
    // Counted against the room left, so that no product can overflow.
    const uint64_t room =
        (length - pos - kCLUTHeader) / (static_cast<uint64_t>(layout.precision) * layout.outputs);
    uint64_t nodes = 1;
    for (int k = 0; k < layout.inputs; ++k) {
      layout.grid[k] = body[pos + k];
      if (layout.grid[k] < 2) ZT_THROW(ZtErr::InvalidICCTag);
      // The product was at most room before this step and grows by a factor of at most 255, so it
      // stays far within 64 bits. A 17-step grid with 3 inputs, 3 outputs and 2-byte precision
      // needs room for 4913 nodes, or 29478 bytes.
      nodes *= static_cast<uint64_t>(layout.grid[k]);
      if (nodes > room) ZT_THROW(ZtErr::InvalidICCTag);
    }
    layout.nodes = static_cast<int64_t>(nodes);
  }
  mCheckedLayout = layout;
  mCheckedFor.data = body;
  mCheckedFor.length = length;
  mCheckedFor.order = GetDataOrder();
  std::memcpy(mCheckedFor.header, body, kBodyHeader);
  return mCheckedLayout;
}

unsigned char* ZtICC4LutTag::HostData(const Layout*& layout) {
  // A damaged body throws here, before a byte of it is swapped.
  CheckedLayout();
  if (GetDataOrder() != HostOrder()) SwapData();
  // The swap changes the recorded order and the header bytes, so the layout is checked again and
  // the pointer refers to the current result.
  layout = &CheckedLayout();
  return static_cast<unsigned char*>(RawData());
}

// --- Elements -------------------------------------------------------------------------------

unsigned long ZtICC4LutTag::GetElementOffset(int which) {
  if (!KnownElement(which) || !RawData()) return 0;
  const Layout* layout = nullptr;
  HostData(layout);
  return layout->offsets[which];
}

unsigned char* ZtICC4LutTag::GetDataPtr(int which) {
  const unsigned long offset = GetElementOffset(which);
  if (offset == 0) return nullptr;
  // The offset includes the eight bytes of type and reserved word that the raw data lacks: offset
  // 32 is body position 24.
  return static_cast<unsigned char*>(RawData()) + offset - kElementHeader;
}

// Reads count curves lying one behind the other, where the length of each gives the start of the
// next. The tags are collected in a local array and handed over only when the last one has been
// read, so after a failure the caller's array is empty. On success the caller holds one reference
// to each tag and has to release it.
void ZtICC4LutTag::ReadCurveTags(const unsigned char* data, unsigned long length, int count,
                                 ZtArray<ZtICCTag*>& curves) {
  ReleaseCurves(curves);
  if (count <= 0) return;
  ZtArray<ZtICCTag*> read;
  read.ReSize(count);
  for (int i = 0; i < count; ++i) read[i] = nullptr;
  try {
    unsigned long pos = 0;
    for (int i = 0; i < count; ++i) {
      if (!data || pos > length) ZT_THROW(ZtErr::InvalidICCTag);
      const unsigned long dataLength = CurveDataLength(data + pos, length - pos);
      const bool para = Number32(data + pos, kBigEndian) == kPara;
      ZtICCTag* curve = para ? static_cast<ZtICCTag*>(new ZtICCParametricCurveTag(0))
                             : static_cast<ZtICCTag*>(new ZtICCCurveTag(0));
      // Stored before SetData is called, so that the handler also releases this tag if SetData
      // throws.
      read[i] = curve;
      curve->SetData(data + pos + kElementHeader, dataLength, kBigEndian);
      // The data lengths are multiples of four, so successive curves keep the same alignment.
      pos += kElementHeader + dataLength;
    }
  } catch (...) {
    ReleaseCurves(read);
    throw;
  }
  curves = read;
}

// The caller owns the tags in the array and has to release them. The array is empty for an absent
// set or an element that is no curve set.
ZtArray<ZtICCTag*> ZtICC4LutTag::GetCurves(int which) {
  ZtArray<ZtICCTag*> curves;
  if (!IsCurveSet(which)) return curves;
  const unsigned char* element = GetDataPtr(which);
  if (!element) return curves;
  const auto* body = static_cast<const unsigned char*>(RawData());
  ReadCurveTags(element, RawLength() - static_cast<unsigned long>(element - body), CountCurves(which),
                curves);
  return curves;
}

ZtICCLinTrafo* ZtICC4LutTag::GetCurveTrafo(int which) {
  // An absent set gives null, which AddTrafos passes over.
  if (!IsCurveSet(which) || !GetDataPtr(which)) return nullptr;
  ZtArray<ZtICCTag*> curves = GetCurves(which);
  ZtICCLinTrafo* trafo = new ZtICCLinTrafo();
  try {
    trafo->SetTags(curves);
  } catch (...) {
    ReleaseCurves(curves);
    trafo->Delete();
    throw;
  }
  // The tags were needed only to fill the trafo; the references from GetCurves are given back here
  // as well as on failure.
  ReleaseCurves(curves);
  return trafo;
}

ZtArray<long> ZtICC4LutTag::GetMatrix() {
  ZtArray<long> numbers;
  numbers.ReSize(12);
  const unsigned char* element = GetDataPtr(kMatrix);
  for (int i = 0; i < 12; ++i) {
    if (element) {
      // The cast restores the sign: the stored word 0xFFFF0000 becomes -65536, which is -1.0.
      numbers[i] = static_cast<int32_t>(Load32(element + 4 * i));
    } else {
      // Without a stored matrix the answer is the identity: numbers 0, 4 and 8 are the diagonal,
      // and the three offsets at 9 to 11 are zero.
      numbers[i] = (i < 9 && i % 4 == 0) ? kFixedOne : 0;
    }
  }
  return numbers;
}

ZtICC4LutMatrixTrafo* ZtICC4LutTag::GetMatrixTrafo() {
  if (!HasMatrix()) return nullptr;
  auto* trafo = new ZtICC4LutMatrixTrafo();
  try {
    trafo->SetTag(*this);
  } catch (...) {
    trafo->Delete();
    throw;
  }
  return trafo;
}

ZtCLUT ZtICC4LutTag::GetCLUT() {
  ZtCLUT clut;
  unsigned char* element = GetDataPtr(kCLUT);
  if (!element) return clut;
  // GetDataPtr has just had this layout checked, so the call normally returns the kept result; it
  // has to follow GetDataPtr because a swap renews that result.
  const Layout& layout = CheckedLayout();
  clut.SetInDim(layout.inputs);
  for (int k = 0; k < layout.inputs; ++k) clut.SetGridPoints(k, layout.grid[k]);
  clut.SetOutDim(layout.outputs);
  clut.SetPrecision(layout.precision);
  clut.SetData(element + kCLUTHeader);
  return clut;
}

int ZtICC4LutTag::GetGridPoints(int input) {
  if (!GetDataPtr(kCLUT)) return 0;
  const Layout& layout = CheckedLayout();
  return input >= 0 && input < layout.inputs ? layout.grid[input] : 0;
}

ZtVector ZtICC4LutTag::GetLutVector(int64_t node) {
  const unsigned char* element = GetDataPtr(kCLUT);
  if (!element) ZT_THROW(ZtErr::InvalidICCTag);
  const Layout& layout = CheckedLayout();
  if (node < 0 || node >= layout.nodes) ZT_THROW(ZtErr::IndexError);
  ZtVector v(layout.outputs);
  const unsigned char* entries = element + kCLUTHeader;
  for (int c = 0; c < layout.outputs; ++c) {
    // The entries of a node lie together, one per output: node 5 with 3 outputs has its third
    // value at index 5 * 3 + 2 = 17, which is byte 34 at 2-byte precision.
    const int64_t index = node * layout.outputs + c;
    // Both precisions are scaled so that the highest code, 255 or 65535, gives 1.0.
    v[c] = layout.precision == 1 ? entries[index] / 255.0 : Load16(entries + 2 * index) / 65535.0;
  }
  return v;
}

ZtICC4LutLutTrafo* ZtICC4LutTag::GetLutTrafo(int method) {
  auto* trafo = new ZtICC4LutLutTrafo();
  trafo->SetTag(*this);
  trafo->SetInterpolationMethod(method);
  return trafo;
}

// The A2B chain runs A curves, grid table, M curves, matrix, B curves; the other direction runs
// the same elements backwards. Absent elements are entered as null and skipped when the list is
// filled.
void ZtICC4LutTag::AddTrafos(ZtTrafoList* list, int method) {
  if (!list) ZT_THROW(ZtErr::PtrInvalid);
  // Made first, then added: a member that fails leaves the list unchanged.
  std::vector<ZtTrafo*> members;
  try {
    if (IsA2B()) {
      members.push_back(GetCurveTrafo(kACurves));
      members.push_back(HasCLUT() ? GetLutTrafo(method) : nullptr);
      ZtTrafo* m = GetCurveTrafo(kMCurves);
      if (m) m->SetProperty(kZtTrafoPropChannelWise, "0");
      members.push_back(m);
      members.push_back(GetMatrixTrafo());
      members.push_back(GetCurveTrafo(kBCurves));
    } else {
      members.push_back(GetCurveTrafo(kBCurves));
      members.push_back(GetMatrixTrafo());
      members.push_back(GetCurveTrafo(kMCurves));
      members.push_back(HasCLUT() ? GetLutTrafo(method) : nullptr);
      members.push_back(GetCurveTrafo(kACurves));
    }
  } catch (...) {
    for (ZtTrafo* t : members) {
      if (t) t->Delete();
    }
    throw;
  }
  for (ZtTrafo* t : members) {
    if (t) list->AddBack(t, true);
  }
}

// --- Building -------------------------------------------------------------------------------

void ZtICC4LutTag::Set(int inputs, int outputs, const ZtArray<ZtICCTag*>* aCurves,
                       const ZtArray<ZtICCTag*>* bCurves, const ZtArray<ZtICCTag*>* mCurves,
                       const ZtArray<long>* matrix, const ZtCLUT* clut) {
  // Both counts are stored in single bytes of the header.
  if (inputs < 0 || inputs > 255 || outputs < 0 || outputs > 255) ZT_THROW(ZtErr::ArgErr);
  if (matrix && matrix->GetCount() < 12) ZT_THROW(ZtErr::IndexError);
  uint64_t clutBytes = 0;
  if (clut) {
    if (clut->GetPrecision() != 1 && clut->GetPrecision() != 2) ZT_THROW(ZtErr::ArgErr);
    if (clut->GetInDim() > kMaxGridInputs) ZT_THROW(ZtErr::ArgErr);
    for (int k = 0; k < clut->GetInDim(); ++k) {
      if (clut->GetGridPoints(k) < 0 || clut->GetGridPoints(k) > 255) ZT_THROW(ZtErr::ArgErr);
    }
    clutBytes = static_cast<uint64_t>(clut->CalcTableSize()) * clut->GetPrecision() * clut->GetOutDim();
    if (clutBytes > 0xFFFFFF00u) ZT_THROW(ZtErr::ArgErr);
    if (clutBytes > 0 && !clut->GetData()) ZT_THROW(ZtErr::PtrInvalid);
  }

  // Sizes and offsets, in the order A, B, M, matrix, CLUT.
  const ZtArray<ZtICCTag*>* sets[3] = {aCurves, bCurves, mCurves};
  // An offset left at 0 marks an absent element. A set that is passed but empty still gets an
  // offset, though it adds no bytes.
  unsigned long offsets[kElementCount] = {};
  uint64_t total = kBodyHeader;
  for (int which = kACurves; which <= kMCurves; ++which) {
    if (!sets[which]) continue;
    // Three 12-byte curves as the only set start at offset 24 + 8 = 32 and raise the total from 24
    // to 60, so a matrix behind them gets offset 68. An offset cut short by this cast is never
    // used, because the limit on the total throws first.
    offsets[which] = static_cast<unsigned long>(total + kElementHeader);
    for (int i = 0; i < sets[which]->GetCount(); ++i) total += CurveSize((*sets[which])[i]);
  }
  if (matrix) {
    offsets[kMatrix] = static_cast<unsigned long>(total + kElementHeader);
    total += kMatrixBytes;
  }
  if (clut) {
    offsets[kCLUT] = static_cast<unsigned long>(total + kElementHeader);
    total += kCLUTHeader + clutBytes;
  }
  total = (total + 3) & ~uint64_t{3};
  if (total > 0xFFFFFFF0u) ZT_THROW(ZtErr::ArgErr);

  // The zero fill also supplies the reserved bytes and the padding at the end.
  std::vector<unsigned char> body(static_cast<size_t>(total), 0);
  body[0] = static_cast<unsigned char>(inputs);
  body[1] = static_cast<unsigned char>(outputs);
  for (int which = 0; which < kElementCount; ++which)
    Store32(&body[kOffsetField[which]], static_cast<uint32_t>(offsets[which]));
  for (int which = kACurves; which <= kMCurves; ++which) {
    if (!sets[which]) continue;
    unsigned long pos = offsets[which] - kElementHeader;
    for (int i = 0; i < sets[which]->GetCount(); ++i) {
      unsigned long written = 0;
      CopyTagData(*(*sets[which])[i], reinterpret_cast<char*>(&body[pos]), written, body.size() - pos);
      // The next set starts where the sizing pass put it, so the bytes written here have to agree
      // with what CurveSize reported.
      pos += written;
    }
  }
  if (matrix) {
    unsigned char* p = &body[offsets[kMatrix] - kElementHeader];
    for (int i = 0; i < 12; ++i)
      Store32(p + 4 * i, static_cast<uint32_t>(static_cast<int32_t>((*matrix)[i])));
  }
  if (clut) {
    unsigned char* p = &body[offsets[kCLUT] - kElementHeader];
    // Inputs beyond the table's own get a grid count of 0, so the 16 bytes are always filled.
    for (int k = 0; k < kMaxGridInputs; ++k)
      p[k] = k < clut->GetInDim() ? static_cast<unsigned char>(clut->GetGridPoints(k)) : 0;
    p[16] = static_cast<unsigned char>(clut->GetPrecision());
    // Copied as it stands, so 2-byte samples have to be in host order already, the order recorded
    // for the whole body below.
    if (clutBytes > 0) std::memcpy(p + kCLUTHeader, clut->GetData(), static_cast<size_t>(clutBytes));
  }
  // The tag is changed only here; an earlier throw leaves its previous data in place.
  SetData(body.data(), static_cast<unsigned long>(body.size()), HostOrder());
}

// --- Byte order and dump ----------------------------------------------------------------------

void ZtICC4LutTag::SwapData() {
  auto* body = static_cast<unsigned char*>(RawData());
  if (!body) return;
  // The layout holds numbers already decoded, so the offsets remain usable while the body's bytes
  // change. A refused body throws here, before the first swap.
  const Layout& layout = CheckedLayout();
  // One-byte samples, the grid counts and the precision byte have no byte order. Curve sets are
  // left out because they are read as big-endian in either state.
  if (layout.offsets[kCLUT] && layout.precision == 2) {
    Swap16Run(body + layout.offsets[kCLUT] - kElementHeader + kCLUTHeader,
              static_cast<unsigned long>(layout.nodes * layout.outputs));
  }
  if (layout.offsets[kMatrix]) Swap32Run(body + layout.offsets[kMatrix] - kElementHeader, 12);
  for (unsigned long field : kOffsetField) Swap32At(body + field);
  // Recording the new order also makes the kept layout key differ, so the next CheckedLayout reads
  // the swapped header afresh.
  ToggleDataOrder();
}

void ZtICC4LutTag::Dump(ZtXStream& stream) {
  const ZtCLUT clut = GetCLUT();
  stream.Printf("Input channels: %d\n", clut.GetInDim());
  stream.Printf("Output channels: %d\n", clut.GetOutDim());
  stream.Printf("Grid size:");
  for (int k = 0; k < clut.GetInDim(); ++k) stream.Printf(" %d", clut.GetGridPoints(k));
  stream.Printf("\n");
  stream.Printf("Precision: %d\n", clut.GetPrecision());

  const char* names[3] = {"A", "B", "M"};
  for (int which = kACurves; which <= kMCurves; ++which) {
    stream.Printf("%s curves:\n", names[which]);
    ZtArray<ZtICCTag*> curves = GetCurves(which);
    if (!GetDataPtr(which)) stream.Printf("None\n");
    // Printing a curve can throw, so the references from GetCurves are released on that path too.
    try {
      for (int i = 0; i < curves.GetCount(); ++i) {
        stream.Printf("%s curve %d\n", names[which], i);
        curves[i]->Dump(stream);
      }
    } catch (...) {
      ReleaseCurves(curves);
      throw;
    }
    ReleaseCurves(curves);
  }

  stream.Printf("Matrix:\n");
  if (HasMatrix()) {
    const ZtArray<long> numbers = GetMatrix();
    // Dividing by 65536 turns the fixed-point number back into a real one: 32768 prints as
    // 0.500000.
    for (int i = 0; i < 12; ++i) stream.Printf("%d\t%f\n", i, static_cast<double>(numbers[i]) / kFixedOne);
  } else {
    stream.Printf("None\n");
  }

  stream.Printf("LUT:\n");
  const int64_t entries = clut.CalcTableSize();
  // These buffers are sized once and refilled for each entry. The samples are printed as raw
  // codes, not scaled to 0..1 as in GetLutVector.
  ZtArray<int> position;
  position.ReSize(clut.GetInDim());
  ZtArray<unsigned char> bytes;
  ZtArray<unsigned short> words;
  bytes.ReSize(clut.GetOutDim());
  words.ReSize(clut.GetOutDim());
  for (int64_t e = 0; e < entries; ++e) {
    stream.Printf("%ld", static_cast<long>(e));
    clut.CalcVector(e, position);
    for (int k = 0; k < clut.GetInDim(); ++k) stream.Printf("\t%d", position[k]);
    if (clut.GetPrecision() == 1) {
      clut.GetBytes(e, bytes);
      for (int c = 0; c < clut.GetOutDim(); ++c) stream.Printf("\t%d", bytes[c]);
    } else if (clut.GetPrecision() == 2) {
      clut.GetWords(e, words);
      for (int c = 0; c < clut.GetOutDim(); ++c) stream.Printf("\t%d", words[c]);
    }
    stream.Printf("\n");
  }
}
