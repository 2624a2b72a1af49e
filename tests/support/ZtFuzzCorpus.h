#ifndef TESTS_SUPPORT_ZTFUZZCORPUS_H
#define TESTS_SUPPORT_ZTFUZZCORPUS_H

// The seed corpora of the fuzz targets (tests/fuzz/<folder>) as ordinary
// tests: the seeds by name, and the common check that seeds named
// "valid-…" read and seeds named "bad-…" do not.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace zttest {

struct CorpusSeed {
  std::string name;
  std::string bytes;
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes.data()); }
  size_t size() const { return bytes.size(); }
};

// The seeds of tests/fuzz/<folder>, sorted by name; a missing folder fails
// the test and gives none.
inline std::vector<CorpusSeed> FuzzCorpusSeeds(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path corpus = fs::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / folder;
  std::vector<CorpusSeed> seeds;
  if (!fs::is_directory(corpus)) {
    ADD_FAILURE() << "no corpus folder " << corpus;
    return seeds;
  }
  for (const auto& entry : fs::directory_iterator(corpus))
    seeds.push_back({entry.path().filename().string(), ReadFile(entry.path())});
  std::sort(seeds.begin(), seeds.end(),
            [](const CorpusSeed& a, const CorpusSeed& b) { return a.name < b.name; });
  return seeds;
}

// Every seed of tests/fuzz/<folder> through check(seed), which gives its
// fault ("" for none) and whether it read: no seed has a fault, "valid-…"
// seeds read, "bad-…" seeds do not. The number of seeds.
template <class Check>
size_t ExpectSeedsReadAsNamed(const std::string& folder, Check check) {
  const std::vector<CorpusSeed> seeds = FuzzCorpusSeeds(folder);
  for (const CorpusSeed& seed : seeds) {
    const std::pair<std::string, bool> outcome = check(seed);
    EXPECT_EQ(outcome.first, "") << seed.name;
    if (seed.name.rfind("valid-", 0) == 0) {
      EXPECT_TRUE(outcome.second) << seed.name;
    } else if (seed.name.rfind("bad-", 0) == 0) {
      EXPECT_FALSE(outcome.second) << seed.name;
    }
  }
  return seeds.size();
}

}  // namespace zttest

#endif
