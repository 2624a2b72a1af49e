// Which bytes the display-profile layer takes as a whole profile: Debian's
// sRGB profile as it ships, and the same bytes damaged in the ways a cut or
// overwritten file is.

#include "Platform/ZtDisplayProfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ZtTestKit.h"

namespace ztdisplayprofiles_test {

constexpr const char* kSRGB = "/usr/share/color/icc/sRGB.icc";

std::vector<unsigned char> Bytes(const std::string& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

void PutBigEndian(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

struct DefectCase {
  const char* name;
  void (*damage)(std::vector<unsigned char>&);
  const char* defect;  // a part of the text; empty: whole
};

TEST(ZtDisplayProfilesTest, OnlyWholeProfilesAreWhole) {
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  const std::vector<unsigned char> sRGB = Bytes(zttest::ReadFile(kSRGB));
  ASSERT_GT(sRGB.size(), 700u);
  const std::vector<DefectCase> cases = {
      {"as shipped", [](std::vector<unsigned char>&) {}, ""},
      {"cut at 700 bytes, the header intact", [](std::vector<unsigned char>& b) { b.resize(700); },
       "the file holds 700 bytes, its header says"},
      {"a byte more than the header says", [](std::vector<unsigned char>& b) { b.push_back(0); },
       "its header says"},
      {"the header alone", [](std::vector<unsigned char>& b) { b.resize(100); }, "too few"},
      {"no signature", [](std::vector<unsigned char>& b) { b[36] = 'x'; }, "'acsp'"},
      {"a tag table longer than the file",
       [](std::vector<unsigned char>& b) { PutBigEndian(b, 128, 0x01000000); }, "tags ends beyond"},
      {"a tag beyond the end",
       [](std::vector<unsigned char>& b) { PutBigEndian(b, 132 + 8, static_cast<uint32_t>(b.size())); },
       "lies outside the file"},
      {"a tag inside the tag table", [](std::vector<unsigned char>& b) { PutBigEndian(b, 132 + 4, 132); },
       "lies outside the file"},
  };
  for (const DefectCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes = sRGB;
    c.damage(bytes);
    const std::string defect = ZtDisplayProfileDefect(bytes);
    if (*c.defect == '\0') {
      EXPECT_EQ(defect, "");
    } else {
      EXPECT_NE(defect.find(c.defect), std::string::npos) << defect;
    }
  }
  EXPECT_NE(ZtDisplayProfileDefect({}).find("too few"), std::string::npos);
  EXPECT_EQ(ZtDisplayProfileFileDefect("/nowhere/at/all.icc"), "no such file");
}

// A private home without an X display, where the record is kept.
class ZtDisplayProfilesHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
    env.Unset("DISPLAY");
  }

  zttest::TempHome home;
  zttest::ScopedEnv env;
};

// A file that is no whole profile is refused before anything is recorded:
// the record stays as it was.
TEST_F(ZtDisplayProfilesHomeTest, AssigningAProfileThatIsNotWholeChangesNothing) {
  const std::string whole = home.WriteFile("home/data/icc/Whole.icc", zttest::ReadFile(kSRGB));
  const std::string cut = home.WriteFile("home/data/icc/Cut.icc", zttest::ReadFile(kSRGB).substr(0, 700));
  ASSERT_EQ(ZtAssignDisplayProfile(0, "Display-1", whole.c_str()), 0);
  EXPECT_EQ(std::string(ZtFindDisplayProfile(0, "Display-1").c_str()), whole);
  EXPECT_NE(ZtAssignDisplayProfile(0, "Display-1", cut.c_str()), 0);
  EXPECT_EQ(std::string(ZtFindDisplayProfile(0, "Display-1").c_str()), whole);
  EXPECT_EQ(zttest::ReadFile(home.Path("home/config/ZtDisplayProfiles.txt")).find("Cut.icc"),
            std::string::npos);
}

// The record written before with CR line ends still reads; the next
// assignment writes it with LF line ends, both displays' profiles in it,
// so that the platform's tools read it line by line.
TEST_F(ZtDisplayProfilesHomeTest, ARecordWrittenWithCarriageReturnsReadsAndIsRewrittenWithLineFeeds) {
  const std::string first = home.WriteFile("home/data/icc/First.icc", zttest::ReadFile(kSRGB));
  const std::string second = home.WriteFile("home/data/icc/Second.icc", zttest::ReadFile(kSRGB));
  const std::string record =
      home.WriteFile("home/config/ZtDisplayProfiles.txt", "Display-1 = " + first + "\r");
  EXPECT_EQ(std::string(ZtFindDisplayProfile(0, "Display-1").c_str()), first);
  ASSERT_EQ(ZtAssignDisplayProfile(1, "Display-2", second.c_str()), 0);
  EXPECT_EQ(zttest::ReadFile(record), "Display-1 = " + first + "\nDisplay-2 = " + second + "\n");
}

}  // namespace ztdisplayprofiles_test
