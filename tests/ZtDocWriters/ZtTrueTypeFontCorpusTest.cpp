// Feeds the TrueType fuzz target's seeds (tests/fuzz/truetype-corpus) and
// Debian's fonts to the font reader as an ordinary test: a font that
// reads and subsets, or a ZtError, nothing else.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "fuzz/ZtTrueTypeFontFuzzCheck.h"
#include "support/ZtFuzzCorpus.h"
#include "support/ZtTestKit.h"

namespace zttruetypefontcorpus_test {

class ZtTrueTypeFontCorpusTest : public zttest::QuietTest {};

// "valid-…" seeds read, "bad-…" seeds raise the error.
TEST_F(ZtTrueTypeFontCorpusTest, EverySeedReadsOrRaisesAZtError) {
  const size_t seeds = zttest::ExpectSeedsReadAsNamed("truetype-corpus", [](const zttest::CorpusSeed& seed) {
    const truetypefuzz::Outcome outcome = truetypefuzz::CheckTrueTypeBytes(seed.data(), seed.size());
    return std::make_pair(outcome.fault, outcome.read);
  });
  EXPECT_GE(seeds, 10u);
}

// Debian's fonts the PDF reports embed: DejaVu and the fallback fonts for
// what DejaVu lacks.
TEST_F(ZtTrueTypeFontCorpusTest, DebiansFontsRead) {
  struct Folder {
    const char* path;
    const char* package;
    int fonts;
  };
  const Folder folders[] = {{"/usr/share/fonts/truetype/dejavu", "fonts-dejavu-core", 6},
                            {"/usr/share/fonts/truetype/droid", "fonts-droid-fallback", 1},
                            {"/usr/share/fonts/truetype/nanum", "fonts-nanum", 2}};
  for (const Folder& folder : folders) {
    if (!std::filesystem::is_directory(folder.path))
      ZT_SKIP_WITHOUT_TOOL() << folder.package << " is not installed";
    int fonts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
      if (entry.path().extension() != ".ttf") continue;
      ++fonts;
      const std::string bytes = zttest::ReadFile(entry.path());
      const truetypefuzz::Outcome outcome =
          truetypefuzz::CheckTrueTypeBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      EXPECT_TRUE(outcome.read) << entry.path();
      EXPECT_EQ(outcome.fault, "") << entry.path();
    }
    EXPECT_GE(fonts, folder.fonts) << folder.path;
  }
}

}  // namespace zttruetypefontcorpus_test
