// Encrypted files beside libqpdf and AES-CBC decryption beside OpenSSL:
// a file of 10 000 objects (our document encrypted by libqpdf with AES-128,
// revision 4) opened from memory with the user password and every object
// loaded (QPDF::processMemoryFile with the password and getAllObjects, each
// object's type asked so that it is parsed and decrypted); and 100 MB of
// AES-128-CBC data decrypted through AESDecode and through OpenSSL's EVP.
// libqpdf 11 asks its users to choose how PointerHolder behaves.
#define POINTERHOLDER_TRANSITION 4
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PDFBenchInputs.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFEncryption.h"
#include "ZtPDF/PDFName.h"

namespace {

constexpr int kObjects = 10000;
constexpr size_t kCipherBytes = 100u << 20;
const unsigned char kKey[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const unsigned char kIV[16] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};

// Our document: a catalog whose array refers to kObjects small dictionaries
// with a string each, encrypted by libqpdf with AES-128 for user "u".
const std::string& EncryptedFile() {
  static const std::string file = [] {
    const std::string bytes = OursItemsPDF(kObjects);
    QPDF pdf;
    pdf.processMemoryFile("ours", bytes.data(), bytes.size());
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setR4EncryptionParametersInsecure("u", "o", true, true, true, true, true, true, qpdf_r3p_full,
                                             true, true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
  }();
  return file;
}

void BM_PDFDocOpenAESLoadAll(benchmark::State& state) {
  const std::string& file = EncryptedFile();
  int loaded = 0;
  for (auto _ : state) {
    PDFDocInterface* doc = NewPDFDoc();
    doc->SetPasswords("u");
    doc->Open(new ZtBuffer(file.data(), static_cast<unsigned long>(file.size())), true, true, false);
    if (!doc->IsUserAuthenticated()) state.SkipWithError("not decrypted");
    loaded = 0;
    for (int n = 1; n < doc->GetObjectCount(); ++n) {
      if (doc->Resolve(n).GetType() != kPDFNull) ++loaded;
    }
    doc->Delete();
  }
  state.counters["objects"] = loaded;
}
BENCHMARK(BM_PDFDocOpenAESLoadAll)->Unit(benchmark::kMillisecond);

void BM_QpdfProcessAESGetAllObjects(benchmark::State& state) {
  const std::string& file = EncryptedFile();
  int loaded = 0;
  for (auto _ : state) {
    QPDF pdf;
    pdf.processMemoryFile("bench", file.data(), file.size(), "u");
    loaded = 0;
    for (QPDFObjectHandle& object : pdf.getAllObjects()) {
      if (!object.isNull()) ++loaded;
    }
  }
  state.counters["objects"] = loaded;
}
BENCHMARK(BM_QpdfProcessAESGetAllObjects)->Unit(benchmark::kMillisecond);

// 100 MB of AES-128-CBC with PKCS padding, the vector in front, as the PDF
// format stores it; made by OpenSSL.
const std::string& CipherData() {
  static const std::string data = [] {
    std::vector<unsigned char> plain(kCipherBytes - 16);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<unsigned char>(i * 131 + (i >> 11));
    std::string out(reinterpret_cast<const char*>(kIV), 16);
    out.resize(16 + plain.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, kKey, kIV);
    int n = 0;
    int tail = 0;
    auto* target = reinterpret_cast<unsigned char*>(out.data()) + 16;
    EVP_EncryptUpdate(ctx, target, &n, plain.data(), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, target + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(16 + static_cast<size_t>(n + tail));
    return out;
  }();
  return data;
}

void BM_AESDecode100MB(benchmark::State& state) {
  const std::string& data = CipherData();
  auto* in = new ZtBuffer(data.data(), static_cast<unsigned long>(data.size()));
  std::vector<char> chunk(1 << 16);
  auto* filter = new AESDecode(ZtString(kKey, 16, true));
  size_t total = 0;
  for (auto _ : state) {
    in->SetPosition(0, kZtSeekFromStart);
    filter->Attach(in, false);
    total = 0;
    unsigned long got = 0;
    do {
      filter->Read(chunk.data(), static_cast<unsigned long>(chunk.size()), &got);
      total += got;
    } while (got > 0);
    filter->Detach();
  }
  filter->Delete();
  in->Delete();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
  state.counters["plain"] = static_cast<double>(total);
}
BENCHMARK(BM_AESDecode100MB)->Unit(benchmark::kMillisecond);

// The block cipher alone over the same data (CBC by hand, no filter and no
// padding): how much of the filter's time the AES rounds take.
void BM_AESBlocksCBC100MB(benchmark::State& state) {
  const std::string& data = CipherData();
  aes_ctx context{};
  aes_decrypt_key128(kKey, &context);
  std::vector<unsigned char> plain(data.size());
  for (auto _ : state) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    for (size_t at = 16; at < data.size(); at += 16) {
      aes_decrypt(bytes + at, plain.data() + at, &context);
      for (int k = 0; k < 16; ++k) plain[at + k] ^= bytes[at - 16 + k];
    }
    benchmark::DoNotOptimize(plain.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_AESBlocksCBC100MB)->Unit(benchmark::kMillisecond);

void BM_OpenSSLEVPAES128CBCDecrypt100MB(benchmark::State& state) {
  const std::string& data = CipherData();
  std::vector<unsigned char> chunk((1 << 16) + 16);
  size_t total = 0;
  for (auto _ : state) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, kKey,
                       reinterpret_cast<const unsigned char*>(data.data()));
    total = 0;
    const auto* cipher = reinterpret_cast<const unsigned char*>(data.data()) + 16;
    const size_t size = data.size() - 16;
    for (size_t at = 0; at < size; at += 1 << 16) {
      int n = 0;
      const size_t piece = std::min<size_t>(1 << 16, size - at);
      EVP_DecryptUpdate(ctx, chunk.data(), &n, cipher + at, static_cast<int>(piece));
      total += static_cast<size_t>(n);
    }
    int tail = 0;
    EVP_DecryptFinal_ex(ctx, chunk.data(), &tail);
    total += static_cast<size_t>(tail);
    EVP_CIPHER_CTX_free(ctx);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
  state.counters["plain"] = static_cast<double>(total);
}
BENCHMARK(BM_OpenSSLEVPAES128CBCDecrypt100MB)->Unit(benchmark::kMillisecond);

}  // namespace
