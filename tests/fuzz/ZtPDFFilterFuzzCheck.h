#ifndef TESTS_FUZZ_ZTPDFFILTERFUZZCHECK_H
#define TESTS_FUZZ_ZTPDFFILTERFUZZCHECK_H

// What the PDF filter fuzz target and its corpus test ask of any bytes: the
// first byte picks a decoder (Flate, LZW, LZW under a predictor, DCT or
// JPEG 2000), the rest is its input; decoding either delivers bytes or
// raises a ZtError, and never crashes, hangs or throws anything else.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/JPXDecode.h"
#include "ZtPDF/PDFFilter.h"

namespace ztpdffilterfuzz {

enum Selector { kFlate = 0, kLZW = 1, kLZWPredictor = 2, kDCT = 3, kJPX = 4, kSelectors = 5 };

// Decoded bytes read beyond this are not looked at: a header may promise
// more than is worth decoding here.
constexpr unsigned long kReadLimit = 1ul << 22;

// Reads the decoder in blocks up to the end or the limit; the bytes read.
inline unsigned long ReadAll(ZtFilter& decoder) {
  std::vector<char> block(65536);
  unsigned long total = 0;
  unsigned long got = 0;
  do {
    got = 0;
    decoder.Read(block.data(), static_cast<unsigned long>(block.size()), &got);
    total += got;
  } while (got == block.size() && total < kReadLimit);
  return total;
}

// The samples an image header in data declares: the first JPEG 2000 size
// segment (FF51) or JPEG frame header (FFC0 to FFC2). 0 when none is found.
// OpenJPEG and libjpeg allocate a whole image (or its coefficients) from
// these figures before reading the data, so a few bytes can ask for
// gigabytes; the fuzz target leaves such claims alone.
inline uint64_t DeclaredSamples(const uint8_t* data, size_t size, bool jpeg2000) {
  auto at = [&](size_t i, int n) {
    uint64_t v = 0;
    for (int k = 0; k < n; ++k) v = v << 8 | (i + k < size ? data[i + k] : 0);
    return v;
  };
  for (size_t i = 0; i + 1 < size; ++i) {
    if (data[i] != 0xFF) continue;
    if (jpeg2000 && data[i + 1] == 0x51) {
      const uint64_t width = at(i + 6, 4) - std::min(at(i + 6, 4), at(i + 14, 4));
      const uint64_t height = at(i + 10, 4) - std::min(at(i + 10, 4), at(i + 18, 4));
      return width * height * at(i + 38, 2);
    }
    if (!jpeg2000 && data[i + 1] >= 0xC0 && data[i + 1] <= 0xC2) return at(i + 5, 2) * at(i + 7, 2) * at(i + 9, 1);
  }
  return 0;
}

// Larger claims than this are not decoded by the fuzz target.
constexpr uint64_t kSampleBudget = uint64_t{1} << 26;

struct Ignore : MarkerProcessor {
  void ProcessMarker(int, unsigned int, const unsigned char*) override {}
};

// Decodes payload with the decoder the selector picks; a ZtError is an
// accepted answer.
inline void Decode(int selector, const uint8_t* payload, size_t size, uint8_t option) {
  ZtBuffer* source = new ZtBuffer(payload, static_cast<unsigned long>(size));
  switch (selector) {
    case kFlate: {
      FlateDecode decoder;
      decoder.SetInlineData(option & 1);
      decoder.Attach(source, true);
      ReadAll(decoder);
      break;
    }
    case kLZW: {
      LZWDecode decoder;
      decoder.SetEarlyChange(option & 1);
      decoder.Attach(source, true);
      ReadAll(decoder);
      break;
    }
    case kLZWPredictor: {
      LZWDecode* lzw = new LZWDecode;
      lzw->Attach(source, true);
      static const int kBits[] = {1, 2, 4, 8, 16};
      const int predictor = (option & 7) == 7 ? 2 : 10 + (option & 7) % 6;
      PredictorDecode* decoder = nullptr;
      try {
        decoder = new PredictorDecode(predictor, (option >> 3 & 3) + 1, (option >> 5) * 9 + 1, kBits[option % 5]);
      } catch (...) {
        lzw->Delete();
        throw;
      }
      decoder->Attach(lzw, true);
      try {
        ReadAll(*decoder);
      } catch (...) {
        decoder->Delete();
        throw;
      }
      decoder->Delete();
      break;
    }
    case kDCT: {
      DCTDecode decoder;
      decoder.SetInlineData(option & 1);
      decoder.Attach(source, true);
      if (option & 2) {
        Ignore ignore;
        decoder.EnumMarkers(&ignore);
      }
      int width = 0;
      int height = 0;
      decoder.GetImageParams(&width, &height, nullptr, nullptr, nullptr);
      // Rows of a large image are decoded only in part.
      ReadAll(decoder);
      break;
    }
    default: {
      JPXDecode decoder;
      decoder.Attach(source, true);
      int bits = 0;
      decoder.GetImageParams(nullptr, nullptr, nullptr, &bits, nullptr);
      ReadAll(decoder);
      break;
    }
  }
}

// The fault found for data, or "" when there is none. The first byte picks
// the decoder, the second holds its options.
inline std::string CheckFilterBytes(const uint8_t* data, size_t size) {
  if (size < 2) return "";
  const int selector = data[0] % kSelectors;
  if ((selector == kDCT || selector == kJPX) && DeclaredSamples(data + 2, size - 2, selector == kJPX) > kSampleBudget)
    return "";
  try {
    Decode(selector, data + 2, size - 2, data[1]);
  } catch (const ZtError&) {
  } catch (...) {
    return "an exception other than ZtError";
  }
  return "";
}

}  // namespace ztpdffilterfuzz

#endif
