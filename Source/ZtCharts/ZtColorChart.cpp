/*
 * Holds a chart's colour sets and moves them between files, text and profiles. ReadFromFile picks
 * a reader by the file's kind; the text, CSC and PSN paths hand their sets to SetMatrix, which
 * replaces or appends each one and, after appending, has the channel information updated from the
 * sets and the file name. For that reason the file spec has to be in place before sets are added.
 * WriteToFile chooses between a profile and IT8 text. The static layout functions use none of this
 * state and work from patch count, strip length and index alone.
 */
#include "ZtCharts/ZtColorChart.h"

#include <cmath>
#include <cstdlib>

#include "ZtCharts/CSCFormatMatrixReader.h"
#include "ZtCharts/IT8FormatReader.h"
#include "ZtCharts/IT8FormatWriter.h"
#include "ZtCharts/PSNFormatMatrixReader.h"
#include "ZtCharts/ZtMCChannelInfo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfileAuto.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtNamedColor2TypeTag.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtStream.h"

namespace {

// The notice of named-colour profiles written from charts.
constexpr char kChartCopyright[] = "No copyright, use freely";

// Reflectance with a larger value than this is given in percent.
constexpr double kPercentReflectance = 5;

ZtString ReadWholeFile(const ZtFileSpec& spec) {
  ZtFile file(spec, kZtReadAccess);
  const ZtString text = ZtReadString(&file);
  file.Close();
  return text;
}

// The name and RGB colour of an extra ink's letter; false for other letters.
bool InkOfLetter(char letter, ZtString& name, ZtVector& colour) {
  // Expects a capital; for any other letter name and colour stay untouched.
  switch (letter) {
    case 'B':
      name = "Blue";
      colour = BlueRGB();
      return true;
    case 'G':
      name = "Green";
      colour = GreenRGB();
      return true;
    case 'O':
      name = "Orange";
      colour = ZtColor(ZtSpace::RGB, 255, 128, 0);
      return true;
    case 'R':
      name = "Red";
      colour = RedRGB();
      return true;
    case 'V':
      name = "Violet";
      colour = ZtColor(ZtSpace::RGB, 100, 0, 255);
      return true;
    default:
      return false;
  }
}

// An entry here wins over ComputedStripSize: 224 patches get strips of 16, where the formula would
// give 14.
struct KnownStripSize {
  int count;
  int strip;
};

// Strip lengths of the chart sizes in common use.
constexpr KnownStripSize kKnownStripSizes[] = {
    {0, 1},    {1, 1},    {2, 1},    {3, 1},     {41, -41},  {42, -42},  {45, -45},  {46, -23},  {47, -47},
    {54, -27}, {62, -31}, {72, -24}, {90, -30},  {224, 16},  {288, 18},  {323, 17},  {364, 52},  {728, 52},
    {450, 25}, {500, 25}, {750, 25}, {1275, 25}, {1757, 33}, {2200, 50}, {2214, 27}, {150, -25}, {300, -25},
};

// Counts below 150 get a negative strip, split into more parts as the count grows: 24 gives -8, 49
// is rounded up to -25, 64 gives -16.
int ComputedStripSize(int n) {
  if (n < 26) {
    if (n % 3 == 0) return -n / 3;
    if (n % 2 == 0) return -n / 2;
    return -n;
  }
  if (n <= 50) {
    if (n % 2 == 0) return -n / 2;
    if (n % 3 == 0) return -n / 3;
    return -(n + 1) / 2;
  }
  if (n <= 75) {
    if (n % 3 == 0) return -n / 3;
    if (n % 4 != 0) return -(n + 2) / 3;
    return -n / 4;
  }
  if (n < 150) {
    if (n % 4 == 0) return -n / 4;
    if (n % 5 == 0) return -n / 5;
    return -(n + 3) / 4;
  }
  // Looks for the largest divisor from the root of n + 1 down to just above half of it, which
  // keeps the layout near square: 1000 starts at 31 and ends at 25. Without such a divisor the
  // root itself is used, so 151 gives 12.
  const int b = static_cast<int>(std::sqrt(static_cast<double>(n) + 1));
  for (int d = b; d > b / 2; --d) {
    if (n % d == 0) return d;
  }
  return b;
}

// The strip length a layout uses: the given one, else GetStripSize's; 0 is 1.
int LayoutStrip(int n, int strip) {
  int s = strip != 0 ? strip : ZtColorChart::GetStripSize(n);
  // The layouts divide by this value, so it must not be 0.
  return s == 0 ? 1 : s;
}

}  // namespace

ZtColorChart::ZtColorChart() = default;

ZtColorChart::~ZtColorChart() = default;

// A change made through this reference bypasses SetMatrix, so the channel information is not
// updated.
ZtMatrix& ZtColorChart::GetIndexedMatrix(int i) {
  return mMatrices[i];
}

const ZtMatrix& ZtColorChart::GetIndexedMatrix(int i) const {
  return mMatrices[i];
}

unsigned long ZtColorChart::GetIndexedType(int i) const {
  return mMatrices[i].GetType();
}

// Goes by order alone, so it can name another set than GetMatrix returns: with CMYK added before
// Lab, GetType(0) gives CMYK but GetMatrix(0) gives the Lab set.
unsigned long ZtColorChart::GetType(unsigned long space) const {
  for (int i = 0; i < mMatrices.GetCount(); ++i) {
    const unsigned long type = mMatrices[i].GetType();
    if (space == 0 || type == space ||
        (ZtColorType::IsColorSpaceClass(space) && ZtColorType::GetColorSpaceClass(type) == space)) {
      return type;
    }
  }
  return 0;
}

void ZtColorChart::SetInfo(const ZtString& key, const ZtString& value) {
  mInfo.SetString(key, value);
}

ZtString ZtColorChart::GetInfo(const ZtString& key, const ZtString& def) const {
  return mInfo.GetString(key, def);
}

void ZtColorChart::SetInfo(InfoKey key, const ZtString& value) {
  SetInfo(GetKey(key), value);
}

ZtString ZtColorChart::GetInfo(InfoKey key, const ZtString& def) const {
  return GetInfo(GetKey(key), def);
}

ZtString ZtColorChart::GetKey(InfoKey key) {
  switch (key) {
    case kRowLength:
      return "LGOROWLENGTH";
    case kInstrument:
      return "INSTRUMENT";
    case kPurpose:
      return "PURPOSE";
  }
  // Reached only by a number cast to InfoKey that is none of the three.
  ZT_THROW(ZtErr::ArgErr);
}

ZtMatrix ZtColorChart::GetMatrix(unsigned long space) const {
  const int count = mMatrices.GetCount();
  auto first = [&](auto fits) -> const ZtMatrix* {
    for (int i = 0; i < count; ++i) {
      if (fits(mMatrices[i].GetType())) return &mMatrices[i];
    }
    return nullptr;
  };
  const ZtMatrix* found = nullptr;
  // Each search runs through all sets before the next one starts, so rank beats order: a Lab set
  // added last still comes before a reflectance set added first.
  if (space == 0 || space == ZtSpace::CIESpace) {
    found = first([](unsigned long t) { return t == ZtSpace::Lab; });
    if (!found) found = first([](unsigned long t) { return t == ZtSpace::Remission; });
    if (!found) {
      found = first([](unsigned long t) {
        return t == ZtSpace::CIESpace || ZtColorType::GetColorSpaceClass(t) == ZtSpace::CIESpace;
      });
    }
    if (!found && space == 0 && count > 0) found = &mMatrices[0];
  } else {
    found = first([space](unsigned long t) {
      return t == space ||
             (ZtColorType::IsColorSpaceClass(space) && ZtColorType::GetColorSpaceClass(t) == space);
    });
  }
  return found ? *found : ZtMatrix();
}

void ZtColorChart::SetMatrix(const ZtMatrix& matrix, bool replaceClass) {
  const unsigned long type = matrix.GetType();
  if (type == 0) return;
  if (!replaceClass) {
    for (int i = 0; i < mMatrices.GetCount(); ++i) {
      if (mMatrices[i].GetType() == type) {
        mMatrices[i] = matrix;
        return;
      }
    }
  } else {
    // Runs backwards because removing an entry moves the later ones down.
    for (int i = mMatrices.GetCount() - 1; i >= 0; --i) {
      if (ZtColorType::SameColorSpaceClass(mMatrices[i].GetType(), type)) mMatrices.Remove(i);
    }
  }
  mMatrices.AddBack(matrix);
  UpdateChannelInfo();
}

void ZtColorChart::ReadFromFile(const ZtFileSpec& spec) {
  // Stored before anything is read, because UpdateChannelInfo looks for ink letters in this name;
  // it stays changed if the read throws.
  mFileSpec = spec;
  mInfo.Clear();
  switch (spec.GetType()) {
    case kZtFileTypeText:
      ReadFromString(ReadWholeFile(spec));
      return;
    case kZtFileTypeICC:
      ReadFromICCFile(spec);
      return;
    case kZtFileTypeCSC: {
      ZtMatrix device;
      ZtMatrix measured;
      CSCFormatMatrixReader(device, measured).ReadFromFile(spec);
      SetMatrix(device, false);
      SetMatrix(measured, false);
      return;
    }
    case kZtFileTypeCSV:
      // Commas become blanks so that the IT8 text reader can split the fields.
      ReadFromString(ReadWholeFile(spec).replace(',', ' '));
      return;
    case kZtFileTypePSN: {
      ZtMatrix device;
      ZtMatrix lab;
      PSNFormatMatrixReader(device, lab).ReadFromFile(spec);
      SetMatrix(device, false);
      SetMatrix(lab, false);
      return;
    }
    default:
      ZT_THROW_DETAIL(ZtErr::FormatErr, spec.GetName().c_str());
  }
}

void ZtColorChart::ReadFromString(const ZtString& text) {
  // A first pass without a data base, just to learn which types the text holds. Each type is then
  // parsed in a pass of its own, so one that fails does not cost the others.
  IT8FormatInfoReader header(nullptr);
  header.ReadFromString(text);
  const ZtArray<unsigned long> found = header.GetFoundTypes();
  for (int i = 0; i < found.GetCount(); ++i) {
    try {
      ReadMatrix(text, found[i], i == 0);
    } catch (const ZtError& error) {
      ZtDebugPrintfImpl(1, "ZtColorChart: the %s set is left out: %s\n",
                        ZtColorType::GetName(found[i]).c_str(), error.what());
    }
  }
}

void ZtColorChart::ReadMatrix(const ZtString& text, unsigned long type, bool withInfo) {
  ZtMatrix m;
  IT8Format2MatrixReader reader(m, type, withInfo ? &mInfo : nullptr);
  reader.ReadFromString(text);
  if (ZtColorType::IsSpectralSpace(m.GetType())) {
    // Relies on the keywords that the pass for the first type stores in mInfo. Emission is settled
    // first so that the scaling applies to reflectance alone: a maximum of 87.5 is taken as
    // percent and becomes 0.875.
    if (mInfo.GetString("ILLUMINATION_NAME", ZtString()) == "Emission") m.SetType(ZtSpace::Emission);
    if (m.GetType() == ZtSpace::Remission && m.Width() > 0 && m.Max() > kPercentReflectance) m *= 0.01;
  }
  SetMatrix(m, false);
}

void ZtColorChart::ReadFromICCFile(const ZtFileSpec& spec) {
  ZtSmartPtr<ZtICCProfile> profile;
  profile.Set(new ZtICCProfile(), true);
  profile->ReadFile(spec, ZtICCProfileBasic::kReadAll);
  if (profile->GetDeviceClass() == ZtICCSig("nmcl")) {
    if (auto* named = ZtCastTo<ZtNamedColor2TypeTag>(profile->GetTag(ZtICCSig("ncl2"), true)))
      named->GetColors(*this);
    // A named-colour profile ends here even without the tag, and then adds no set.
    return;
  }
  const ZtMatrix device = GetProfilingDCSData(*profile, &mInfo);
  const ZtMatrix measured = GetProfilingPCSData(*profile, &mInfo);
  if (device.Width() > 0) SetMatrix(device, false);
  if (measured.Width() > 0) SetMatrix(measured, false);
}

ZtString ZtColorChart::WriteToString() const {
  // Missing sets are passed as an empty matrix; a fourth set is refused rather than dropped.
  const int count = mMatrices.GetCount();
  if (count > 3) ZT_THROW(ZtErr::UndefProc);
  const ZtMatrix none;
  IT8FormatMatrixWriter writer(count > 0 ? mMatrices[0] : none, count > 1 ? mMatrices[1] : none,
                               count > 2 ? mMatrices[2] : none, &mInfo, 5);
  return writer.Write2String();
}

void ZtColorChart::WriteToFile(const ZtFileSpec& spec) {
  if (spec.GetType() == kZtFileTypeICC) {
    WriteToICCFile(spec);
    return;
  }
  // Built before the file is opened, so a chart with too many sets throws without touching the
  // file. mFileSpec changes only once the write has gone through.
  const ZtString text = WriteToString();
  ZtFile file(spec, kZtWriteAccess);
  file.WriteString(text);
  file.Close();
  mFileSpec = spec;
}

void ZtColorChart::WriteToICCFile(const ZtFileSpec& spec) {
  ZtSmartPtr<ZtICCProfileAuto> profile;
  profile.Set(new ZtICCProfileAuto(), true);
  profile->SetColors(*this);
  profile->AddCopyrightTag(ZtString(kChartCopyright), 0);
  // The file's name as the profile's name, without its extension.
  profile->AddDescriptionTag(spec.GetBaseName(), 0);
  profile->WriteFile(spec, ZtICCProfileBasic::kFormatKeep, 0, true);
  mFileSpec = spec;
}

void ZtColorChart::UpdateChannelInfo() {
  const ZtMatrix device = GetMatrix(ZtSpace::DevSpace);
  ZtUpdateMCChannelInfo(&mInfo, device, GetMatrix(ZtSpace::CIESpace),
                        kZtMCChannelHidden | kZtMCChannelOverwrite);
  if (device.Height() > 4) NameChannelsFromFileName(device.Height());
}

void ZtColorChart::NameChannelsFromFileName(int channels) {
  const ZtString name = mFileSpec.GetName().hiCase();
  const long p = name.find("CMYK");
  if (p < 0) return;
  // The letter's place decides the channel, and an unknown letter uses up its place: with six
  // channels, CMYKOG names channel 4 Orange and channel 5 Green, while CMYK_G names just channel
  // 5.
  for (int k = 0; 4 + k < channels && p + 4 + k < name.length(); ++k) {
    ZtString ink;
    ZtVector colour;
    if (InkOfLetter(name[p + 4 + k], ink, colour))
      ZtSetMCChannelInfo(&mInfo, 4 + k, ink, colour, kZtMCChannelHidden);
  }
}

int ZtColorChart::GetStripSize(int n) {
  for (const KnownStripSize& known : kKnownStripSizes) {
    if (known.count == n) return known.strip;
  }
  if (n < 0) return 1;
  const int s = ComputedStripSize(n);
  return s == 0 ? 1 : s;
}

void ZtColorChart::GetSize(int& first, int& second, int n, int strip) {
  if (n < 1) {
    first = 0;
    second = 0;
    return;
  }
  const int s = LayoutStrip(n, strip);
  // The sign swaps the two extents: 20 patches give (3, 8) for a strip of 8 and (8, 3) for -8.
  if (s > 0) {
    first = (n + s) / s;
    second = s;
  } else {
    first = -s;
    second = (n - s) / -s;
  }
}

void ZtColorChart::GetPos(int& first, int& second, int index, int n, int strip) {
  if (n < 1) {
    first = 0;
    second = 0;
    return;
  }
  const int s = LayoutStrip(n, strip);
  // Patch 20 lies at (2, 4) for a strip of 8 and at (4, 2) for -8. The index is not checked
  // against n.
  if (s > 0) {
    first = index / s;
    second = index % s;
  } else {
    first = index % -s;
    second = index / -s;
  }
}
