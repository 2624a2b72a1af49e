// The JPEG file as a list of segments: byte-for-byte round trips, stray
// bytes, a short length field, and profiles taken out and put in without
// touching the scan.

#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtJPEGFile.h"
#include "ZtPixMap/ZtPixMapJpeg.h"
#include "support/ZtPixMapJpegTestKit.h"
#include "support/ZtTestKit.h"

namespace ztjpegfile_test {

using zttest::Segment;

// SOI, APP0, a scan with stuffed bytes, a restart marker and fill bytes,
// and EOI: well-formed segments of every kind the reader tells apart.
const std::string kSegments =
    std::string("\xFF\xD8", 2) + Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14)) +
    Segment(0xDB, std::string(65, '\x01')) + std::string("\xFF\xDA\0\x08\x01\x01\0\0\x3F\0", 10) +
    std::string("\x12\xFF\x00\x34\xFF\xD0\x56\xFF\xFF\xFF\x00\x78", 12) + std::string("\xFF\xD9", 2);

class ZtJPEGFileTest : public zttest::QuietTest {
 protected:
  ZtFileSpec Spec(const std::string& name) const { return ZtFileSpec(ZtString(mFolder.Path(name).c_str())); }
  // Reads the bytes as segments (their listing on standard output kept) and
  // writes them again.
  std::string Rewritten(const std::string& bytes, std::string* listing = nullptr) {
    mFolder.WriteFile("in.jpg", bytes);
    ZtJPEGFile file;
    testing::internal::CaptureStdout();
    file.ReadFile(Spec("in.jpg"));
    const std::string printed = testing::internal::GetCapturedStdout();
    if (listing) *listing = printed;
    file.WriteFile(Spec("out.jpg"));
    return zttest::ReadFile(mFolder.Path("out.jpg"));
  }

  zttest::TempFolder mFolder;
};

TEST_F(ZtJPEGFileTest, WellFormedFilesComeBackByteForByte) {
  std::string listing;
  EXPECT_EQ(Rewritten(kSegments, &listing), kSegments);
  EXPECT_EQ(listing, "0: d8 0\n1: e0 16\n2: db 67\n3: da 20\n4: d9 0\n");

  auto image = zttest::BlockImage(ZtSpace::CMYK, 40, 24);
  image->SetProfile(zttest::ProfileOfSize(140000), false);
  image->WriteFile(Spec("ours.jpg"));
  const std::string ours = zttest::ReadFile(mFolder.Path("ours.jpg"));
  EXPECT_EQ(Rewritten(ours), ours);
}

TEST_F(ZtJPEGFileTest, BytesOutsideSegmentsAreDropped) {
  const std::string stray = kSegments.substr(0, 2) + "junk" + kSegments.substr(2) + "trailing";
  EXPECT_EQ(Rewritten(stray), kSegments);
}

// A length field below 2 makes the segment run to the end of the file.
TEST_F(ZtJPEGFileTest, ShortLengthTakesTheRestOfTheFile) {
  const std::string bytes = std::string("\xFF\xD8\xFF\xE1\0\x01", 6) + "rest\xFF\xD9";
  std::string listing;
  EXPECT_EQ(Rewritten(bytes, &listing), bytes);
  EXPECT_EQ(listing, "0: d8 0\n1: e1 8\n");
}

// 0xFF bytes that end the file stay with the segment before them: the file
// written reads back to the same segments (a fuzz finding: one was lost on
// every rewrite).
TEST_F(ZtJPEGFileTest, FillBytesAtTheEndStayWithTheLastSegment) {
  const std::string bytes = std::string("\xFF\xD8", 2) + Segment(0xE1, "abc") + "\xFF\xFF";
  const std::string once = Rewritten(bytes);
  EXPECT_EQ(once, bytes);
  EXPECT_EQ(Rewritten(once), once);
}

TEST_F(ZtJPEGFileTest, ProfilesGoInAndOutWithoutTouchingTheScan) {
  auto image = zttest::BlockImage(ZtSpace::RGB, 40, 24);
  auto first = zttest::ProfileOfSize(140000);  // three chunks
  image->SetProfile(first, false);
  image->WriteFile(Spec("a.jpg"));
  const std::string before = zttest::ReadFile(mFolder.Path("a.jpg"));
  const std::string foreignApp2 = Segment(0xE2, "FPXR\0other data");

  mFolder.WriteFile("b.jpg", zttest::WithSegmentsAfterSOI(before, foreignApp2));
  ZtJPEGFile file;
  testing::internal::CaptureStdout();
  file.ReadFile(Spec("b.jpg"));
  testing::internal::GetCapturedStdout();
  file.RemoveICCProfile();
  for (int i = 0; i < file.Segments().GetCount(); ++i) {
    const ZtBuffer* data = file.Segments()[i].data;
    if (file.Segments()[i].marker == 0xE2) {
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->GetString().substr(2, 4), ZtString("FPXR"));
    }
  }
  auto second = zttest::ProfileOfSize(70000);  // two chunks
  file.AddICCProfile(second);
  file.WriteFile(Spec("c.jpg"));
  const std::string after = zttest::ReadFile(mFolder.Path("c.jpg"));

  const auto segments = zttest::JpegSegments(after);
  ASSERT_GE(segments.size(), 4u);
  EXPECT_EQ(segments[1].marker, 0xE2);
  EXPECT_EQ(segments[1].payload.substr(0, 14), std::string("ICC_PROFILE\0\1\2", 14));
  EXPECT_EQ(segments[2].payload.substr(0, 14), std::string("ICC_PROFILE\0\2\2", 14));
  EXPECT_EQ(segments[3].payload, foreignApp2.substr(4));
  // Everything from the first table on is the old file's.
  const size_t tables = before.find("\xFF\xDB");
  ASSERT_NE(tables, std::string::npos);
  EXPECT_EQ(after.substr(after.size() - (before.size() - tables)), before.substr(tables));

  ZtPixMapJpeg back;
  back.ReadFile(Spec("c.jpg"));
  ASSERT_NE(back.GetProfile(), nullptr);
  EXPECT_EQ(zttest::SerialisedProfile(*back.GetProfile()), zttest::SerialisedProfile(*second));
  EXPECT_EQ(zttest::Samples(back), zttest::Samples(*[&] {
              auto old = zttest::BlockImage(ZtSpace::RGB, 1, 1);
              old->ReadFile(Spec("a.jpg"));
              return old;
            }()));
}

TEST_F(ZtJPEGFileTest, Errors) {
  ZtJPEGFile file;
  EXPECT_ZT_ERROR(file.ReadFile(Spec("missing.jpg")), ZtErr::FileNotOpen);
  EXPECT_ZT_ERROR(file.AddICCProfile(zttest::ProfileOfSize(1000)), ZtErr::IndexError);
  EXPECT_EQ(file.Segments().GetCount(), 0);
  // The chunk count is one byte: a profile of more than 255 chunks does not
  // go in (its count would wrap).
  mFolder.WriteFile("in.jpg", kSegments);
  testing::internal::CaptureStdout();
  file.ReadFile(Spec("in.jpg"));
  testing::internal::GetCapturedStdout();
  EXPECT_ZT_ERROR(file.AddICCProfile(zttest::ProfileOfSize(255 * 65519 + 4)), ZtErr::ArgErr);
  EXPECT_EQ(file.Segments().GetCount(), 5);
}

}  // namespace ztjpegfile_test
