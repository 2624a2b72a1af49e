#ifndef TESTS_SUPPORT_ZTSTREAMTESTKIT_H
#define TESTS_SUPPORT_ZTSTREAMTESTKIT_H

// Helpers of the stream, filter and codec tests.

#include <string>
#include <vector>

#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFilter.h"
#include "support/ZtTestKit.h"

namespace zttest {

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

// Everything a stream delivers, read in blocks of `block` bytes until a
// short read.
inline std::string ReadToEnd(ZtStream& stream, unsigned long block = 4096) {
  std::string out;
  std::vector<char> chunk(block);
  unsigned long got = 0;
  do {
    got = 0;
    stream.Read(chunk.data(), block, &got);
    out.append(chunk.data(), got);
  } while (got == block);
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
  TempFolder folder;
  const std::string path = folder.WriteFile("input", input);
  const ToolResult result = RunTool({"python3", "-I", "-S", "-c", script, path}, std::string(), 120);
  std::vector<std::string> lines;
  if (!result.started || result.exitCode != 0) {
    ADD_FAILURE() << "python3 failed with status " << result.exitCode << ": " << result.out.substr(0, 500);
    return lines;
  }
  const std::string& output = result.out;
  size_t start = 0;
  for (size_t end = output.find('\n'); end != std::string::npos; end = output.find('\n', start)) {
    lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace zttest

#endif
