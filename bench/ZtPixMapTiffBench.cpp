// The TIFF module reading and writing 24-Mpixel images (6000 x 4000: RGB of
// 8 and 16 bits, CMYK of 8 bits; LZW and uncompressed), whole files and strip
// by strip, beside libtiff called directly (TIFFReadRGBAImage,
// TIFFReadEncodedStrip, TIFFWriteEncodedStrip) and tiffcp copying the same
// files. The rate counter "px/s" is pixels a second (divide by 1e6 for
// Mpixel/s). The files are made once in a temporary folder, removed at exit.
//
// Run: taskset -c 5 build-release/bench/ZtPixMapTiffBench --benchmark_min_time=0.2

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtPixMapTiff.h"

// Handed to posix_spawnp, so that tiffcp starts with this process's environment. POSIX leaves the
// declaration of this variable to the program.
extern char** environ;

namespace {

constexpr uint32_t kWidth = 6000;
constexpr uint32_t kHeight = 4000;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

// The values serve as indexes into kLayouts, into the cache in Samples and into the path table in
// FileOf, and they are also the first benchmark argument. A new kind needs a row at the same
// position in kLayouts and a larger size for both static arrays.
enum Kind { kRGB8, kRGB16, kCMYK8 };
struct Layout {
  const char* name;
  uint16_t samples;
  uint16_t bits;
  uint16_t photometric;
  unsigned long type;
};
const Layout kLayouts[] = {{"rgb8", 3, 8, PHOTOMETRIC_RGB, ZtSpace::RGB},
                           {"rgb16", 3, 16, PHOTOMETRIC_RGB, ZtSpace::RGB},
                           {"cmyk8", 4, 8, PHOTOMETRIC_SEPARATED, ZtSpace::CMYK}};

// The temporary folder, removed when the program ends.
struct Folder {
  std::string path;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zt-tiff-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside the pattern and creates the folder. When it fails, the files
    // go straight into /tmp.
    path = mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
  }
  ~Folder() {
    std::error_code ec;
    // The fallback /tmp is not ours to delete, so it is left alone. The error_code overload
    // reports a failed removal without throwing, which a destructor must not do.
    if (path != "/tmp") std::filesystem::remove_all(path, ec);
  }
};
Folder& TheFolder() {
  // Built on the first call and destroyed at normal exit, so a run that asks for no file makes no
  // folder.
  static Folder folder;
  return folder;
}

// Smooth ramps with a fine texture: compressible, not trivially.
const std::vector<unsigned char>& Samples(Kind kind) {
  // Each kind is generated once and kept to the end of the program: 72 MB for rgb8, 144 MB for
  // rgb16 and 96 MB for cmyk8. A filled vector is not resized again, so the references handed out
  // stay valid.
  static std::vector<unsigned char> cache[3];
  std::vector<unsigned char>& data = cache[kind];
  if (!data.empty()) return data;
  const Layout& l = kLayouts[kind];
  const size_t bps = l.bits / 8;
  data.resize(static_cast<size_t>(kPixels) * l.samples * bps);
  size_t i = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      for (unsigned s = 0; s < l.samples; ++s) {
        // For x = 10, y = 4, s = 0 the terms are 3, 6 and (10 ^ 4) & 7 = 6, so v = 15. At this
        // image size v stays below 14,004 and the mask changes nothing. The ramps wrap when
        // stored: at 256 for 8 bits, at 4096 for 16 bits because of the factor 16.
        const unsigned v = (x * (s + 1) / 3 + y * (3 - s % 3) / 2 + ((x ^ y) & 7)) & 0xFFFF;
        if (bps == 2) {
          const auto w = static_cast<uint16_t>(v * 16 + s);
          // Low byte first is how a little-endian machine holds a 16-bit sample in memory, and
          // libtiff takes samples in the host's order.
          data[i++] = static_cast<unsigned char>(w & 0xFF);
          data[i++] = static_cast<unsigned char>(w >> 8);
        } else {
          data[i++] = static_cast<unsigned char>(v);
        }
      }
    }
  }
  return data;
}

// libtiff writing the samples strip by strip, as our module lays them out.
void WriteWithLibtiff(const std::string& path, Kind kind, uint16_t compression) {
  const Layout& l = kLayouts[kind];
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
  // Asks libtiff for its own default number of rows. It derives them from the bytes in a row, so
  // width, samples per pixel and bits per sample must be set before this call.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0xFFFFFFFFu));
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  const std::vector<unsigned char>& data = Samples(kind);
  // Strip size and strip count follow from the tags above, so they can be asked only once those
  // are set.
  const tmsize_t stripSize = TIFFStripSize(tif);
  const uint32_t strips = TIFFNumberOfStrips(tif);
  size_t at = 0;
  for (uint32_t s = 0; s < strips; ++s) {
    // The last strip may hold fewer rows than the others, so its length is cut to the bytes left
    // in the samples.
    const tmsize_t n = std::min<tmsize_t>(stripSize, static_cast<tmsize_t>(data.size() - at));
    // The cast is there because libtiff takes a non-const pointer. Mode "w" writes in the host's
    // byte order, so the shared samples are not byte-swapped in place.
    TIFFWriteEncodedStrip(tif, s, const_cast<unsigned char*>(data.data() + at), n);
    at += static_cast<size_t>(n);
  }
  TIFFClose(tif);
}

std::string FileOf(Kind kind, uint16_t compression) {
  static std::string made[3][2];
  // The comparison gives column 0 for uncompressed and 1 for LZW. An empty path means the file has
  // not been written yet. Callers fetch the path before their timed loop, so making the file is
  // not measured, and our reader and libtiff's get the same file.
  std::string& path = made[kind][compression == COMPRESSION_LZW];
  if (path.empty()) {
    path = TheFolder().path + "/" + kLayouts[kind].name +
           (compression == COMPRESSION_LZW ? "-lzw" : "-none") + ".tif";
    WriteWithLibtiff(path, kind, compression);
  }
  return path;
}

ZtFileSpec Spec(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

void Rate(benchmark::State& state) {
  // This counter kind multiplies the value by the iterations itself, so it is given the pixels of
  // one image. An image taking 0.1 s shows as 240,000,000 px/s.
  state.counters["px/s"] =
      benchmark::Counter(static_cast<double>(kPixels), benchmark::Counter::kIsIterationInvariantRate);
}

uint16_t Compression(const benchmark::State& state) {
  return state.range(1) ? COMPRESSION_LZW : COMPRESSION_NONE;
}

// --- Ours -------------------------------------------------------------------------------------------

void BM_OursReadFile(benchmark::State& state) {
  gDebugLevel = -1;
  const std::string path = FileOf(static_cast<Kind>(state.range(0)), Compression(state));
  for (auto _ : state) {
    // A new object for each pass, so its construction and destruction are part of the measured
    // time.
    ZtPixMapTiff map;
    map.ReadFile(Spec(path));
    benchmark::DoNotOptimize(map.GetPixMapData());
  }
  Rate(state);
}

void BM_OursReadStrips(benchmark::State& state) {
  gDebugLevel = -1;
  const std::string path = FileOf(static_cast<Kind>(state.range(0)), Compression(state));
  ZtBuffer strip;
  for (auto _ : state) {
    ZtPixMapTiff map;
    // Nothing here counts rows: the loop below ends only because ReadStrip moves GetCurrentRow on
    // towards GetHeight.
    map.BeginRead(Spec(path));
    while (static_cast<unsigned long>(map.GetCurrentRow()) < map.GetHeight()) map.ReadStrip(strip);
    map.EndRead();
    benchmark::DoNotOptimize(strip.GetSize());
  }
  Rate(state);
}

// An image in plain order holding the samples.
ZtPixMapTiff* NewImage(Kind kind, uint16_t compression) {
  const Layout& l = kLayouts[kind];
  // The caller owns the image and ends it with Delete(), as both write benchmarks do after their
  // loop.
  auto* map = new ZtPixMapTiff();
  map->Alloc(kWidth, kHeight, l.type, l.bits == 16 ? ZtPixMap::kFormat16 : ZtPixMap::kFormat8, 0, -1);
  const std::vector<unsigned char>& data = Samples(kind);
  // Copied as a single run of bytes, which relies on the image's rows following one another
  // without padding. Alloc must come first, as it provides the memory.
  std::copy(data.begin(), data.end(), static_cast<unsigned char*>(map->GetPixMapData()));
  map->SetCompression(compression);
  return map;
}

void BM_OursWriteFile(benchmark::State& state) {
  gDebugLevel = -1;
  const Kind kind = static_cast<Kind>(state.range(0));
  ZtPixMapTiff* map = NewImage(kind, Compression(state));
  const std::string path = TheFolder().path + "/ours-out.tif";
  for (auto _ : state) map->WriteFile(Spec(path));
  map->Delete();
  Rate(state);
}

void BM_OursWriteStrips(benchmark::State& state) {
  gDebugLevel = -1;
  const Kind kind = static_cast<Kind>(state.range(0));
  ZtPixMapTiff* map = NewImage(kind, Compression(state));
  const std::string path = TheFolder().path + "/ours-strips.tif";
  const std::vector<unsigned char>& data = Samples(kind);
  // Divides evenly: 18,000 bytes for rgb8, 36,000 for rgb16 and 24,000 for cmyk8.
  const unsigned long rowBytes = data.size() / kHeight;
  for (auto _ : state) {
    // The caller hands strips in TIFF order from its own buffer.
    map->BeginWrite(Spec(path));
    const unsigned long rows = static_cast<unsigned long>(map->GetRowsPerStrip());
    const auto* bytes = static_cast<unsigned char*>(map->GetPixMapData());
    while (static_cast<unsigned long>(map->GetCurrentRow()) < kHeight) {
      const unsigned long row = static_cast<unsigned long>(map->GetCurrentRow());
      // The last strip takes just the rows that remain. With 64 rows to a strip, row 3968 would
      // leave 32 rows, or 576,000 bytes of rgb8. The loop condition keeps row below kHeight, so
      // the subtraction cannot wrap.
      const unsigned long n = std::min(rows, kHeight - row) * rowBytes;
      map->WriteStrip(const_cast<unsigned char*>(bytes) + row * rowBytes, static_cast<int>(n));
    }
    map->EndWrite();
  }
  map->Delete();
  Rate(state);
}

// --- libtiff and tiffcp -------------------------------------------------------------------------------

void BM_LibtiffReadRGBAImage(benchmark::State& state) {
  const std::string path = FileOf(static_cast<Kind>(state.range(0)), Compression(state));
  // Allocated and zeroed once before timing, so no pass pays for fresh memory; the next benchmark
  // measures that cost.
  std::vector<uint32_t> raster(static_cast<size_t>(kPixels));
  for (auto _ : state) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    // Every file ends as 8-bit RGBA in 32-bit pixels, so rgb16 is reduced and CMYK converted, work
    // that the strip readers do not ask of libtiff. The orientation argument puts the top row
    // first.
    TIFFReadRGBAImageOriented(tif, kWidth, kHeight, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    benchmark::DoNotOptimize(raster.data());
  }
  Rate(state);
}

// The same with a raster allocated for every image, as a reader that hands
// the image to its caller must.
void BM_LibtiffReadRGBAImageNewRaster(benchmark::State& state) {
  const std::string path = FileOf(static_cast<Kind>(state.range(0)), Compression(state));
  for (auto _ : state) {
    // new[] without an initialiser leaves the pixels unset, so no zeroing is timed, and the fresh
    // pages are first touched by the decoding.
    std::unique_ptr<uint32_t[]> raster(new uint32_t[static_cast<size_t>(kPixels)]);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    TIFFReadRGBAImageOriented(tif, kWidth, kHeight, raster.get(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    benchmark::DoNotOptimize(raster.get());
  }
  Rate(state);
}

void BM_LibtiffReadEncodedStrip(benchmark::State& state) {
  const std::string path = FileOf(static_cast<Kind>(state.range(0)), Compression(state));
  for (auto _ : state) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    std::vector<unsigned char> strip(static_cast<size_t>(TIFFStripSize(tif)));
    const uint32_t strips = TIFFNumberOfStrips(tif);
    // A size of -1 asks for the whole strip, which fits because the buffer has the size of a full
    // one.
    for (uint32_t s = 0; s < strips; ++s) TIFFReadEncodedStrip(tif, s, strip.data(), -1);
    TIFFClose(tif);
    benchmark::DoNotOptimize(strip.data());
  }
  Rate(state);
}

void BM_LibtiffWriteEncodedStrip(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  // Fills the cache ahead of the loop; otherwise the first timed write would include generating
  // the samples.
  Samples(kind);
  const std::string path = TheFolder().path + "/libtiff-out.tif";
  for (auto _ : state) WriteWithLibtiff(path, kind, Compression(state));
  Rate(state);
}

void BM_Tiffcp(benchmark::State& state) {
  const std::string path = FileOf(static_cast<Kind>(state.range(0)), Compression(state));
  const std::string out = TheFolder().path + "/tiffcp-out.tif";
  const std::string compression = state.range(1) ? "lzw" : "none";
  std::vector<std::string> argv = {"tiffcp", "-c", compression, path, out};
  // These pointers reach into the strings of argv, which must therefore stay alive and unchanged
  // through the loop. The closing null ends the list for the new process.
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "tiffcp", nullptr, nullptr, args.data(), environ) != 0) {
      state.SkipWithError("tiffcp is missing");
      // SkipWithError does not leave the loop by itself.
      break;
    }
    int status = 0;
    // Waiting makes each pass cover the tool's whole run and reaps the child.
    waitpid(pid, &status, 0);
  }
  Rate(state);
}

void Cases(benchmark::internal::Benchmark* b) {
  for (int kind : {kRGB8, kRGB16, kCMYK8})
    for (int lzw : {0, 1}) b->Args({kind, lzw});
  b->ArgNames({"kind", "lzw"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_OursReadFile)->Apply(Cases);
BENCHMARK(BM_LibtiffReadRGBAImage)->Apply(Cases);
BENCHMARK(BM_LibtiffReadRGBAImageNewRaster)->Apply(Cases);
BENCHMARK(BM_OursReadStrips)->Apply(Cases);
BENCHMARK(BM_LibtiffReadEncodedStrip)->Apply(Cases);
BENCHMARK(BM_OursWriteFile)->Apply(Cases);
BENCHMARK(BM_OursWriteStrips)->Apply(Cases);
BENCHMARK(BM_LibtiffWriteEncodedStrip)->Apply(Cases);
BENCHMARK(BM_Tiffcp)->Apply(Cases);

}  // namespace
