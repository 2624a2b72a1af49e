// Feeds every file of the fuzz seed corpus to the data-base reader: a ZtError
// is an accepted answer to a malformed text; anything else (another
// exception, a crash, a hang) is a fault. A text that reads also has to come
// back unchanged from the writer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ZtData/ZtDataBase.h"
#include "support/ZtDataBaseTestKit.h"

namespace ztdatabasecorpus_test {
using zttest::Dump;


// tests/fuzz/corpus, beside this folder's fixtures.
const std::filesystem::path kCorpus =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "corpus";

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(ZtDataBaseCorpusTest, EveryCorpusFileReadsOrRaisesAZtError) {
  ASSERT_TRUE(std::filesystem::is_directory(kCorpus)) << kCorpus;
  int files = 0;
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    ++files;
    const std::string bytes = ReadBytes(entry.path());
    SCOPED_TRACE(entry.path().filename().string());
    ZtDataBase db;
    if (zttest::ErrorCode([&] { db.ReadFromString(ZtString(bytes.data(), static_cast<long>(bytes.size()), true)); })) {
      EXPECT_EQ(db.GetCount(), 0);
      continue;
    }
    ++read;
    const std::string dump = Dump(db);
    ZtString written;
    if (zttest::ErrorCode([&] { written = db.WriteToString(); })) {
      // Only a value with a NUL byte that needs quotes has no text form.
      EXPECT_NE(dump.find('\0'), std::string::npos);
      continue;
    }
    ZtDataBase back;
    back.ReadFromString(written);
    EXPECT_EQ(Dump(back), dump);
  }
  EXPECT_GT(files, 20);
  EXPECT_GT(read, 5);
}

}  // namespace ztdatabasecorpus_test
