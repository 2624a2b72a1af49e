// The pixel map's geometry and filters on a 24-Mpixel RGB image (6000 x
// 4000, 8 bits), one thread, beside ImageMagick 6 running the counterpart
// on the same raw image (MAGICK_THREAD_LIMIT=1) and lcms2's cmsDoTransform
// beside ApplyTrafo. ImageMagick runs as its own process: its rows include
// reading the raw file, which the row "Magick/read" measures alone.
// Pasting runs a 1000 x 1000 source into the image (pixel by pixel through
// colour conversion, as the paste modes require).

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtLinkGenericTrafo.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtPixMap/ZtPixMap.h"

// POSIX leaves the declaration of environ to the program. RunMagick hands it to the child process,
// which is how the thread limit set there reaches ImageMagick.
extern char** environ;

namespace {

const unsigned long kWidth = 6000;
const unsigned long kHeight = 4000;
const unsigned long kSamples = kWidth * kHeight * 3;
const char* const kSRGB = "/usr/share/color/icc/sRGB.icc";
const char* const kAdobe = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

void FillImage(ZtPixMap& map) {
  map.Alloc(kWidth, kHeight, ZtSpace::RGB, ZtPixMap::kFormat8, 0, -1);
  auto* bytes = static_cast<unsigned char*>(map.GetPixMapData());
  // The same samples go to our operations, to the raw file and to lcms2, so the rows compare work
  // on identical data.
  for (unsigned long i = 0; i < kSamples; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 4093);
}

// Runs an operation on a fresh copy of the image each iteration; the copy
// is not timed.
void RunOurs(benchmark::State& state, const std::function<void(ZtPixMap&)>& op) {
  ZtPixMap source;
  FillImage(source);
  for (auto _ : state) {
    state.PauseTiming();
    ZtPixMap map;
    // Operations change the map in place and may change its size, so each iteration needs its own
    // copy and source stays as it was filled.
    map.Copy(source);
    state.ResumeTiming();
    // Besides the operation, the timed part takes in the destruction of map at the end of the loop
    // body.
    op(map);
    benchmark::DoNotOptimize(map.GetPixMapData());
  }
}

// The raw image in a file for ImageMagick, written once.
const std::string& RawFile() {
  // The static's initialiser runs on the first call only, and later calls return the stored path.
  // RunMagick makes that call before its loop, so writing the file is not timed.
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string file = std::string(tmp ? tmp : "/tmp") + "/ZtPixMapGeometryBench.rgb";
    ZtPixMap map;
    FillImage(map);
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out) {
      std::fwrite(map.GetPixMapData(), 1, kSamples, out);
      std::fclose(out);
    }
    return file;
  }();
  return path;
}

// ImageMagick on the raw image with the operations, output discarded.
void RunMagick(benchmark::State& state, const std::vector<std::string>& ops) {
  // Raw RGB has no header, so size and depth must come before the file name for ImageMagick to
  // know how to read it.
  std::vector<std::string> args = {
      "convert-im6.q16", "-size", std::to_string(kWidth) + "x" + std::to_string(kHeight),
      "-depth",          "8",     "rgb:" + RawFile()};
  args.insert(args.end(), ops.begin(), ops.end());
  args.push_back("null:");
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged from here until the last
  // spawn. The null pointer added after the loop ends the list, as exec requires.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // This must precede the spawn, since the child receives the environment as it stands at that
  // moment.
  setenv("MAGICK_THREAD_LIMIT", "1", 1);
  for (auto _ : state) {
    pid_t pid = 0;
    // posix_spawnp looks the program up in PATH and returns an error number rather than setting
    // errno. No shell is involved, so arguments such as "(" or "9000x6000!" need no quoting.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("ImageMagick 6 (convert-im6.q16) is not installed");
      return;
    }
    int status = 0;
    // Waiting inside the loop makes the elapsed time cover the child's start, reading, work and
    // exit. The work is done in another process, so it is the wall-clock time that shows it, not
    // this process's CPU time.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("ImageMagick failed");
  }
}

// op is pasted into a lambda whose map is called m, so each use must name it so. Commas inside the
// call's parentheses do not split the macro argument. One iteration is the whole measurement.
#define ZT_OURS(name, op) \
  BENCHMARK_CAPTURE(RunOurs, name, [](ZtPixMap& m) { op; })->Unit(benchmark::kMillisecond)->Iterations(1)
#define ZT_MAGICK(name, ...)                                                \
  BENCHMARK_CAPTURE(RunMagick, name, std::vector<std::string>{__VA_ARGS__}) \
      ->Unit(benchmark::kMillisecond)                                       \
      ->Iterations(1)

// With no operations the vector is empty and ImageMagick only reads the file and discards it;
// subtracting this row from another leaves roughly the cost of the operation.
ZT_MAGICK(read);
// ImageMagick's -rotate turns clockwise, so the pairing of 90 with 270 here, and of 270 with 90
// below, sets opposite senses of rotation side by side.
ZT_OURS(Rotate90, m.Rotate90());
ZT_MAGICK(rotate270, "-rotate", "270");
ZT_OURS(Rotate180, m.Rotate180());
ZT_MAGICK(rotate180, "-rotate", "180");
ZT_OURS(Rotate270, m.Rotate270());
ZT_MAGICK(rotate90, "-rotate", "90");
ZT_OURS(SwapRowsColumns, m.SwapRowsColumns());
ZT_MAGICK(transpose, "-transpose");
ZT_OURS(MirrorHorizontal, m.MirrorHorizontal());
ZT_MAGICK(flop, "-flop");
ZT_OURS(MirrorVertical, m.MirrorVertical());
ZT_MAGICK(flip, "-flip");

// Up to 9000 x 6000 and down to 3000 x 2000.
ZT_OURS(Rescale0_up, m.Rescale(9000, 6000, 0));
ZT_OURS(Rescale0_down, m.Rescale(3000, 2000, 0));
// The "!" makes ImageMagick take the size exactly instead of fitting the aspect ratio. Enlarging
// writes 54 million pixels, reducing 6 million, so the two directions differ in cost by output
// size alone.
ZT_MAGICK(Catrom_up, "-filter", "Catrom", "-resize", "9000x6000!");
ZT_MAGICK(Catrom_down, "-filter", "Catrom", "-resize", "3000x2000!");
ZT_OURS(Rescale1_up, m.Rescale(9000, 6000, 1));
ZT_OURS(Rescale1_down, m.Rescale(3000, 2000, 1));
ZT_MAGICK(Point_up, "-filter", "Point", "-resize", "9000x6000!");
ZT_MAGICK(Point_down, "-filter", "Point", "-resize", "3000x2000!");
ZT_OURS(Rescale2_up, m.Rescale(9000, 6000, 2));
ZT_OURS(Rescale2_down, m.Rescale(3000, 2000, 2));
ZT_MAGICK(Triangle_up, "-filter", "Triangle", "-resize", "9000x6000!");
// The counterpart of mode 2 changes with the direction: Triangle for enlarging, Box for reducing.
// At half size Box averages blocks of 2 x 2 pixels. Mode 3 below is split likewise, into Quadratic
// and Triangle.
ZT_MAGICK(Box_down, "-filter", "Box", "-resize", "3000x2000!");
ZT_OURS(Rescale3_up, m.Rescale(9000, 6000, 3));
ZT_OURS(Rescale3_down, m.Rescale(3000, 2000, 3));
ZT_MAGICK(Quadratic_up, "-filter", "Quadratic", "-resize", "9000x6000!");
ZT_MAGICK(Triangle_down, "-filter", "Triangle", "-resize", "3000x2000!");
ZT_OURS(Rescale4_up, m.Rescale(9000, 6000, 4));
ZT_OURS(Rescale4_down, m.Rescale(3000, 2000, 4));
ZT_MAGICK(Spline_up, "-filter", "Spline", "-resize", "9000x6000!");
ZT_MAGICK(Spline_down, "-filter", "Spline", "-resize", "3000x2000!");
ZT_OURS(Rescale5_up, m.Rescale(9000, 6000, 5));
ZT_OURS(Rescale5_down, m.Rescale(3000, 2000, 5));
ZT_OURS(Rescale6_up, m.Rescale(9000, 6000, 6));
ZT_OURS(Rescale6_down, m.Rescale(3000, 2000, 6));
ZT_MAGICK(Mitchell_up, "-filter", "Mitchell", "-resize", "9000x6000!");
ZT_MAGICK(Mitchell_down, "-filter", "Mitchell", "-resize", "3000x2000!");
ZT_OURS(Rescale7_up, m.Rescale(9000, 6000, 7));
ZT_OURS(Rescale7_down, m.Rescale(3000, 2000, 7));

// Gaussian (mode 1) beside ImageMagick's separable Gaussian; the triangle
// (mode 4, running sums) beside the same normalised weights as two
// one-dimensional convolutions.
ZT_OURS(Blur1_r2, m.Blur(2, 1));
// The radius 0 leaves the kernel's width to ImageMagick, which derives it from the sigma of 2.
ZT_MAGICK(blur_0x2, "-blur", "0x2");
ZT_OURS(Blur1_r20, m.Blur(20, 1));
ZT_MAGICK(blur_0x20, "-blur", "0x20");
ZT_OURS(Blur4_r2, m.Blur(2, 4));
// The "!" normalises the weights to a sum of one: 1,2,1 becomes 1/4, 1/2, 1/4 in each direction.
// Radius r takes 2r - 1 weights summing to r * r, so radius 20 below needs 39 weights with a sum
// of 400.
ZT_MAGICK(triangle_r2, "-define", "convolve:scale=!", "-morphology", "Convolve", "3x1:1,2,1", "-morphology",
          "Convolve", "1x3:1,2,1");
ZT_OURS(Blur4_r20, m.Blur(20, 4));
ZT_MAGICK(
    triangle_r20, "-define", "convolve:scale=!", "-morphology", "Convolve",
    "39x1:1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1",
    "-morphology", "Convolve",
    "1x39:1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,"
    "1");
ZT_OURS(Sharpen, m.Sharpen(1.5, 1, 0, 1));
ZT_MAGICK(unsharp, "-unsharp", "0x1.5+1+0");

long gBox[5][5] = {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}};
// The divisor 25 is the sum of the weights, so an even area keeps its value. ImageMagick's scale
// of 0.04 is the same 1/25. The lambda can use gBox without a capture because it is at namespace
// scope.
ZT_OURS(ApplyMatrix, m.ApplyMatrix(gBox, 25));
ZT_MAGICK(convolve5x5, "-virtual-pixel", "Edge", "-define", "convolve:scale=0.04", "-morphology", "Convolve",
          "5x5:1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1");

void BM_PastePixmap(benchmark::State& state) {
  ZtPixMap source;
  source.Alloc(1000, 1000, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 128);
  // Pasted at (2000, 1000), the source ends at (3000, 2000), well inside the image, so no part is
  // clipped. Capturing source by reference works because RunOurs calls the lambda before it
  // returns.
  RunOurs(state, [&](ZtPixMap& m) { m.PastePixmap(2000, 1000, source, 0); });
}
BENCHMARK(BM_PastePixmap)->Unit(benchmark::kMillisecond)->Iterations(1);
ZT_MAGICK(composite1000, "(", "-size", "1000x1000", "xc:gray50", ")", "-geometry", "+2000+1000",
          "-composite");

// sRGB to Adobe RGB through a 33-point link of the matrix/TRC chain.
void BM_ApplyTrafo(benchmark::State& state) {
  ZtICCProfile* from = ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(kSRGB)));
  ZtICCProfile* to = ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(kAdobe)));
  // The chain runs from the sRGB device values to the connection space and on to the Adobe RGB
  // device values. Both profiles are released before Init uses the chain, so the trafos taken from
  // them must remain usable without them.
  ZtTrafoList chain(from->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled), to->GetPCS2DCSTrafo(1), nullptr,
                    nullptr, nullptr, nullptr, true);
  from->Delete();
  to->Delete();
  ZtLinkGenericTrafo link;
  // The link is built before RunOurs starts, so the row measures only its application to the
  // image. With 33 points for each of three channels, a full grid has 35,937 nodes.
  link.Init(chain, 33, nullptr);
  RunOurs(state, [&](ZtPixMap& m) { m.ApplyTrafo(link); });
}
BENCHMARK(BM_ApplyTrafo)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Lcms2DoTransform(benchmark::State& state) {
  cmsHPROFILE a = cmsOpenProfileFromFile(kSRGB, "r");
  cmsHPROFILE b = cmsOpenProfileFromFile(kAdobe, "r");
  cmsHTRANSFORM transform = cmsCreateTransform(a, TYPE_RGB_8, b, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  ZtPixMap map;
  FillImage(map);
  for (auto _ : state) {
    // Input and output are the same buffer, which works because both formats take three bytes per
    // pixel. A second iteration would start from converted samples; Iterations(1) keeps it to one
    // pass over the original image.
    cmsDoTransform(transform, map.GetPixMapData(), map.GetPixMapData(), kWidth * kHeight);
    benchmark::DoNotOptimize(map.GetPixMapData());
  }
  cmsDeleteTransform(transform);
  cmsCloseProfile(a);
  cmsCloseProfile(b);
}
BENCHMARK(BM_Lcms2DoTransform)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
