// Profile records: which reference a record holds, loading from the file and
// equality.

#include "ZtICC/ZtICCProfileRec.h"

#include <gtest/gtest.h>

#include <memory>

#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileFiles.h"
#include "support/ZtTestKit.h"

namespace zticcprofilerec_test {

using zticc_test::Spec;

// The fixture owns one reference of its own to mProfile, so a RefCount of n means that n - 1 more
// are held by records or by the test body.
class ZtICCProfileRecTest : public zttest::QuietTest {
 protected:
  void SetUp() override { mProfile = new ZtICCProfile(); }
  void TearDown() override { mProfile->Delete(); }
  ZtICCProfile* mProfile = nullptr;
  zttest::TempFolder mFolder;
};

TEST_F(ZtICCProfileRecTest, AdoptTakesOverTheCallersReferenceElseAddsOne) {
  {
    ZtICCProfileRec kept(mProfile, false);
    EXPECT_EQ(mProfile->RefCount(), 2);
    // This extra reference is the one adopted takes over: the count goes from 2 to 3 here and
    // stays at 3 after the constructor. Both records give theirs back at the end of the block.
    mProfile->NewRef();
    ZtICCProfileRec adopted(mProfile, true);
    EXPECT_EQ(mProfile->RefCount(), 3);
    EXPECT_EQ(adopted.GetProfile(), mProfile);
  }
  EXPECT_EQ(mProfile->RefCount(), 1);
}

TEST_F(ZtICCProfileRecTest, CopiesHoldTheirOwnReference) {
  auto copy = std::make_unique<ZtICCProfileRec>(mProfile, false);
  {
    ZtICCProfileRec second(*copy);
    ZtICCProfileRec third;
    third = second;
    // Self-assignment must not release the reference it is about to keep. The four are the
    // fixture's, copy's, second's and third's.
    third = third;
    EXPECT_EQ(mProfile->RefCount(), 4);
  }
  copy.reset();
  EXPECT_EQ(mProfile->RefCount(), 1);
}

TEST_F(ZtICCProfileRecTest, SetProfileDropsTheOldOne) {
  auto* other = new ZtICCProfile();
  ZtICCProfileRec record(mProfile, false);
  // With true the record takes over the reference from new, so the test never deletes other
  // itself.
  record.SetProfile(other, true);
  EXPECT_EQ(mProfile->RefCount(), 1);
  EXPECT_EQ(record.GetProfile(), other);
  record.SetProfile(nullptr, false);
  EXPECT_EQ(record.GetProfile(), nullptr);
}

TEST_F(ZtICCProfileRecTest, NewProfileReadsTheFileWithoutKeepingIt) {
  const std::string path = zticc_test::WriteProfileFile(mFolder.Path("a.icc"), {.description = "From file"});
  ZtICCProfileRec record{Spec(path)};
  // With only a file set, the profile is read for the caller, who owns the single reference; the
  // record stays empty.
  ZtICCProfile* loaded = record.NewProfile();
  EXPECT_EQ(zttest::Bytes(loaded->GetDescription()), "From file");
  EXPECT_EQ(loaded->RefCount(), 1);
  EXPECT_EQ(record.GetProfile(), nullptr);
  loaded->Delete();

  record.Read();
  ASSERT_NE(record.GetProfile(), nullptr);
  EXPECT_EQ(record.GetProfile()->RefCount(), 1);
  // After Read the record has a profile, so NewProfile hands out that same object with one more
  // reference instead of loading another.
  ZtICCProfile* held = record.NewProfile();
  EXPECT_EQ(held, record.GetProfile());
  EXPECT_EQ(held->RefCount(), 2);
  held->Delete();
}

TEST_F(ZtICCProfileRecTest, AReadErrorLeavesTheRecordAsItWas) {
  ZtICCProfileRec record(mProfile, false);
  record.SetSpec(Spec(mFolder.WriteFile("broken.icc", "no profile")));
  EXPECT_NE(zttest::ErrorCode([&] { record.Read(); }), 0u);
  EXPECT_EQ(record.GetProfile(), mProfile);
  EXPECT_EQ(mProfile->RefCount(), 2);
  ZtICCProfileRec missing{Spec(mFolder.Path("missing.icc"))};
  // The Delete only matters if no error is raised; it then releases the unexpected profile.
  EXPECT_NE(zttest::ErrorCode([&] { missing.NewProfile()->Delete(); }), 0u);
}

TEST_F(ZtICCProfileRecTest, ValidityAndEquality) {
  const ZtICCProfileRec empty;
  const ZtICCProfileRec folderOnly{Spec("/tmp/")};
  const ZtICCProfileRec named{Spec("/tmp/a.icc")};
  const ZtICCProfileRec held(mProfile, false);
  EXPECT_FALSE(empty.Valid());
  EXPECT_FALSE(folderOnly.Valid());
  EXPECT_TRUE(named.Valid());
  EXPECT_TRUE(held.Valid());

  ZtICCProfileRec first(mProfile, false);
  first.SetSpec(Spec("/tmp/a.icc"));
  ZtICCProfileRec second(mProfile, false);
  second.SetSpec(Spec("/tmp/b.icc"));
  EXPECT_TRUE(first == second);  // the same object, different files
  // With no profile held, equality goes by the file, and upper and lower case differ.
  EXPECT_TRUE(named == ZtICCProfileRec(Spec("/tmp/a.icc")));
  EXPECT_FALSE(named == ZtICCProfileRec(Spec("/tmp/A.icc")));
}

}  // namespace zticcprofilerec_test
