// The core's process-wide state used from several threads at once: errors
// raised and caught, debug messages written to a log file (switched while
// they are written), objects made and released, data bases written to files.
// Built also under ThreadSanitizer (build type TSAN), which reports any
// unguarded access.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtObject.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtIO/ZtDebugStreamOutput.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtTestKit.h"

namespace ztthreadsafety_test {

constexpr int kThreads = 8;
constexpr int kRounds = 60;

// Restores the default debug output when the test ends, however it ends.
class ScopedLogFile {
 public:
  explicit ScopedLogFile(const std::string& path) { ZtSetDebugOutputFileImpl(ZtString(path.c_str())); }
  ~ScopedLogFile() { ZtSetDebugOutputFileImpl(ZtString()); }
  ScopedLogFile(const ScopedLogFile&) = delete;
  ScopedLogFile& operator=(const ScopedLogFile&) = delete;
};

// The log line one thread writes in one round: long enough that a write in
// pieces would show.
std::string MessageOf(int thread, int round) {
  return "thread " + std::to_string(thread) + " round " + std::to_string(round) + " " +
         std::string(200, static_cast<char>('a' + thread));
}

std::string DataBaseText(int thread, int round) {
  return "owner = " + std::to_string(thread) + "\nround = " + std::to_string(round) + "\nfill = " +
         std::string(4000, static_cast<char>('A' + thread));
}

void Work(int thread, const zttest::TempFolder& folder, std::atomic<int>& failures) {
  const std::string path = folder.Path("db" + std::to_string(thread) + ".txt");
  for (int round = 0; round < kRounds; ++round) {
    if (zttest::ErrorCode([] { ZT_THROW(ZtErr::FormatErr); }) != ZtErr::FormatErr) ++failures;
    ZtDebugWriteImpl(0, MessageOf(thread, round).c_str());

    std::vector<ZtObject*> objects;
    for (int k = 0; k < 20; ++k) objects.push_back(new ZtObject());
    for (ZtObject* object : objects) object->Delete();

    ZtDataBase* db = new ZtDataBase();
    db->ReadFromString(ZtString(DataBaseText(thread, round).c_str()));
    db->WriteToFile(ZtFileSpec(ZtString(path.c_str())));
    db->Delete();
    const double norm = gLCSNorm;  // read while the main thread sets it
    if (norm != 20.0 && norm != 30.0) ++failures;
  }
}

TEST(ZtThreadSafetyTest, ErrorsLogObjectsAndFilesFromEightThreads) {
  zttest::TempFolder folder;
  const zttest::ScopedDebugLevel level(0);
  const int32_t objectsBefore = ZtObject::gCount;
  const std::string logA = folder.Path("a.log");
  const std::string logB = folder.Path("b.log");
  std::atomic<int> failures{0};
  {
    const ScopedLogFile log(logA);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(Work, t, std::cref(folder), std::ref(failures));
    // The log file and a tuning value change while the workers write.
    for (int k = 0; k < 40; ++k) {
      ZtSetDebugOutputFileImpl(ZtString((k % 2 ? logA : logB).c_str()));
      gLCSNorm = k % 2 ? 20.0 : 30.0;
      std::this_thread::yield();
    }
    for (std::thread& t : threads) t.join();
    gLCSNorm = 20.0;
  }
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(ZtObject::gCount, objectsBefore);

  // Every line is whole: one of the messages or one error line; each message
  // appears exactly once over both files.
  std::map<std::string, int> seen;
  int errorLines = 0;
  for (const std::string& file : {logA, logB}) {
    const std::string text = zttest::ReadFile(file);
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      ASSERT_NE(end, std::string::npos) << "last line cut in " << file;
      const std::string line = text.substr(start, end - start);
      if (line.rfind("Error: 19 \"FormatErr\"", 0) == 0) {
        ++errorLines;
      } else {
        ++seen[line];
      }
      start = end + 1;
    }
  }
  EXPECT_EQ(errorLines, kThreads * kRounds);
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kRounds));
  for (int t = 0; t < kThreads; ++t) {
    for (int r = 0; r < kRounds; ++r) EXPECT_EQ(seen[MessageOf(t, r)], 1) << "thread " << t << " round " << r;
  }

  // Every data base file is complete: the last round of its thread.
  for (int t = 0; t < kThreads; ++t) {
    ZtDataBase db;
    db.ReadFromFile(ZtFileSpec(ZtString(folder.Path("db" + std::to_string(t) + ".txt").c_str())));
    EXPECT_EQ(db.GetInt("owner", -1), t);
    EXPECT_EQ(db.GetInt("round", -1), kRounds - 1);
    EXPECT_EQ(zttest::Bytes(db.GetString("fill", "")), std::string(4000, static_cast<char>('A' + t)));
  }
  EXPECT_EQ(ZtLastErrorCopy().GetErr(), ZtErr::FormatErr);
}

}  // namespace ztthreadsafety_test
