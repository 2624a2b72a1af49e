// ICC profiles beside lcms2, in one run: reading every Debian profile with
// all tag data (ours at level 2; lcms2 opening from memory and reading every
// tag raw), writing them (ours WriteStream; lcms2 cmsSaveProfileToMem), and
// the version 4 profile ID of a 1 MB profile (ours over the bytes; lcms2's
// cmsMD5computeID, which serialises the profile again first).

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

namespace {

// Loads the files on the first call and keeps them in a function-local static, so all benchmarks
// share the same bytes and disk reading stays out of the timed loops. With the error_code
// overload, a directory that can't be opened gives an empty range; the list is then empty and a
// pass does no work.
const std::vector<std::string>& DebianProfiles() {
  static const std::vector<std::string> profiles = [] {
    std::vector<std::string> out;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("/usr/share/color/icc", error)) {
      std::string extension = entry.path().extension().string();
      // Lower-casing first lets names ending in ".ICC" or ".Icm" pass the comparison below.
      std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
      if (!entry.is_regular_file() || (extension != ".icc" && extension != ".icm")) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
  }();
  return profiles;
}

// The size of one pass over the input. Reading and writing both report throughput against this
// figure, so ours and lcms2 are divided by the same number even if they write different sizes.
long TotalBytes(const std::vector<std::string>& profiles) {
  long total = 0;
  for (const std::string& p : profiles) total += static_cast<long>(p.size());
  return total;
}

// The profiles are read from memory streams made once: the stream stands
// for the file or image a profile comes from. (lcms2 copies the bytes into
// its own block when it opens them.)
void BM_ReadDebianProfiles_Ours(benchmark::State& state) {
  const auto& profiles = DebianProfiles();
  std::vector<ZtBuffer*> streams;
  // The streams are built outside the timed loop from bytes owned by the static list, which
  // outlives them.
  for (const std::string& bytes : profiles)
    streams.push_back(new ZtBuffer(bytes.data(), static_cast<unsigned long>(bytes.size())));
  for (auto _ : state) {
    for (ZtBuffer* in : streams) {
      // The streams are reused across iterations, so each must go back to its start or the next
      // read would begin where the last one ended.
      in->SetPosition(0, kZtSeekFromStart);
      // A new object per read keeps tags of the previous profile out, and puts construction and
      // destruction in the timing, as opening and closing are for lcms2.
      ZtICCProfileBasic profile;
      profile.ReadStream(*in, ZtICCProfileBasic::kReadAll);
      benchmark::DoNotOptimize(profile.GetTagCount());
    }
  }
  for (ZtBuffer* in : streams) in->Delete();
  state.SetBytesProcessed(state.iterations() * TotalBytes(profiles));
}
BENCHMARK(BM_ReadDebianProfiles_Ours);

void BM_ReadDebianProfiles_Lcms2(benchmark::State& state) {
  // An empty handler keeps lcms2 silent about profiles it objects to. It is a global setting and
  // stays in place after this benchmark.
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  const auto& profiles = DebianProfiles();
  std::vector<char> scratch(1 << 20);
  for (auto _ : state) {
    for (const std::string& bytes : profiles) {
      cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
      // The count is signed because lcms2 returns -1 on error; the tag loop then doesn't run.
      const cmsInt32Number count = cmsGetTagCount(profile);
      for (cmsInt32Number i = 0; i < count; ++i) {
        const cmsTagSignature signature = cmsGetTagSignature(profile, static_cast<cmsUInt32Number>(i));
        // With a null buffer cmsReadRawTag returns just the tag's size. The second call copies the
        // data, after scratch has grown if needed; it never shrinks, so later passes don't
        // allocate again.
        const cmsUInt32Number size = cmsReadRawTag(profile, signature, nullptr, 0);
        if (size > scratch.size()) scratch.resize(size);
        cmsReadRawTag(profile, signature, scratch.data(), size);
      }
      cmsCloseProfile(profile);
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(profiles));
}
BENCHMARK(BM_ReadDebianProfiles_Lcms2);

void BM_WriteDebianProfiles_Ours(benchmark::State& state) {
  const auto& files = DebianProfiles();
  // Sized up front so that profiles[i] belongs to files[i] and no profile is moved while the list
  // is filled.
  std::vector<ZtICCProfileBasic> profiles(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    ZtBuffer in(files[i].data(), static_cast<unsigned long>(files[i].size()));
    // kReadAll brings in the tag data here, before the stream goes out of scope and before timing
    // starts.
    profiles[i].ReadStream(in, ZtICCProfileBasic::kReadAll);
  }
  for (auto _ : state) {
    for (ZtICCProfileBasic& profile : profiles) {
      // Each write starts with an empty buffer, so the cost of growing it is part of the result.
      ZtBuffer out;
      out.Open(kZtWriteAccess);
      profile.WriteStream(out, 0, 0, false);
      benchmark::DoNotOptimize(out.GetSize());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(files));
}
BENCHMARK(BM_WriteDebianProfiles_Ours);

void BM_WriteDebianProfiles_Lcms2(benchmark::State& state) {
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  const auto& files = DebianProfiles();
  std::vector<cmsHPROFILE> profiles;
  for (const std::string& bytes : files)
    profiles.push_back(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
  // Starts at 2 MB and grows on demand, so after the first pass the loop reuses the same memory.
  std::vector<char> out(1 << 21);
  for (auto _ : state) {
    for (cmsHPROFILE profile : profiles) {
      cmsUInt32Number size = 0;
      // The call with a null pointer computes the size needed, and the second one writes. Both are
      // inside the timed loop.
      cmsSaveProfileToMem(profile, nullptr, &size);
      if (size > out.size()) out.resize(size);
      cmsSaveProfileToMem(profile, out.data(), &size);
      benchmark::DoNotOptimize(size);
    }
  }
  for (cmsHPROFILE profile : profiles) cmsCloseProfile(profile);
  state.SetBytesProcessed(state.iterations() * TotalBytes(files));
}
BENCHMARK(BM_WriteDebianProfiles_Lcms2);

// A version 4 profile of 1 MB: a description and one private tag.
std::string MegabyteProfile() {
  ZtICCProfileBasic profile;
  // The ICC header keeps the major version in the top byte, here 4, and the minor version in the
  // next four bits, here 2.
  profile.Header()->version = 0x04200000;
  auto* tag = new ZtICCTag(ZtICCSig("Zbig"));
  tag->SetType(ZtICCSig("Zdat"));
  // 1,048,576 - 200 = 1,048,376 bytes of data; the 200 bytes held back allow for the header, the
  // tag table and the tag's own overhead.
  const std::string data((1 << 20) - 200, '\x5A');
  tag->SetData(data.data(), static_cast<unsigned long>(data.size()), kBigEndian);
  profile.AddTag(tag);
  // Gives up the local claim on the tag. The profile must keep it alive from here on, because
  // WriteStream below still needs its data.
  tag->Delete();
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  profile.WriteStream(out, 0, 0, false);
  unsigned long size = 0;
  const char* bytes = out.GetBuffer(&size);
  // The pointer belongs to the local buffer, so the bytes are copied out before it is destroyed.
  // The explicit size matters because a profile contains zero bytes.
  return std::string(bytes, size);
}

void BM_ProfileID1MB_Ours(benchmark::State& state) {
  const std::string bytes = MegabyteProfile();
  unsigned char id[16];
  for (auto _ : state) {
    // A new stream for each iteration means that hashing starts at the first byte each time.
    ZtBuffer in(bytes.data(), static_cast<unsigned long>(bytes.size()));
    ZtICCProfileBasic::CalcProfileIDFromStream(&in, id, nullptr);
    benchmark::DoNotOptimize(id[0]);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}
BENCHMARK(BM_ProfileID1MB_Ours);

void BM_ProfileID1MB_Lcms2(benchmark::State& state) {
  const std::string bytes = MegabyteProfile();
  cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  for (auto _ : state) benchmark::DoNotOptimize(cmsMD5computeID(profile));
  cmsCloseProfile(profile);
  state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}
BENCHMARK(BM_ProfileID1MB_Lcms2);

// One million colours (a 100^3 RGB grid) through sRGB.icc's relative
// colorimetric RGB to XYZ transform, ours beside lcms2's double-precision one.
const char kSRGBProfile[] = "/usr/share/color/icc/colord/sRGB.icc";
// 100 levels per channel give 1,000,000 colours. Dividing by 99 makes the levels include both 0
// and full scale.
constexpr int kGridSide = 100;

void BM_SRGBToXYZ1M_Ours(benchmark::State& state) {
  ZtICCProfile* profile = new ZtICCProfile();
  profile->ReadFile(ZtFileSpec(kSRGBProfile), ZtICCProfileBasic::kReadAll);
  ZtTrafo* trafo = profile->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled);
  // The transform is used after the profile is released and has its own Delete at the end.
  profile->Delete();
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kGridSide * kGridSide * kGridSide; ++i) {
      // The index is split into base-100 digits: i = 123456 gives levels 12, 34 and 56, so red is
      // 12 * 255 / 99 = 30.9. The integer division has to come before the multiplication by 255.0.
      const ZtVector rgb(3, ZtSpace::RGB, (i / (kGridSide * kGridSide)) * 255.0 / (kGridSide - 1),
                         (i / kGridSide % kGridSide) * 255.0 / (kGridSide - 1),
                         (i % kGridSide) * 255.0 / (kGridSide - 1));
      sum += trafo->Transform(rgb)[1];
    }
    benchmark::DoNotOptimize(sum);
  }
  trafo->Delete();
}
BENCHMARK(BM_SRGBToXYZ1M_Ours)->Unit(benchmark::kMillisecond);

void BM_SRGBToXYZ1M_Lcms2(benchmark::State& state) {
  cmsHPROFILE peer = cmsOpenProfileFromFile(kSRGBProfile, "r");
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  cmsHTRANSFORM transform =
      cmsCreateTransform(peer, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  std::vector<double> rgb;
  for (int i = 0; i < kGridSide * kGridSide * kGridSide; ++i) {
    // The same grid as in our benchmark, but lcms2's double RGB runs from 0 to 1: level 12 becomes
    // 12 / 99 = 0.121. The array is filled before timing, while our loop builds each vector as it
    // goes.
    rgb.push_back((i / (kGridSide * kGridSide)) / double(kGridSide - 1));
    rgb.push_back((i / kGridSide % kGridSide) / double(kGridSide - 1));
    rgb.push_back((i % kGridSide) / double(kGridSide - 1));
  }
  std::vector<double> out(rgb.size());
  for (auto _ : state) {
    cmsDoTransform(transform, rgb.data(), out.data(), kGridSide * kGridSide * kGridSide);
    benchmark::DoNotOptimize(out.data());
  }
  cmsDeleteTransform(transform);
  cmsCloseProfile(xyz);
  cmsCloseProfile(peer);
}
BENCHMARK(BM_SRGBToXYZ1M_Lcms2)->Unit(benchmark::kMillisecond);

}  // namespace
