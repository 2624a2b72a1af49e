// PDFTools: colour-space objects from colour types, ICC profiles and colour
// transforms (ICCBased, DeviceN and Separation with sampled tint transforms).

#include <cstdint>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtICC/ZtColorantTableTag.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileRec.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtNumericTools.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMixInkTrafo.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStreamHold.h"
#include "ZtPDF/PDFTools.h"
#include "ZtTools/ZtReport.h"

namespace {

// The most sample bytes a tint transform may hold.
constexpr uint64_t kMaxSampleBytes = 16u << 20;

// Stands in as the alternate space where ColorSpace2Obj has no device name for the type. Its a and
// b range of -128 to 127 must agree with the Range that MakeDeviceN writes for Lab samples.
const char* const kLabAlternate = "[/Lab <</WhitePoint [ 0.9642 1 0.825] /Range [ -128 127 -128 127]>>]";

// Releases a counted object when the scope ends.
template <class T>
class Released {
 public:
  // Takes over the caller's reference without adding one; null is allowed.
  explicit Released(T* object) : mObject(object) {}
  ~Released() {
    if (mObject) mObject->Delete();
  }
  // A copy would release the same reference a second time.
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  T* get() const { return mObject; }
  T* operator->() const { return mObject; }
  // Lets go of the old object before taking the new one, so the new pointer must bring a reference
  // of its own.
  void reset(T* object) {
    if (mObject) mObject->Delete();
    mObject = object;
  }

 private:
  T* mObject;
};

// g^n samples of m bytes, refused before anything is allocated when the
// count overflows or passes the limit.
uint64_t SampleBytes(int grid, int inputs, int outputs) {
  if (grid < 1) ZT_THROW(ZtErr::ArgErr);
  uint64_t bytes = static_cast<uint64_t>(outputs > 0 ? outputs : 0);
  for (int i = 0; i < inputs; ++i) {
    // The product is checked after each step, so a factor never meets more than the limit or the
    // starting output count, and 64 bits suffice. Nine inputs at grid 3 with three outputs need
    // 19683 * 3 = 59049 bytes.
    bytes *= static_cast<uint64_t>(grid);
    if (bytes > kMaxSampleBytes) ZT_THROW(ZtErr::ArgErr);
  }
  return bytes;
}

// [0 1 0 1 ...] for count pairs.
PDFObj UnitPairs(PDFDocInterface* doc, int count) {
  PDFObj array = doc->NewArray(false, 2 * count);
  for (int i = 0; i < count; ++i) {
    array.ArrayAppend(doc->NewInteger(false, 0));
    array.ArrayAppend(doc->NewInteger(false, 1));
  }
  return array;
}

// Whether the colorant name of channel k (0..3) names that process colour:
// as the CMYK channel names do, in English, or in German for yellow and
// black.
bool IsProcessName(const ZtString& name, int k) {
  // The null entries mean that the first two channels have no extra German spelling; the return
  // below tests for them before comparing.
  static const char* const kGerman[] = {nullptr, nullptr, "Gelb", "Schwarz"};
  if (name == ZtColorType::GetChannelName(ZtSpace::CMYK, k, 0)) return true;
  if (name == ZtColorType::GetChannelName(ZtSpace::CMYK, k, 1)) return true;
  return kGerman[k] && name == kGerman[k];
}

// The array of five characters makes the compiler insist on a four-letter signature plus its
// terminating zero. Callers must be ready for a null table.
ZtColorantTableTag* ColorantTable(ZtICCProfile& profile, const char (&signature)[5]) {
  return ZtCastTo<ZtColorantTableTag>(profile.GetTag(ZtICCSig(signature), true));
}

// The transform of a device link whose output is its colorants.
ZtTrafo* DeviceLinkTrafo(ZtColorantTableTag* table, unsigned long colorType, int channels, ZtReport* report) {
  if (!table) {
    if (report) report->AddEvent("Warnings", "DeviceN information not found.");
    // Without colorant values the transform rests on the colour type alone; the warning needs a
    // report, which may be null.
    return new ZtDefaultColorTrafo(colorType, ZtSpace::Lab);
  }
  const int count = table->GetColorantCount();
  bool process = true;
  // Looks at the first four colorants at most. One foreign name among them selects the ink mixer;
  // a fifth colorant such as Orange does not matter here.
  for (int k = 0; k < 4 && k < count; ++k) process = process && IsProcessName(table->GetColorantName(k), k);
  if (!process) {
    Released<ZtSubstractiveInkTrafo> mixer(new ZtSubstractiveInkTrafo());
    for (int i = 0; i < channels; ++i) mixer->AddColor(table->GetColorantValue(i, ZtSpace::Lab));
    ZtSubstractiveInkTrafo* made = mixer.get();
    // The holder releases its reference when the function returns, so the caller's reference has
    // to be added before that. If adding a colour throws, the holder alone frees the object.
    made->NewRef();
    return made;
  }
  Released<ZtDefaultColorTrafo> conversion(new ZtDefaultColorTrafo(colorType, ZtSpace::Lab));
  // Every colorant gets its value from the table, including those beyond the first four.
  for (int i = 0; i < count; ++i) conversion->SetMCColor(i, table->GetColorantValue(i, ZtSpace::Lab));
  ZtDefaultColorTrafo* made = conversion.get();
  made->NewRef();
  return made;
}

// A record that names no profile at all gives none; errors of reading a
// named file pass on.
ZtICCProfile* NewProfileOf(const ZtICCProfileRec& record) {
  return record.Valid() ? record.NewProfile() : nullptr;
}

}  // namespace

// Types without a device space give Null; MakeDeviceN then puts the Lab space in its place.
PDFObj PDFTools::ColorSpace2Obj(unsigned long colorType) {
  switch (colorType) {
    case ZtSpace::GRAY:
      return PDFObj::NewName(gNames[PDFN::DeviceGray], true);
    case ZtSpace::RGB:
      return PDFObj::NewName(gNames[PDFN::DeviceRGB], true);
    case ZtSpace::CMYK:
      return PDFObj::NewName(gNames[PDFN::DeviceCMYK], true);
    default:
      return PDFObj::Null;
  }
}

// Returns Null, with nothing added to the document, when the record names no profile, the profile
// is a device link, or its space is not the expected one or none of gray, RGB and CMYK. An
// expectedType of 0 accepts any of these three.
PDFObj PDFTools::MakeICCBased(PDFDocInterface* doc, ZtICCProfileRec& record, unsigned long expectedType) {
  Released<ZtICCProfile> profile(NewProfileOf(record));
  if (!profile.get()) return PDFObj::Null;
  if (profile->GetDeviceClass() == ZtICCSig("link")) return PDFObj::Null;
  const unsigned long space = profile->GetDCS();
  if (expectedType != 0 && expectedType != space) return PDFObj::Null;
  if (space != ZtSpace::GRAY && space != ZtSpace::RGB && space != ZtSpace::CMYK) return PDFObj::Null;

  auto* data = new ZtBuffer();
  PDFStreamHold hold(data);
  profile->WriteStream(*data, 0, 0, true);
  // Writing has left the position behind the last byte; the stream has to be read from the first.
  data->SetPosition(0, kZtSeekFromStart);

  PDFObj dict = doc->NewDict(false, 3);
  // N and Alternate both come from the profile's own space, so they cannot contradict each other.
  dict.DictPut(gNames[PDFN::N], doc->NewInteger(false, ZtColorType::GetDim(space)), true);
  dict.DictPut(gNames[PDFN::Alternate], ColorSpace2Obj(space), true);
  dict.DictPut(gNames[PDFN::Filter], doc->NewName(false, gNames[PDFN::FlateDecode], true), true);
  // The stream copies the bytes; the buffer goes with this call.
  const PDFObj stream = doc->NewStream(true, data, false, 0, false, dict, false, PDFObj::Null, -1, true);

  const PDFObj result = doc->NewArray(true, 2);
  result.ArrayAppend(doc->NewName(false, gNames[PDFN::ICCBased], true));
  result.ArrayAppend(stream);
  return result;
}

PDFObj PDFTools::MakeDeviceN(ZtTrafo* trafo, unsigned long srcType, unsigned long dstType,
                             PDFDocInterface* doc, PDFObj names, int gridPoints) {
  const int n = ZtColorType::GetDim(srcType);
  const int m = ZtColorType::GetDim(dstType);
  // Zero asks for the default: 3 points per input below ten inputs, 2 from ten on, since the table
  // grows as g to the power n. For Lab output, ten inputs take 1024 * 3 = 3072 bytes instead of
  // 177147.
  const int g = gridPoints != 0 ? gridPoints : (n < 10 ? 3 : 2);
  const uint64_t bytes = SampleBytes(g, n, m);
  const ZtVector min = ZtColorType::GetMinValues(dstType, 1);
  const ZtVector max = ZtColorType::GetMaxValues(dstType, 1);

  // The samples first: a failing transform leaves nothing in the document.
  std::vector<unsigned char> samples(static_cast<size_t>(bytes));
  // The number of grid points, g to the power n. The test avoids a division by zero for a type
  // without channels.
  const long total = m > 0 ? static_cast<long>(bytes / static_cast<uint64_t>(m)) : 0;
  for (long i = 0; i < total; ++i) {
    const ZtVector digits = ZtGetGridVector(i, n, g);
    // The grid's last value varies fastest; PDF samples vary the first
    // input fastest.
    ZtVector v(n, 0, nullptr);
    // Reverses the digits: with two inputs, i = 1 has moved only the last digit, which becomes
    // v[0], the first input.
    for (int k = 0; k < n; ++k) v[k] = digits[n - 1 - k];
    v = ZtColorTrafo::Norm2Any(v, srcType);
    // Without a transform the source colour goes straight to the conversion into dstType.
    if (trafo) v = trafo->Transform(v);
    v = ZtColorConversion(dstType, v);
    v.Copy2V8(samples.data() + i * m, min, max);
  }

  const PDFObj result = doc->NewArray(true, 4);
  // One input alone does not make a Separation: names must also be a single name. An array with
  // one name gives a DeviceN space.
  const bool separation = n == 1 && names.Resolved().GetType() == kPDFName;
  result.ArrayAppend(doc->NewName(false, gNames[separation ? PDFN::Separation : PDFN::DeviceN], true));
  result.ArrayAppend(names);
  PDFObj alternate = ColorSpace2Obj(dstType);
  if (alternate.GetType() == kPDFNull) alternate = doc->Text2Object(kLabAlternate);
  result.ArrayAppend(alternate);

  auto* data = new ZtBuffer(samples.data(), samples.size());
  PDFStreamHold hold(data);
  const PDFObj dict = doc->Text2Object("<</Filter [/FlateDecode]>>");
  const PDFObj function = doc->NewStream(true, data, true, 0, false, dict, false, PDFObj::Null, -1, false);
  // The hold gives up the buffer once the stream exists; should NewStream throw, the buffer is
  // still in its care. MakeICCBased keeps its hold to the end instead, since its stream has a
  // copy.
  hold.Release();
  function.DictPut(gNames[PDFN::FunctionType], doc->NewInteger(false, 0), true);
  function.DictPut(gNames[PDFN::Domain], UnitPairs(doc, n), true);
  // Range tells a reader what the bytes 0 and 255 stand for, so it must agree with the limits used
  // for the samples. For a and b of Lab, 0 means -128, 128 means 0 and 255 means 127.
  function.DictPut(
      gNames[PDFN::Range],
      dstType == ZtSpace::Lab ? doc->Text2Object("[0 100 -128 127 -128 127]") : UnitPairs(doc, m), true);
  PDFObj size = doc->NewArray(false, n);
  // Each input has the same grid; the product of the sizes times the outputs must equal the number
  // of sample bytes.
  for (int k = 0; k < n; ++k) size.ArrayAppend(doc->NewInteger(false, g));
  function.DictPut(gNames[PDFN::Size], size, true);
  function.DictPut(gNames[PDFN::BitsPerSample], doc->NewInteger(false, 8), true);
  result.ArrayAppend(function);
  return result;
}

// Finds a transform to Lab and the colorant names for the profile, then leaves the sampling to the
// other overload. Returns Null when the record names no profile.
PDFObj PDFTools::MakeDeviceN(ZtICCProfileRec& record, unsigned long colorType, PDFDocInterface* doc,
                             ZtReport* report) {
  const int channels = ZtColorType::GetDim(colorType);
  Released<ZtICCProfile> profile(NewProfileOf(record));
  if (!profile.get()) return PDFObj::Null;

  Released<ZtTrafo> trafo(nullptr);
  PDFObj names;
  if (colorType == ZtSpace::CMY) {
    // For CMY the profile merely has to exist: transform and names are fixed here.
    trafo.reset(new ZtDefaultColorTrafo(ZtSpace::CMY, ZtSpace::Lab));
    names = doc->NewArray(false, 3);
    for (PDFN::Id id : {PDFN::Cyan, PDFN::Magenta, PDFN::Yellow}) {
      names.ArrayAppend(doc->NewName(false, gNames[id], true));
    }
  } else {
    ZtColorantTableTag* table = nullptr;
    if (profile->GetDeviceClass() == ZtICCSig("link")) {
      // A device link lists the colorants of its output side under "clot" and needs their values
      // for the transform; other profiles bring their own transform, and the "clrt" table serves
      // for the names alone.
      table = ColorantTable(*profile.get(), "clot");
      trafo.reset(DeviceLinkTrafo(table, colorType, channels, report));
    } else {
      table = ColorantTable(*profile.get(), "clrt");
      trafo.reset(profile->GetDCS2PCSTrafo(1, channels < 10 ? 3 : 2));
    }
    // The names are read before the array is made, so that a short table
    // leaves nothing behind.
    std::vector<ZtString> texts;
    for (int i = 0; i < channels; ++i) {
      if (table) {
        texts.push_back(table->GetColorantName(i));
      } else {
        ZtString text;
        // Without a table the names count from 1: "Channel 1", "Channel 2" and so on.
        texts.push_back(text.printf("Channel %d", i + 1));
      }
    }
    names = doc->NewArray(false, channels);
    for (const ZtString& text : texts)
      names.ArrayAppend(doc->NewName(false, PDFString2Name(text, false), true));
  }
  try {
    // The names are an array here, so even one channel becomes a DeviceN space. The final 0
    // selects the default grid.
    return MakeDeviceN(trafo.get(), colorType, ZtSpace::Lab, doc, names, 0);
  } catch (...) {
    // When sampling fails, the names are not yet part of any colour space and would stay behind in
    // the document.
    names.Destroy(true);
    throw;
  }
}
