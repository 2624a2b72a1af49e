// The JPEG module on 24-Mpixel images (6000 x 4000, quality 90), RGB and
// CMYK: reading and writing beside libjpeg-turbo's API called directly and
// beside djpeg and cjpeg on the same files (the tools run as processes, their
// start included); and the segment file swapping the embedded profile of a
// 20 MB JPEG beside jpegtran -copy all (a lossless rewrite of the same file)
// and exiftool putting the profile in. Rates are Mpixel/s (MB/s for the
// profile swap), all by wall-clock time since the tools run as processes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtJPEGFile.h"
#include "ZtPixMap/ZtPixMapJpeg.h"

extern char** environ;

namespace {

const unsigned long kWidth = 6000;
const unsigned long kHeight = 4000;
const double kMegapixels = kWidth * kHeight / 1e6;
const char* const kProfile = "/usr/share/color/icc/sRGB.icc";

// The files of the run, removed at exit.
struct BenchFolder {
  BenchFolder() {
    path = (std::filesystem::temp_directory_path() / "zt-jpeg-bench-XXXXXX").string();
    if (!mkdtemp(path.data())) std::abort();
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

std::string Folder() {
  static const BenchFolder folder;
  return folder.path;
}

std::string PathOf(const std::string& name) {
  return Folder() + "/" + name;
}

ZtFileSpec SpecOf(const std::string& name) {
  return ZtFileSpec(ZtString(PathOf(name).c_str()));
}

// Smooth gradients with a little texture: a photograph's kind of detail.
std::vector<unsigned char> Samples(int channels, bool noisy) {
  std::vector<unsigned char> samples(kWidth * kHeight * static_cast<unsigned long>(channels));
  unsigned seed = 12345;
  for (unsigned long y = 0; y < kHeight; ++y) {
    for (unsigned long x = 0; x < kWidth; ++x) {
      for (int c = 0; c < channels; ++c) {
        seed = seed * 1103515245 + 12345;
        const unsigned noise = noisy ? (seed >> 16) % 256 : (seed >> 16) % 9;
        samples[(y * kWidth + x) * static_cast<unsigned long>(channels) + static_cast<unsigned long>(c)] =
            static_cast<unsigned char>((x / 24 + y / 16 + static_cast<unsigned long>(c) * 60 + noise) % 256);
      }
    }
  }
  return samples;
}

// libjpeg's own compression of the samples into a file.
void LibjpegWrite(const std::string& path, const unsigned char* samples, int channels, J_COLOR_SPACE space,
                  int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  FILE* file = std::fopen(path.c_str(), "wb");
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = kWidth;
  cinfo.image_height = kHeight;
  cinfo.input_components = channels;
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const unsigned long rowBytes = kWidth * static_cast<unsigned long>(channels);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(samples + cinfo.next_scanline * rowBytes);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(file);
}

// libjpeg's own decompression of a file into one buffer.
std::vector<unsigned char> LibjpegRead(const std::string& path) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  FILE* file = std::fopen(path.c_str(), "rb");
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  const unsigned long rowBytes = cinfo.output_width * static_cast<unsigned long>(cinfo.output_components);
  std::vector<unsigned char> samples(rowBytes * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = samples.data() + cinfo.output_scanline * rowBytes;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return samples;
}

// Runs a tool with its output to /dev/null; false when it did not succeed.
bool Run(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Inputs {
  std::vector<unsigned char> rgb;
  std::vector<unsigned char> cmyk;
};

// The two 24-Mpixel files (by libjpeg, quality 90), the RGB samples as a
// PPM for cjpeg, and a 20 MB file with a profile for the segment benchmark.
const Inputs& Prepare() {
  static const Inputs inputs = [] {
    Inputs made;
    made.rgb = Samples(3, false);
    made.cmyk = Samples(4, false);
    LibjpegWrite(PathOf("rgb.jpg"), made.rgb.data(), 3, JCS_RGB, 90);
    LibjpegWrite(PathOf("cmyk.jpg"), made.cmyk.data(), 4, JCS_CMYK, 90);
    FILE* ppm = std::fopen(PathOf("rgb.ppm").c_str(), "wb");
    std::fprintf(ppm, "P6\n%lu %lu\n255\n", kWidth, kHeight);
    std::fwrite(made.rgb.data(), 1, made.rgb.size(), ppm);
    std::fclose(ppm);
    const std::vector<unsigned char> noisy = Samples(3, true);
    LibjpegWrite(PathOf("big-plain.jpg"), noisy.data(), 3, JCS_RGB, 87);
    Run({"exiftool", "-q", std::string("-icc_profile<=") + kProfile, "-o", PathOf("big.jpg"),
         PathOf("big-plain.jpg")});
    return made;
  }();
  return inputs;
}

void SetMegapixelRate(benchmark::State& state) {
  state.counters["Mpixel/s"] =
      benchmark::Counter(kMegapixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// --- Reading -----------------------------------------------------------------------

void BM_ZtRead(benchmark::State& state, const char* file) {
  Prepare();
  gDebugLevel = -1;
  for (auto _ : state) {
    ZtPixMapJpeg image;
    image.ReadFile(SpecOf(file));
    benchmark::DoNotOptimize(image.GetPixMapData());
  }
  SetMegapixelRate(state);
}

void BM_LibjpegRead(benchmark::State& state, const char* file) {
  Prepare();
  for (auto _ : state) benchmark::DoNotOptimize(LibjpegRead(PathOf(file)).data());
  SetMegapixelRate(state);
}

// libjpeg decoding every row into one row buffer, as djpeg does: the
// difference to BM_LibjpegRead is the cost of the whole-image buffer
// (fresh pages touched once), which every reader into memory pays.
void BM_LibjpegDecodeOnly(benchmark::State& state, const char* file) {
  Prepare();
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    FILE* in = std::fopen(PathOf(file).c_str(), "rb");
    jpeg_stdio_src(&cinfo, in);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    std::vector<unsigned char> row(cinfo.output_width * static_cast<unsigned long>(cinfo.output_components));
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW rows = row.data();
      jpeg_read_scanlines(&cinfo, &rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(in);
    benchmark::DoNotOptimize(row.data());
  }
  SetMegapixelRate(state);
}

void BM_Djpeg(benchmark::State& state, const char* file) {
  Prepare();
  for (auto _ : state)
    if (!Run({"djpeg", "-outfile", "/dev/null", PathOf(file)})) state.SkipWithError("djpeg failed");
  SetMegapixelRate(state);
}

BENCHMARK_CAPTURE(BM_ZtRead, RGB, "rgb.jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LibjpegRead, RGB, "rgb.jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LibjpegDecodeOnly, RGB, "rgb.jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Djpeg, RGB, "rgb.jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ZtRead, CMYK, "cmyk.jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LibjpegRead, CMYK, "cmyk.jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LibjpegDecodeOnly, CMYK, "cmyk.jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
// djpeg has no CMYK output: it also converts to RGB for its PPM.
BENCHMARK_CAPTURE(BM_Djpeg, CMYK, "cmyk.jpg")->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Writing -----------------------------------------------------------------------

void BM_ZtWrite(benchmark::State& state, unsigned long colorType) {
  const Inputs& inputs = Prepare();
  const std::vector<unsigned char>& samples = colorType == ZtSpace::RGB ? inputs.rgb : inputs.cmyk;
  ZtPixMapJpeg image;
  image.Alloc(kWidth, kHeight, colorType, ZtPixMap::kFormat8, 0, -1);
  std::copy(samples.begin(), samples.end(), static_cast<unsigned char*>(image.GetPixMapData()));
  // The module complements CMYK on the way; libjpeg below is handed the
  // samples as they go into the file.
  for (auto _ : state) image.WriteFile(SpecOf("zt-out.jpg"));
  SetMegapixelRate(state);
}

void BM_LibjpegWrite(benchmark::State& state, unsigned long colorType) {
  const Inputs& inputs = Prepare();
  const bool rgb = colorType == ZtSpace::RGB;
  for (auto _ : state)
    LibjpegWrite(PathOf("libjpeg-out.jpg"), rgb ? inputs.rgb.data() : inputs.cmyk.data(), rgb ? 3 : 4,
                 rgb ? JCS_RGB : JCS_CMYK, 90);
  SetMegapixelRate(state);
}

void BM_Cjpeg(benchmark::State& state) {
  Prepare();
  for (auto _ : state)
    if (!Run({"cjpeg", "-quality", "90", "-outfile", PathOf("cjpeg-out.jpg"), PathOf("rgb.ppm")}))
      state.SkipWithError("cjpeg failed");
  SetMegapixelRate(state);
}

BENCHMARK_CAPTURE(BM_ZtWrite, RGB, ZtSpace::RGB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LibjpegWrite, RGB, ZtSpace::RGB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ZtWrite, CMYK, ZtSpace::CMYK)->Unit(benchmark::kMillisecond)->UseRealTime();
// cjpeg reads no CMYK input: libjpeg alone is the peer here.
BENCHMARK_CAPTURE(BM_LibjpegWrite, CMYK, ZtSpace::CMYK)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Profile swap without recompression -------------------------------------------

void SetFileRate(benchmark::State& state) {
  const double megabytes = static_cast<double>(std::filesystem::file_size(PathOf("big.jpg"))) / 1e6;
  state.counters["MB"] = megabytes;
  state.counters["MB/s"] =
      benchmark::Counter(megabytes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ZtJPEGFileSwapProfile(benchmark::State& state) {
  Prepare();
  ZtICCProfile* profile = ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(kProfile)));
  // The segment listing goes to /dev/null, not into the benchmark's table.
  std::fflush(stdout);
  const int saved = dup(1);
  const int devNull = open("/dev/null", O_WRONLY);
  for (auto _ : state) {
    dup2(devNull, 1);
    ZtJPEGFile file;
    file.ReadFile(SpecOf("big.jpg"));
    file.RemoveICCProfile();
    file.AddICCProfile(profile);
    file.WriteFile(SpecOf("zt-swapped.jpg"));
    std::fflush(stdout);
    dup2(saved, 1);
  }
  close(devNull);
  close(saved);
  profile->Delete();
  SetFileRate(state);
}

void BM_JpegtranCopyAll(benchmark::State& state) {
  Prepare();
  for (auto _ : state)
    if (!Run({"jpegtran", "-copy", "all", "-outfile", PathOf("jpegtran-out.jpg"), PathOf("big.jpg")}))
      state.SkipWithError("jpegtran failed");
  SetFileRate(state);
}

void BM_ExiftoolSetProfile(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    std::filesystem::remove(PathOf("exiftool-out.jpg"));
    if (!Run({"exiftool", "-q", std::string("-icc_profile<=") + kProfile, "-o", PathOf("exiftool-out.jpg"),
              PathOf("big-plain.jpg")}))
      state.SkipWithError("exiftool failed");
  }
  SetFileRate(state);
}

BENCHMARK(BM_ZtJPEGFileSwapProfile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegtranCopyAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExiftoolSetProfile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
