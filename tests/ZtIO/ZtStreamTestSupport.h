#ifndef TESTS_ZTIO_ZTSTREAMTESTSUPPORT_H
#define TESTS_ZTIO_ZTSTREAMTESTSUPPORT_H

// Small helpers shared by the stream, filter and codec tests.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFilter.h"
#include "ZtTestSupport.h"

namespace zt_test {

// The bytes of a buffer, from the start, whatever its position.
inline std::string Contents(const ZtBuffer& buffer) {
  unsigned long size = 0;
  const char* bytes = buffer.GetBuffer(&size);
  return bytes ? std::string(bytes, size) : std::string();
}

// A heap buffer holding text for reading (read and write access, position 0).
inline ZtBuffer* NewSource(const std::string& text) {
  ZtBuffer* buffer = new ZtBuffer;
  buffer->Open(kZtReadWriteAccess);
  buffer->Write(text.data(), text.size(), nullptr);
  buffer->SetPosition(0, kZtSeekFromStart);
  return buffer;
}

// Everything an encoder writes for bytes, End() included.
inline std::string EncodeAll(ZtFilter& encoder, const std::string& bytes) {
  ZtBuffer* out = new ZtBuffer;
  encoder.Attach(out, true);
  encoder.Write(bytes.data(), bytes.size(), nullptr);
  encoder.End();
  std::string text = Contents(*out);
  encoder.Detach();
  return text;
}

// Everything a decoder delivers from text, read in blocks of `block` bytes
// until a short read.
inline std::string DecodeAll(ZtFilter& decoder, const std::string& text, unsigned long block = 64) {
  decoder.Attach(NewSource(text), true);
  std::string out;
  std::vector<char> chunk(block);
  unsigned long got = 0;
  do {
    got = 0;
    decoder.Read(chunk.data(), block, &got);
    out.append(chunk.data(), got);
  } while (got == block);
  return out;
}

using zttest::ErrorCode;

// A file in a fresh temporary folder; the folder goes with the object.
class TempFile {
 public:
  TempFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ztioXXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      ADD_FAILURE() << "cannot make a temporary folder";
      return;
    }
    mFolder = pattern;
    mPath = mFolder + "/data";
  }
  ~TempFile() {
    if (!mFolder.empty()) std::filesystem::remove_all(mFolder);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& Path() const { return mPath; }
  void Write(const std::string& bytes) const { std::ofstream(mPath, std::ios::binary) << bytes; }
  std::string Read() const {
    std::ifstream in(mPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string mFolder;
  std::string mPath;
};

// Runs a python3 script (which must not hold a single quote) with input as
// the file named by its first argument and answers its standard output; the
// exit status goes to *status.
inline std::string RunPython(const std::string& script, const std::string& input, int* status) {
  TempFile file;
  file.Write(input);
  const std::string command = "python3 -I -S -c '" + script + "' '" + file.Path() + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    *status = -1;
    return std::string();
  }
  std::string out;
  char chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
  *status = pclose(pipe);
  return out;
}

inline std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Runs a python3 script once over many inputs. The script reads the file
// named by sys.argv[1], one input per line in hexadecimal, and prints one line
// per input. Answers the printed lines; a failing script fails the test.
inline std::vector<std::string> PythonPerLine(const std::string& script,
                                              const std::vector<std::string>& inputs) {
  std::string input;
  for (const std::string& bytes : inputs) input += ToHex(bytes) + "\n";
  int status = 0;
  const std::string output = RunPython(script, input, &status);
  std::vector<std::string> lines;
  if (status != 0) {
    ADD_FAILURE() << "python3 failed with status " << status << ": " << output.substr(0, 500);
    return lines;
  }
  size_t start = 0;
  for (size_t end = output.find('\n'); end != std::string::npos; end = output.find('\n', start)) {
    lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace zt_test

#endif
