// The PDF stream decoders beside the libraries they sit on, in one run:
// Flate decoding of 100 MB through FlateDecode and through zlib's
// uncompress; DCT decoding of a 20-megapixel JPEG through DCTDecode and
// through a plain libjpeg jpeg_read_scanlines loop. The difference of each
// pair is the filters' overhead.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

// After <cstdio>: libjpeg's header needs FILE and size_t.
#include <jpeglib.h>

#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFFilter.h"

namespace {

// 100 * 1048576 = 104857600 bytes of plain data, the length both Flate benchmarks check their
// output against.
constexpr size_t kFlateSize = 100u << 20;
// 5472 x 3648 gives 19961856 pixels, or 59885568 bytes at three samples each.
constexpr int kJpegWidth = 5472;
constexpr int kJpegHeight = 3648;  // 20 megapixels
constexpr unsigned long kReadBlock = 1 << 20;

// Report-like data: page texts, runs and noise, compressed by zlib at its
// default level.
struct FlateInput {
  std::string plain;
  std::string compressed;
};

// Generated and compressed on the first call only, outside the timed loops. The generator's
// sequence for a fixed seed is set by the C++ standard.
const FlateInput& Flate() {
  static const FlateInput input = [] {
    FlateInput in;
    std::mt19937 random(7);
    in.plain.reserve(kFlateSize);
    while (in.plain.size() < kFlateSize) {
      const unsigned kind = random() % 3;
      if (kind == 0) in.plain += "0.5 0.5 0.5 rg 72 720 m 540 720 l S BT /F1 9 Tf (Delta E 0.42) Tj ET\n";
      // A run of one byte value, 0 to 199 long; a length of 0 adds nothing and the loop simply
      // draws again.
      if (kind == 1) in.plain.append(random() % 200, static_cast<char>(random()));
      if (kind == 2)
        for (int i = 0; i < 64; ++i) in.plain += static_cast<char>(random());
    }
    // The last piece may overshoot by up to 198 bytes, so the text is cut to the exact size the
    // benchmarks compare with.
    in.plain.resize(kFlateSize);
    // compressBound gives the worst-case length, so the output cannot run out of room. compress
    // then replaces size with the length really used, and the second resize drops the unused tail.
    uLongf size = compressBound(static_cast<uLong>(in.plain.size()));
    in.compressed.resize(size);
    compress(reinterpret_cast<Bytef*>(in.compressed.data()), &size, reinterpret_cast<const Bytef*>(in.plain.data()),
             static_cast<uLong>(in.plain.size()));
    in.compressed.resize(size);
    return in;
  }();
  return input;
}

// A 20-megapixel RGB photograph stand-in, encoded at quality 90.
const std::string& Jpeg() {
  static const std::string jpeg = [] {
    std::string samples;
    samples.reserve(static_cast<size_t>(kJpegWidth) * kJpegHeight * 3);
    std::mt19937 random(11);
    // Slow ramps in x and y plus noise of 0 to 7, wrapped to a byte. At x = 80, y = 8, c = 1 the
    // ramps give 10 * 2 + 2 = 22, so the sample lies between 22 and 29.
    for (int y = 0; y < kJpegHeight; ++y)
      for (int x = 0; x < kJpegWidth; ++x)
        for (int c = 0; c < 3; ++c)
          samples += static_cast<char>(((x >> 3) * (c + 1) + (y >> 2) + static_cast<int>(random() % 8)) & 0xFF);
    ZtBuffer* out = new ZtBuffer;
    DCTEncode encoder;
    encoder.Init(kJpegWidth, kJpegHeight, 3, ZtSpace::RGB, 90);
    // With false the buffer stays ours: it is still read after Detach and is released by the
    // Delete below. The decoders get theirs with true and nothing here deletes it afterwards.
    encoder.Attach(out, false);
    encoder.Write(samples.data(), static_cast<unsigned long>(samples.size()), nullptr);
    // End comes before the buffer is read, so that the encoder can finish the JPEG stream first.
    encoder.End();
    encoder.Detach();
    unsigned long size = 0;
    const char* bytes = out->GetBuffer(&size);
    // Copies the bytes into the string before the buffer they came from is released.
    std::string result(bytes, size);
    out->Delete();
    return result;
  }();
  return jpeg;
}

// Reads until a block comes back less than full, which is taken as the end. If the length is a
// multiple of the block, one further read returning 0 ends the loop: 100 MB in 1 MB blocks takes
// 101 reads. The block must not be empty, or 0 would equal its size and the loop would not end.
unsigned long ReadThrough(ZtFilter& decoder, std::vector<char>& block) {
  unsigned long total = 0;
  unsigned long got = 0;
  do {
    decoder.Read(block.data(), static_cast<unsigned long>(block.size()), &got);
    total += got;
  } while (got == block.size());
  return total;
}

void BM_FlateDecodeFilter(benchmark::State& state) {
  const FlateInput& in = Flate();
  std::vector<char> block(kReadBlock);
  for (auto _ : state) {
    // Decoding uses up the stream, so each pass starts with a new decoder and a new buffer, and
    // the time includes setting them up.
    FlateDecode decoder;
    decoder.Attach(new ZtBuffer(in.compressed.data(), static_cast<unsigned long>(in.compressed.size())), true);
    const unsigned long total = ReadThrough(decoder, block);
    // Comparing the length catches a decode that stopped early and also makes the result of the
    // loop count.
    if (total != in.plain.size()) state.SkipWithError("wrong size");
  }
  // The rate is in decompressed bytes, in both Flate benchmarks, so the two figures compare
  // directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFlateSize));
}

void BM_FlateDecodeZlibUncompress(benchmark::State& state) {
  const FlateInput& in = Flate();
  std::vector<Bytef> out(kFlateSize);
  for (auto _ : state) {
    // Has to be set again in each pass: uncompress reads it as the room available and overwrites
    // it with the length produced.
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(in.compressed.data()),
               static_cast<uLong>(in.compressed.size()));
    benchmark::DoNotOptimize(out.data());
    if (size != kFlateSize) state.SkipWithError("wrong size");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFlateSize));
}

void BM_DCTDecodeFilter(benchmark::State& state) {
  const std::string& jpeg = Jpeg();
  std::vector<char> block(kReadBlock);
  for (auto _ : state) {
    DCTDecode decoder;
    decoder.Attach(new ZtBuffer(jpeg.data(), static_cast<unsigned long>(jpeg.size())), true);
    const unsigned long total = ReadThrough(decoder, block);
    // The cast comes first so that the whole product is computed as unsigned long.
    if (total != static_cast<unsigned long>(kJpegWidth) * kJpegHeight * 3) state.SkipWithError("wrong size");
  }
  // Each pass counts as about 19.96 megapixels, and kIsRate divides the total by the elapsed time.
  // Starting from a double keeps the product out of integer arithmetic.
  state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kJpegWidth * kJpegHeight / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void BM_DCTDecodeLibjpegScanlines(benchmark::State& state) {
  const std::string& jpeg = Jpeg();
  // One row is overwritten by each scanline, so the whole image is not held in memory.
  std::vector<JSAMPLE> row(static_cast<size_t>(kJpegWidth) * 3);
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    // The error manager must be in place before jpeg_create_decompress, which may already report
    // through it. The standard one ends the process on a fatal error.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    // libjpeg reads from this memory without copying it, so the string has to outlive the decoder.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // jpeg_read_scanlines takes an array of row pointers, here just one, and advances
    // output_scanline by the rows it delivered.
    JSAMPROW rows[1] = {row.data()};
    while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, rows, 1);
    benchmark::DoNotOptimize(row.data());
    // Valid only once all scanlines have been read; stopping earlier would make libjpeg raise an
    // error here.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
  }
  state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kJpegWidth * kJpegHeight / 1e6,
                                                  benchmark::Counter::kIsRate);
}

// Registration order is running order, so each filter is followed by its plain library partner in
// the output.
BENCHMARK(BM_FlateDecodeFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlateDecodeZlibUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DCTDecodeFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DCTDecodeLibjpegScanlines)->Unit(benchmark::kMillisecond);

}  // namespace
