/*
 * Runs a file stream against real files and compares the bytes on disk, the positions and the
 * error codes. A file is made from a name and an access mode and opens at its first use, so
 * opening errors show up in the first read, write or length call, not in the constructor. Further
 * tests cover a log stream that appends, the file information record, and finding a file's kind
 * from its leading bytes. That last part is compared with the system's file tool and is skipped
 * where the tool is missing.
 */
#include "ZtIO/ZtFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtBuffer.h"
#include "support/ZtTestKit.h"

namespace ztfile_test {
using zttest::TempHome;


ZtFileSpec SpecOf(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

// The error a call raises: its code and name (0 and "" when none).
// The code and the message of the error that action raises; {0, ""} when none.
std::pair<unsigned long, std::string> ErrorOf(const std::function<void()>& action) {
  // The shared helper does the catching. Only the code and a copy of the name are kept, so the
  // pair stays valid after the error object is gone.
  const ZtError error = zttest::ErrorOf(action);
  return {error.GetErr(), error.GetErr() ? error.GetErrName() : ""};
}

// Reads from the current position to the end. The length is passed on explicitly, so content with
// NUL bytes is not cut short.
std::string ReadAll(ZtFile& file) {
  const ZtString s = file.ReadString();
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

class ZtFileTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so files of one test are not seen by another.
  TempHome mHome;
};

TEST_F(ZtFileTest, MissingFileFailsOnFirstReadWithItsName) {
  const std::string path = mHome.Path("missing.txt");
  ZtFile file(SpecOf(path), kZtReadAccess);  // made without error
  char buffer[4];
  const auto error = ErrorOf([&] { file.Read(buffer, 4, nullptr); });
  EXPECT_EQ(error.first, ZtErr::FileNotOpen);
  EXPECT_EQ(error.second, "FileNotOpen (for reading): " + path);
}

TEST_F(ZtFileTest, OpeningErrors) {
  const std::string noFolder = mHome.Path("no/such/folder/x.txt");
  // Write access creates a file but not the folders above it; the system's error number goes into
  // the message.
  ZtFile writer(SpecOf(noFolder), kZtWriteAccess);
  auto error = ErrorOf([&] { writer.Write("x", 1, nullptr); });
  EXPECT_EQ(error.first, ZtErr::FileNotOpen);
  EXPECT_EQ(error.second, "FileNotOpen (for writing, errno=" + std::to_string(ENOENT) + "): " + noFolder);

  ZtFile badMode(SpecOf(mHome.Path("x.txt")), kZtReadAccess);
  // An access value that is not known leaves the message without a purpose such as "for reading".
  error = ErrorOf([&] { badMode.Open(static_cast<eZtFileAccess>(7)); });
  EXPECT_EQ(error.first, ZtErr::FileNotOpen);
  EXPECT_EQ(error.second, "FileNotOpen: " + mHome.Path("x.txt"));

  // Without a mode nothing opens on demand.
  ZtFile none;
  char c;
  EXPECT_EQ(ErrorOf([&] { none.Read(&c, 1, nullptr); }).first, ZtErr::FileNotOpen);
  EXPECT_EQ(ErrorOf([&] { none.GetPosition(); }).first, ZtErr::FileNotOpen);
  EXPECT_EQ(ErrorOf([&] { none.Length(); }).first, ZtErr::FileNotOpen);
  // The null pointer is checked before the file is: this file cannot be opened either, yet the
  // code is ArgErr.
  EXPECT_EQ(ErrorOf([&] { none.Read(nullptr, 1, nullptr); }).first, ZtErr::ArgErr);
  EXPECT_EQ(ErrorOf([&] { none.Write(nullptr, 1, nullptr); }).first, ZtErr::ArgErr);
}

TEST_F(ZtFileTest, ReadWriteCreatesButNeverTruncates) {
  const std::string path = mHome.Path("rw.bin");
  {
    ZtFile file(SpecOf(path), kZtReadWriteAccess);
    EXPECT_EQ(file.Length(), 0);  // first use creates the file, empty
  }
  EXPECT_TRUE(std::filesystem::exists(path));

  mHome.WriteFile("rw.bin", "0123456789");
  ZtFile file(SpecOf(path), kZtReadWriteAccess);
  EXPECT_EQ(file.Length(), 10);
  // Offset 0 from the end is position 10, so the two bytes are appended and the file has 12.
  file.SetPosition(0, kZtSeekFromEnd);
  file.Write("ab", 2, nullptr);
  // Reading right after writing sees the bytes just written.
  file.SetPosition(4, kZtSeekFromEnd);
  char four[4];
  unsigned long got = 0;
  file.Read(four, 4, &got);
  // 12 - 4 = 8, so the read covers two old bytes and the two new ones.
  EXPECT_EQ(std::string(four, got), "89ab");
  file.SetPosition(0, kZtSeekFromStart);
  file.Read(four, 2, &got);
  // Follows a read without a seek between them. C stdio asks for one when a stream changes from
  // reading to writing, so the class has to see to it. The bytes land at 2, where the read
  // stopped.
  file.Write("XY", 2, nullptr);
  // Closing comes before the check, as written bytes may still wait in a buffer.
  file.Close();
  EXPECT_EQ(TempHome::ReadFile(path), "01XY456789ab");
}

TEST_F(ZtFileTest, WriteModeTruncatesOnFirstUse) {
  const std::string path = mHome.WriteFile("w.txt", "old content");
  ZtFile file(SpecOf(path), kZtWriteAccess);
  EXPECT_EQ(TempHome::ReadFile(path), "old content");  // not yet opened
  file.WriteString(ZtString("new"));
  file.Close();
  EXPECT_EQ(TempHome::ReadFile(path), "new");
  // A file in write mode that was never written cannot be read.
  ZtFile writeOnly(SpecOf(path), kZtWriteAccess);
  char c;
  // Write access does not allow reading, and the failure has the same code as a file that did not
  // open.
  EXPECT_EQ(ErrorOf([&] { writeOnly.Read(&c, 1, nullptr); }).first, ZtErr::FileNotOpen);
}

TEST_F(ZtFileTest, PositionsAndLength) {
  const std::string path = mHome.WriteFile("ten.bin", "0123456789");
  ZtFile file(SpecOf(path), kZtReadAccess);
  file.SetPosition(0, kZtSeekFromEnd);
  EXPECT_EQ(file.GetPosition(), 10);
  file.SetPosition(4, kZtSeekFromEnd);
  EXPECT_EQ(file.GetPosition(), 6);
  // A relative offset may be negative: 6 - 2 = 4.
  file.SetPosition(-2, kZtSeekRelative);
  EXPECT_EQ(file.GetPosition(), 4);
  EXPECT_EQ(file.Length(), 10);
  EXPECT_EQ(file.GetPosition(), 4);  // Length goes back to where it was
  EXPECT_EQ(ReadAll(file), "456789");
  char c;
  // Starts at 99 so that the zero below must come from the read.
  unsigned long got = 99;
  file.Read(&c, 1, &got);  // the end is a short read, not an error
  EXPECT_EQ(got, 0u);
  // An unknown mode is a wrong argument, while a position before the start is a failed seek. The
  // buffer stream reports ArgErr for both.
  EXPECT_EQ(ErrorOf([&] { file.SetPosition(0, static_cast<eZtFileSeekMode>(3)); }).first, ZtErr::ArgErr);
  EXPECT_EQ(ErrorOf([&] { file.SetPosition(-1, kZtSeekFromStart); }).first, ZtErr::FileSeekFailed);
  // The name is the type name, a tab and the full path.
  EXPECT_EQ(file.GetName(), ZtString("ZtFile\t") + ZtString(path.c_str()));
}

TEST_F(ZtFileTest, CloseDropsTheModeUntilOpen) {
  const std::string path = mHome.WriteFile("c.txt", "abc");
  ZtFile file(SpecOf(path), kZtReadAccess);
  EXPECT_EQ(file.Length(), 3);
  file.Close();
  // Before Close this same call would have opened the file on demand. Now the mode is forgotten,
  // and only an explicit Open brings it back.
  EXPECT_EQ(ErrorOf([&] { file.Length(); }).first, ZtErr::FileNotOpen);
  file.Open(kZtReadAccess);
  EXPECT_EQ(ReadAll(file), "abc");
}

TEST_F(ZtFileTest, UnseekableFilesReportTheirCodes) {
  const std::string fifo = mHome.Path("pipe");
  // A pipe can be opened but has no position, so each call gets past opening and fails with its
  // own code.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ZtFile file(SpecOf(fifo), kZtReadWriteAccess);  // read and write access does not block on a pipe
  EXPECT_EQ(ErrorOf([&] { file.GetPosition(); }).first, ZtErr::FilePosFailed);
  EXPECT_EQ(ErrorOf([&] { file.Length(); }).first, ZtErr::FileLengthFailed);
  EXPECT_EQ(ErrorOf([&] { file.SetPosition(1, kZtSeekFromStart); }).first, ZtErr::FileSeekFailed);
}

TEST_F(ZtFileTest, ShortWriteFails) {
  // On Linux this device can be opened, but each write to it fails as if the disk were full.
  if (!std::filesystem::exists("/dev/full")) ZT_SKIP_WITHOUT_TOOL() << "no /dev/full";
  ZtFile file(SpecOf("/dev/full"), kZtWriteAccess);
  const std::string block(1 << 20, 'x');  // larger than any stdio buffer
  unsigned long written = 0;
  EXPECT_EQ(ErrorOf([&] { file.Write(block.data(), block.size(), &written); }).first, ZtErr::FileWriteFailed);
  // The count is set even though the call raises an error, and it tells that not all bytes went
  // out.
  EXPECT_LT(written, block.size());
}

TEST_F(ZtFileTest, FailedFlushOnCloseIsAShortWrite) {
  if (!std::filesystem::exists("/dev/full")) ZT_SKIP_WITHOUT_TOOL() << "no /dev/full";
  // A small write stays in the buffer; the disk-full error shows when it is
  // flushed, and must not pass for success.
  ZtFile file(SpecOf("/dev/full"), kZtWriteAccess);
  // Eight bytes fit the buffer, so this call still succeeds and the error is left for Close.
  file.Write("settings", 8, nullptr);
  EXPECT_EQ(ErrorOf([&] { file.Close(); }).first, ZtErr::FileWriteFailed);
  EXPECT_EQ(ErrorOf([&] { file.Length(); }).first, ZtErr::FileNotOpen);  // closed all the same
  // A second Close finds nothing open and raises nothing.
  EXPECT_EQ(ErrorOf([&] { file.Close(); }).first, 0u);

  // A write error that was reported already is not reported again.
  ZtFile big(SpecOf("/dev/full"), kZtWriteAccess);
  const std::string block(1 << 20, 'x');
  EXPECT_EQ(ErrorOf([&] { big.Write(block.data(), block.size(), nullptr); }).first, ZtErr::FileWriteFailed);
  // The failed Write has already told the caller, so Close stays silent here.
  EXPECT_EQ(ErrorOf([&] { big.Close(); }).first, 0u);

  // Closing a file that was only read never fails.
  ZtFile reader(SpecOf(mHome.WriteFile("r.txt", "r")), kZtReadAccess);
  EXPECT_EQ(ReadAll(reader), "r");
  EXPECT_EQ(ErrorOf([&] { reader.Close(); }).first, 0u);
}

TEST_F(ZtFileTest, FoldersCannotBeOpenedAsFiles) {
  const std::string folder = mHome.Path("folder");
  std::filesystem::create_directories(folder);
  // Reading a folder must not pass for an empty (or endless) file.
  for (const std::string& path : {folder, folder + "/"}) {
    // The C library on Linux can open a folder for reading and fails only at the read, so a
    // successful open alone does not prove that the path is a file.
    ZtFile reader(SpecOf(path), kZtReadAccess);
    const auto error = ErrorOf([&] { reader.ReadString(); });
    EXPECT_EQ(error.first, ZtErr::FileNotOpen) << path;
    EXPECT_EQ(error.second, "FileNotOpen (for reading): " + path);
  }
  for (eZtFileAccess mode : {kZtWriteAccess, kZtReadWriteAccess}) {
    ZtFile writer(SpecOf(folder), mode);
    EXPECT_EQ(ErrorOf([&] { writer.Write("x", 1, nullptr); }).first, ZtErr::FileNotOpen) << mode;
  }
  // The refused writes must not have removed or replaced the folder.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(ZtFileTest, SeekFromTheEndOutOfRangeFails) {
  ZtFile file(SpecOf(mHome.WriteFile("s.bin", "0123")), kZtReadAccess);
  // The file has 4 bytes, so 5 back would be -1. LONG_MIN cannot be negated in a long, and
  // -LONG_MAX would put the position at 4 + LONG_MAX, which overflows. All three must fail as
  // seeks, without wrapping to some valid position.
  for (long offset : {5L, LONG_MIN, -LONG_MAX}) {
    EXPECT_EQ(ErrorOf([&] { file.SetPosition(offset, kZtSeekFromEnd); }).first, ZtErr::FileSeekFailed)
        << offset;
  }
  // An offset equal to the length is the last one allowed and leads to the start.
  file.SetPosition(4, kZtSeekFromEnd);
  EXPECT_EQ(file.GetPosition(), 0);
}

TEST_F(ZtFileTest, ReadStringIsBinaryOnlyWithANulByte) {
  // The length is given because the literal would otherwise end at its NUL byte.
  mHome.WriteFile("bin", std::string("A\0B", 3));
  mHome.WriteFile("text", "ABC");
  ZtFile b(SpecOf(mHome.Path("bin")), kZtReadAccess);
  const ZtString fromBinary = b.ReadString();
  EXPECT_EQ(fromBinary.length(), 3);
  EXPECT_EQ(fromBinary, ZtString("A\0B", 3, true));
  // Differs only after the NUL byte, so a comparison that stops there would wrongly find the
  // strings equal.
  EXPECT_NE(fromBinary, ZtString("A\0C", 3, true));
  ZtFile t(SpecOf(mHome.Path("text")), kZtReadAccess);
  const ZtString fromText = t.ReadString();
  EXPECT_EQ(fromText, "ABC");
  EXPECT_EQ(fromText.length(), 3);
}

TEST_F(ZtFileTest, SpecCopiesInAndOut) {
  ZtFile file(SpecOf(mHome.Path("a.txt")), kZtReadAccess);
  ZtFileSpec spec;
  // The file "a.txt" does not exist; copying the name out needs no opening.
  file.GetSpec(spec);
  EXPECT_EQ(spec.GetFullName(), ZtString(mHome.Path("a.txt").c_str()));
  EXPECT_EQ(spec.GetTypeID(), ZtFourCC("TEXT"));
  // The file has not been opened yet, so its first read opens the new name with the mode from the
  // constructor.
  file.SetSpec(SpecOf(mHome.WriteFile("b.txt", "b")));
  EXPECT_EQ(ReadAll(file), "b");
}

TEST_F(ZtFileTest, FlushFileStreamAppendsAndNeverThrows) {
  const std::string path = mHome.WriteFile("log.txt", "first\n");
  // Made with new and released through Delete, as are the other streams on the heap in these
  // tests.
  ZtFlushFileStream* log = new ZtFlushFileStream(SpecOf(path));
  unsigned long written = 0;
  log->Write("second\n", 7, &written);
  EXPECT_EQ(written, 7u);
  EXPECT_EQ(TempHome::ReadFile(path), "first\nsecond\n");  // on disk at once
  log->Write("third", 5, nullptr);
  EXPECT_EQ(TempHome::ReadFile(path), "first\nsecond\nthird");
  // The log only appends, so asking for a position is refused as an undefined operation.
  EXPECT_EQ(ErrorOf([&] { log->GetPosition(); }).first, ZtErr::UndefProc);
  log->Delete();

  ZtFlushFileStream* lost = new ZtFlushFileStream(SpecOf(mHome.Path("no/folder/log.txt")));
  written = 99;
  // A log that cannot be opened must not disturb its caller: the bytes are lost without an error,
  // and a count of 0 is the only sign.
  EXPECT_EQ(ErrorOf([&] { lost->Write("x", 1, &written); }).first, 0u);
  EXPECT_EQ(written, 0u);
  lost->Delete();
  // The failed write must not have created the missing folders.
  EXPECT_FALSE(std::filesystem::exists(mHome.Path("no")));

  if (std::filesystem::exists("/dev/full")) {
    // The bytes are lost when the file is closed: nothing counts as written.
    ZtFlushFileStream* full = new ZtFlushFileStream(SpecOf("/dev/full"));
    written = 99;
    EXPECT_EQ(ErrorOf([&] { full->Write("x", 1, &written); }).first, 0u);
    EXPECT_EQ(written, 0u);
    full->Delete();
  }
}

TEST_F(ZtFileTest, FileInfoStartsAsAnEmptyFile) {
  // The path need not exist: kind and file state come from the name, and the size starts at 0.
  ZtFileInfo info(SpecOf("/x/y.icc"));
  EXPECT_EQ(info.GetTypeID(), ZtFourCC("prof"));
  EXPECT_TRUE(info.IsFile());
  EXPECT_EQ(info.GetSize(), 0u);
  EXPECT_EQ(info.GetCreationDate().cmp(ZtDate(0, 0, 0, 0, 0, 0)), 0);
  // A date that was never set is printed with month 1 and day 1 in year 0.
  EXPECT_EQ(info.GetModificationDate().GetString(), "0-1-1 00:00:00");
  ZtFileInfo named(ZtString("n.txt"));
  EXPECT_EQ(named.GetFullName(), "n.txt");
}

// --- Kind of a file by content -------------------------------------------------

// The kind that `file --mime-type` gives a file; -1 for an answer this table
// does not know.
int KindFromMime(const std::string& mime) {
  // Plain text is listed as unknown on purpose of comparison: it is an answer the table knows,
  // unlike -1, and content alone gives no kind for it.
  static const std::map<std::string, int> kinds = {
      {"application/vnd.iccprofile", kZtFileTypeICC},
      {"application/pdf", kZtFileTypePDF},
      {"image/png", kZtFileTypePNG},
      {"image/tiff", kZtFileTypeTIFF},
      {"image/jpeg", kZtFileTypeJPEG},
      {"image/gif", kZtFileTypeGIF},
      {"text/plain", kZtFileTypeUnknown},
  };
  const auto found = kinds.find(mime);
  return found == kinds.end() ? -1 : found->second;
}

std::string MimeOf(const std::string& path) {
  // The option -b leaves the file name out of the answer, and -- keeps a path that begins with a
  // dash from being read as an option. No output gives an empty string, which the tests below use
  // to see whether the tool is there.
  const std::vector<std::string> lines =
      zttest::SplitLines(zttest::RunTool({"file", "--mime-type", "-b", "--", path}, std::string(), 30).out);
  return lines.empty() ? std::string() : lines.front();
}

int SniffedKind(const std::string& path) {
  ZtFile* file = new ZtFile(SpecOf(path), kZtReadAccess);
  const int kind = ZtStreamToFileType(file);
  file->Delete();
  return kind;
}

TEST_F(ZtFileTest, SniffingAgreesWithFileOnWrittenImages) {
  if (MimeOf("/bin/sh").empty()) ZT_SKIP_WITHOUT_TOOL() << "the file tool is missing";
  // Samples with NUL bytes carry their length, or they would be cut at the first one.
  const std::map<std::string, std::string> samples = {
      {"s.pdf", "%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n"},
      {"s.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 29)},
      {"le.tif", std::string("II*\0\x08\0\0\0\0\0", 10)},
      {"be.tif", std::string("MM\0*\0\0\0\x08", 8)},
      {"s.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20)},
      {"s.gif", std::string("GIF89a\x01\0\x01\0\0\0\0", 13)},
  };
  for (const auto& [name, bytes] : samples) {
    // Written without extension, so only the content can tell.
    const std::string path = mHome.WriteFile("kind/" + name + ".data", bytes);
    const int expected = KindFromMime(MimeOf(path));
    // Stops the test at an answer the table lacks; otherwise -1 would be compared as if it were a
    // kind.
    ASSERT_GE(expected, 0) << name << " " << MimeOf(path);
    EXPECT_EQ(SniffedKind(path), expected) << name;
  }
}

TEST_F(ZtFileTest, SniffingAgreesWithFileOnInstalledProfiles) {
  const std::string folder = "/usr/share/color/icc";
  if (MimeOf("/bin/sh").empty() || !std::filesystem::is_directory(folder)) {
    ZT_SKIP_WITHOUT_TOOL() << "the file tool or the installed profiles are missing";
  }
  int profiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    const std::string mime = MimeOf(path);
    const bool isProfile = mime == "application/vnd.iccprofile";
    profiles += isProfile;
    // Compares in both directions: a profile must be recognised, and a file that is none must not
    // be taken for one. Which other kind it gets does not matter here.
    EXPECT_EQ(SniffedKind(path) == kZtFileTypeICC, isProfile) << path << " " << mime;
  }
  // Without this a folder with no profiles in it would pass with nothing checked.
  EXPECT_GT(profiles, 0);
}

TEST_F(ZtFileTest, SniffingEdgeCasesKeepThePosition) {
  // Fewer than 40 bytes with a lead value above 100: not a profile.
  ZtBuffer* shortData = new ZtBuffer("abcdefgh", 8);
  EXPECT_EQ(ZtStreamToFileType(shortData), kZtFileTypeUnknown);
  shortData->Delete();

  std::string profile(128, '\0');
  // The size is a big-endian number in the first four bytes, so 'x' in the last of them makes it
  // 120.
  profile[3] = 'x';  // a size above 100
  // An ICC profile has the signature "acsp" at byte 36 of its 128-byte header.
  profile.replace(36, 4, "acsp");
  ZtBuffer* icc = new ZtBuffer(profile.data(), profile.size());
  // Any place other than the start will do: the check must look at the beginning of the data and
  // then return to 17.
  icc->SetPosition(17, kZtSeekFromStart);
  EXPECT_EQ(ZtStreamToFileType(icc), kZtFileTypeICC);
  EXPECT_EQ(icc->GetPosition(), 17);
  icc->Delete();

  // The first four bytes decide here. 0x0c leads to JPEG 2000, while 0x64 is 100, which is not
  // above 100 and so opens no profile check. "%PDX" misses by one letter, and "ab" is too short
  // for any lead.
  struct Case {
    std::string lead;
    int kind;
  } cases[] = {
      {std::string("\0\0\0\x0c", 4), kZtFileTypeJPEG2000},
      {"8BPS", kZtFileTypePhotoshop},
      {"<htm", kZtFileTypeHTML},
      {std::string("\0\0\0\x64", 4), kZtFileTypeUnknown},
      {"%PDX", kZtFileTypeUnknown},
      {"ab", kZtFileTypeUnknown},
  };
  for (const Case& c : cases) {
    ZtBuffer* buffer = new ZtBuffer(c.lead.data(), c.lead.size());
    EXPECT_EQ(ZtStreamToFileType(buffer), c.kind) << c.lead;
    buffer->Delete();
  }
  // A null stream is allowed and has no known kind.
  EXPECT_EQ(ZtStreamToFileType(nullptr), kZtFileTypeUnknown);
}

TEST_F(ZtFileTest, SpecKindComesFromTheExtensionBeforeTheContent) {
  const std::string pdfBytes = "%PDF-1.4\n";
  EXPECT_EQ(ZtFileSpecToFileType(SpecOf(mHome.WriteFile("doc.data", pdfBytes))), kZtFileTypePDF);
  // The same bytes as above, but "txt" is a known extension and wins. "data" is not known, so
  // there the content was read.
  EXPECT_EQ(ZtFileSpecToFileType(SpecOf(mHome.WriteFile("doc.txt", pdfBytes))), kZtFileTypeText);
  // A file that cannot be opened gives the unknown kind; the error does not reach the caller.
  EXPECT_EQ(ZtFileSpecToFileType(SpecOf(mHome.Path("absent.data"))), kZtFileTypeUnknown);
}

}  // namespace ztfile_test
