#ifndef TESTS_FUZZ_ZTRECORDERFUZZCHECK_H
#define TESTS_FUZZ_ZTRECORDERFUZZCHECK_H

// What the recorder fuzz target and its corpus test ask of any bytes read as
// a recorder file in the simple form: loading raises a ZtError and keeps
// the recording it had, or it loads; a loaded recording plays into a null
// writer or raises a ZtError, and written out in the simple form it reads
// back to the same entries.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtDocWriters/ZtDocWriterRecorder.h"
#include "ZtDocWriters/ZtNullWriter.h"

namespace ztrecorderfuzz {

struct Outcome {
  bool loaded = false;
  std::string fault;
};

// Entries of a recording, fields separated by a byte no reader keeps apart.
inline std::string Entries(ZtDocWriterRecorder& r) {
  std::string all;
  ZtString f[7];
  for (long i = 0; i < r.GetCount(); ++i) {
    r.GetLog(i, f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    for (const ZtString& field : f) all.append(field.c_str(), static_cast<size_t>(field.length())) += '\x1f';
    all += '\x1e';
  }
  return all;
}

// A file of this process's own in the temporary folder.
inline std::string ScratchPath(const char* name) {
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base == '/' ? base : "/tmp") + "/zt-recorder-fuzz-" + std::to_string(getpid()) +
         "-" + name;
}

inline Outcome CheckRecorderBytes(const uint8_t* data, size_t size) {
  Outcome outcome;
  const std::string path = ScratchPath("in.txt");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<long>(size));
  ZtSmartPtr<ZtDocWriterRecorder> recorder;
  recorder.Set(new ZtDocWriterRecorder, true);
  recorder->Text("before");
  try {
    recorder->LoadFromFile(ZtFileSpec(path.c_str()), 1);
  } catch (const ZtError&) {
    if (recorder->GetCount() != 1 || Entries(*recorder) != std::string("Text\x1f"
                                                                       "before\x1f\x1f\x1f\x1f\x1f\x1f\x1e"))
      outcome.fault = "a failed load changed the recording";
    std::remove(path.c_str());
    return outcome;
  }
  outcome.loaded = true;
  ZtSmartPtr<ZtNullWriter> sink;
  sink.Set(new ZtNullWriter, true);
  try {
    recorder->Playback(sink);
  } catch (const ZtError&) {
  }
  const std::string out = ScratchPath("out.txt");
  recorder->WriteSimpleFormat(ZtFileSpec(out.c_str()));
  ZtSmartPtr<ZtDocWriterRecorder> back;
  back.Set(new ZtDocWriterRecorder, true);
  back->LoadFromFile(ZtFileSpec(out.c_str()), 1);
  if (Entries(*back) != Entries(*recorder))
    outcome.fault = "the simple form does not read back what it wrote";
  std::remove(path.c_str());
  std::remove(out.c_str());
  return outcome;
}

}  // namespace ztrecorderfuzz

#endif
