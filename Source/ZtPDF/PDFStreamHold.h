#ifndef ZTPDF_PDFSTREAMHOLD_H
#define ZTPDF_PDFSTREAMHOLD_H

#include <utility>

#include "ZtIO/ZtStream.h"

// Holds one stream reference and releases it when the scope ends, unless
// it was handed on with Release: what a function made is freed when an
// error leaves it early.
class PDFStreamHold {
 public:
  explicit PDFStreamHold(ZtStream* stream) : mStream(stream) {}
  ~PDFStreamHold() {
    if (mStream) mStream->Delete();
  }
  PDFStreamHold(const PDFStreamHold&) = delete;
  PDFStreamHold& operator=(const PDFStreamHold&) = delete;

  ZtStream* Get() const { return mStream; }
  // Holds stream instead, without releasing the one held before.
  void Reset(ZtStream* stream) { mStream = stream; }
  ZtStream* Release() { return std::exchange(mStream, nullptr); }

 private:
  ZtStream* mStream;
};

#endif
