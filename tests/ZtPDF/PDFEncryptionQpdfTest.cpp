// Encrypted files against qpdf: our own files encrypted by qpdf (RC4 of 40
// and 128 bits, AES-128, AES-256; an empty user password, clear-text
// metadata, object streams, linearized) open with the file key qpdf shows, decrypt to
// the objects qpdf decrypts through both readers, save again into files qpdf
// checks and decrypts with the same password to the same stream bytes;
// wrong passwords and AES-256 stay unauthenticated. Two AES-128 files qpdf
// made once show the edges: every kind of stream saved again, a damaged
// file read in part, cipher texts that end in a line end.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFEncryption.h"
#include "ZtPDF/PDFTools.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"

namespace pdfencryptionqpdf_test {
using zttest::N;
using zttest::Name;

#define REQUIRE_QPDF_FOR_ENCRYPTION()                            \
  if (!zttest::HaveTool("qpdf") || !zttest::HaveTool("python3")) \
  ZT_SKIP_WITHOUT_TOOL() << "qpdf or python3 is missing"

struct Variant {
  const char* name;
  std::vector<std::string> arguments;
  const char* user;  // the user password the file was encrypted with
  bool aes;
  bool objectStreams;
};

const std::vector<Variant> kVariants = {
    {"R2 RC4 40", {"--allow-weak-crypto", "--encrypt", "u", "o", "40", "--"}, "u", false, false},
    {"R3 RC4 128",
     {"--allow-weak-crypto", "--encrypt", "u", "o", "128", "--use-aes=n", "--"},
     "u",
     false,
     false},
    {"R4 AES 128", {"--encrypt", "u", "o", "128", "--use-aes=y", "--"}, "u", true, false},
    {"R4 clear-text metadata",
     {"--encrypt", "u", "o", "128", "--use-aes=y", "--cleartext-metadata", "--"},
     "u",
     true,
     false},
    {"R3 empty user password",
     {"--allow-weak-crypto", "--encrypt", "", "o", "128", "--use-aes=n", "--"},
     "",
     false,
     false},
    {"R4 object streams",
     {"--encrypt", "u", "o", "128", "--use-aes=y", "--", "--object-streams=generate"},
     "u",
     true,
     true},
    {"R4 linearized", {"--encrypt", "u", "o", "128", "--use-aes=y", "--", "--linearize"}, "u", true, false},
};

class PDFEncryptionQpdfTest : public zttest::QuietPDFTest {
 protected:
  // Our own one-page file (the kit's sample document) with a hex string
  // holding a NUL, an empty string, strings in an array and an XML
  // metadata stream besides.
  std::string Plain() {
    PDFDoc* doc = zttest::SampleDocument(NewDoc());
    const PDFObj catalog = doc->GetRoot();
    const std::string xml = "<?xpacket begin=''?><x:xmpmeta xmlns:x='adobe:ns:meta/'/><?xpacket end='r'?>";
    const PDFObj metadata =
        PDFTools::NewStreamFromMemory(doc, xml.data(), static_cast<int>(xml.size()), false);
    metadata.DictPut(N(PDFN::Type), doc->Text2Object("/Metadata"), true);
    metadata.DictPut(N(PDFN::Subtype), doc->Text2Object("/XML"), true);
    catalog.DictPut(N(PDFN::Metadata), metadata, true);
    const PDFObj values = catalog.DictGet(Name("Values"));
    PDFObj hex = doc->NewString(false, "\x00\x0a\xff 16 bytes long!", 19);
    hex.SetHexFlag(true);
    values.DictPut(Name("N"), hex, true);
    values.DictPut(Name("E"), doc->NewString(false, "", 0), true);
    values.DictPut(Name("A"), doc->Text2Object("[(one) (two) <0102030405060708090a0b0c0d0e0f10>]"), true);
    return zttest::SavedPDF(doc);
  }

  std::string Encrypted(const Variant& variant) {
    const std::string out = zttest::QpdfRewrite(Plain(), variant.arguments);
    EXPECT_FALSE(out.empty()) << variant.name;
    return out;
  }

  PDFDoc* Open(const std::string& pdf, const std::string& passwords, bool easy = false, bool loadAll = true) {
    PDFDoc* doc = NewDoc();
    doc->SetPasswords(ZtString(passwords.c_str()));
    doc->Open(new ZtBuffer(pdf.data(), static_cast<unsigned long>(pdf.size())), true, loadAll, easy);
    return doc;
  }

  static std::string Save(PDFDoc* doc, bool decrypt) {
    ZtBuffer buffer;
    buffer.Open(kZtWriteAccess);
    doc->Save(&buffer, false, true, decrypt);
    return zttest::Bytes(buffer.GetString());
  }
};

std::string Hex(const ZtString& bytes) {
  std::string hex;
  for (long i = 0; i < bytes.length(); ++i) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(bytes.c_str()[i]));
    hex += two;
  }
  return hex;
}

// The key qpdf shows for the file and password: "Encryption key = <hex>".
std::string QpdfKey(const std::string& pdf, const std::string& password) {
  const zttest::ToolResult shown =
      zttest::RunOnPdf("qpdf", {"--show-encryption-key", "--show-encryption", "--password=" + password}, pdf);
  const std::string tag = "Encryption key = ";
  const size_t at = shown.out.find(tag);
  if (at == std::string::npos) return "none: " + shown.out;
  const size_t start = at + tag.size();
  return shown.out.substr(start, shown.out.find('\n', start) - start);
}

// The raw bytes of the catalog's /Values /S string in a file opened without
// a password (so nothing is decrypted).
std::string RawString(PDFEncryptionQpdfTest* test, PDFDoc* doc) {
  (void)test;
  return zttest::Bytes(doc->GetRoot().DictGet(zttest::Name("Values")).DictGet(zttest::Name("S")).GetText());
}

TEST_F(PDFEncryptionQpdfTest, FileKeyAndOValueEqualQpdfs) {
  REQUIRE_QPDF_FOR_ENCRYPTION();
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    const std::string pdf = Encrypted(variant);
    PDFDoc* doc = Open(pdf, "x;u");
    ASSERT_TRUE(doc->IsEncrypted());
    ASSERT_TRUE(doc->IsUserAuthenticated());
    EXPECT_EQ(zttest::Bytes(doc->GetPasswordUsed()), variant.user);
    EXPECT_EQ(Hex(doc->GetFileKey()), QpdfKey(pdf, variant.user));
    // The O value qpdf wrote for owner "o" is the one we compute.
    const ZtString o = doc->GetEncrypt().DictGet(Name("O")).GetText();
    EXPECT_EQ(Hex(doc->GetSecurityHandler().CalcOValue("o", ZtString(variant.user))), Hex(o));
  }
}

TEST_F(PDFEncryptionQpdfTest, OpenedFilesDecryptToWhatQpdfDecrypts) {
  REQUIRE_QPDF_FOR_ENCRYPTION();
  for (const Variant& variant : kVariants) {
    for (bool easy : {false, true}) {
      // The tolerant reader sees no object inside object streams.
      if (easy && variant.objectStreams) continue;
      SCOPED_TRACE(std::string(variant.name) + (easy ? ", tolerant reader" : ""));
      const std::string pdf = Encrypted(variant);
      const std::string ours = Save(Open(pdf, "u", easy), true);
      EXPECT_EQ(ours.find("/Encrypt", ours.rfind("trailer")), std::string::npos);
      const std::string compared = zttest::CompareObjects(pdf, ours, false, variant.user);
      EXPECT_NE(compared.find("differences 0"), std::string::npos)
          << compared << zttest::KeptFiles({{"qpdf.pdf", pdf}, {"ours.pdf", ours}});
    }
  }
}

TEST_F(PDFEncryptionQpdfTest, SavedFilesCheckCleanAndDecryptToTheSameContent) {
  REQUIRE_QPDF_FOR_ENCRYPTION();
  for (const Variant& variant : kVariants) {
    for (bool easy : {false, true}) {
      if (easy && variant.objectStreams) continue;
      SCOPED_TRACE(std::string(variant.name) + (easy ? ", tolerant reader" : ""));
      const std::string pdf = Encrypted(variant);
      const std::string saved = Save(Open(pdf, "u", easy), false);
      const std::string password = "--password=" + std::string(variant.user);
      const zttest::ToolResult check = zttest::RunOnPdf("qpdf", {password, "--check"}, saved);
      EXPECT_EQ(check.exitCode, 0) << check.out;
      EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;
      EXPECT_EQ(QpdfKey(saved, variant.user), QpdfKey(pdf, variant.user));
      // Stream data compared as stored, only decrypted: a padding block kept
      // as data shows there, also behind a decoder that would ignore it.
      const std::string compared = zttest::CompareObjects(pdf, saved, false, variant.user, true);
      EXPECT_NE(compared.find("differences 0"), std::string::npos)
          << compared << zttest::KeptFiles({{"qpdf.pdf", pdf}, {"ours.pdf", saved}});
      // Without a password the strings stay as stored: RC4 gives the same
      // cipher text again, AES a new initialisation vector. (The empty
      // password opens the file; no key opens qpdf's object streams.)
      if (variant.user[0] == '\0' || variant.objectStreams) continue;
      const std::string before = RawString(this, Open(pdf, ""));
      const std::string after = RawString(this, Open(saved, ""));
      EXPECT_EQ(before == after, !variant.aes);
    }
  }
}

TEST_F(PDFEncryptionQpdfTest, OwnerOrWrongPasswordsAndAES256LeaveTheFileLocked) {
  REQUIRE_QPDF_FOR_ENCRYPTION();
  const std::string rc4 = Encrypted(kVariants[1]);
  const std::string aes256 = zttest::QpdfRewrite(Plain(), {"--encrypt", "u", "o", "256", "--"});
  const std::string aes256objstm =
      zttest::QpdfRewrite(Plain(), {"--encrypt", "u", "o", "256", "--", "--object-streams=generate"});
  struct Case {
    const char* name;
    const std::string& pdf;
    const char* passwords;
  };
  const Case cases[] = {{"owner password", rc4, "o"},
                        {"wrong password", rc4, "x, \"u\""},
                        {"AES-256", aes256, "u;o"},
                        {"AES-256 object streams", aes256objstm, "u"}};
  for (const Case& c : cases) {
    for (bool easy : {false, true}) {
      // With object streams the tolerant reader finds Encrypt in the
      // cross-reference stream's dictionary.
      SCOPED_TRACE(std::string(c.name) + (easy ? ", tolerant reader" : ""));
      // Loading every object would fail on an object stream no key opens.
      PDFDoc* doc = Open(c.pdf, c.passwords, easy, false);
      EXPECT_TRUE(doc->IsEncrypted());
      EXPECT_FALSE(doc->IsUserAuthenticated());
      EXPECT_EQ(zttest::Bytes(doc->GetPasswordUsed()), "");
      // A decrypted save of what no password opened would be a broken file.
      ZtBuffer out;
      out.Open(kZtWriteAccess);
      const ZtError refused = zttest::ErrorOf([&] { doc->Save(&out, false, true, true); });
      EXPECT_EQ(refused.GetErr(), ZtErr::PDFErr);
      EXPECT_STREQ(refused.GetErrName(), "A password is required for this PDF file.");
      EXPECT_EQ(out.GetString().length(), 0);
      const ZtError locked =
          zttest::ErrorOf([&] { doc->DecryptObject(doc->GetEncrypt().Resolved(), nullptr); });
      EXPECT_STREQ(locked.GetErrName(), "A password is required for this PDF file.");
    }
  }
  // Saved again as stored, by either reader, an AES-256 file keeps Encrypt
  // and ID and still opens in qpdf with its password to the same stream
  // bytes.
  for (bool easy : {false, true}) {
    SCOPED_TRACE(easy ? "AES-256 saved again, tolerant reader" : "AES-256 saved again");
    const std::string saved = Save(Open(aes256, "u", easy), false);
    EXPECT_NE(saved.find("/Encrypt"), std::string::npos);
    EXPECT_NE(saved.find("/ID"), std::string::npos);
    const zttest::ToolResult check = zttest::RunOnPdf("qpdf", {"--password=u", "--check"}, saved);
    EXPECT_EQ(check.exitCode, 0) << check.out;
    const std::string compared = zttest::CompareObjects(aes256, saved, false, "u", true);
    EXPECT_NE(compared.find("differences 0"), std::string::npos)
        << compared << zttest::KeptFiles({{"qpdf.pdf", aes256}, {"ours.pdf", saved}});
  }
}

// Files qpdf made once from plain files of our own, with its fixed
// identifier and AES vectors (qpdf --static-id --static-aes-iv
// --stream-data=preserve --encrypt u o 128 --use-aes=y): the seeds
// "encrypted-r4-*.pdf" of the file reader's fuzz corpus, user password "u".
// "images": a Flate page content, a DCT and a RunLength image, 64 bytes of
// XML metadata (a whole number of blocks) and the Info title "Test \xe4".
// "eol": the cipher texts of the two content streams end in CR (object 5)
// and LF (object 6), and qpdf writes no line end before "endstream".
const std::filesystem::path kCorpus =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "pdf-file-corpus";

std::string Seed(const std::string& name) {
  return zttest::ReadFile((kCorpus / name).string());
}

// The last byte of object number's stream data as stored.
char LastStoredByte(PDFDoc* doc, int number) {
  ZtStream* data = doc->Resolve(number).StreamOpenStream(PDFStreamOpenAsHeld);
  const std::string bytes = zttest::Bytes(ZtReadString(data));
  data->Delete();
  return bytes.empty() ? '\0' : bytes.back();
}

TEST_F(PDFEncryptionQpdfTest, SavedAgainEveryStreamKeepsItsPlainText) {
  REQUIRE_QPDF_FOR_ENCRYPTION();
  for (const char* name : {"encrypted-r4-images.pdf", "encrypted-r4-eol.pdf"}) {
    for (bool easy : {false, true}) {
      SCOPED_TRACE(std::string(name) + (easy ? ", tolerant reader" : ""));
      const std::string pdf = Seed(name);
      const std::string saved = Save(Open(pdf, "u", easy), false);
      const zttest::ToolResult check = zttest::RunOnPdf("qpdf", {"--password=u", "--check"}, saved);
      EXPECT_EQ(check.exitCode, 0) << check.out;
      const std::string compared = zttest::CompareObjects(pdf, saved, false, "u", true);
      EXPECT_NE(compared.find("differences 0"), std::string::npos)
          << compared << zttest::KeptFiles({{"ours.pdf", saved}});
    }
  }
}

TEST_F(PDFEncryptionQpdfTest, CipherTextsEndingInALineEndKeepTheirLastByte) {
  REQUIRE_QPDF_FOR_ENCRYPTION();
  const std::string pdf = Seed("encrypted-r4-eol.pdf");
  // What the seed shows: the stored data of the two streams end in CR and LF.
  PDFDoc* locked = Open(pdf, "", false, false);
  EXPECT_EQ(LastStoredByte(locked, 5), '\r');
  EXPECT_EQ(LastStoredByte(locked, 6), '\n');
  // Every offset of the table 10 bytes off: only the tolerant reader reads it.
  const std::string shifted = "%PDF-1.4\n% shifted" + pdf.substr(pdf.find('\n'));
  struct Case {
    const char* name;
    const std::string& pdf;
    bool easy;
  };
  const Case cases[] = {
      {"whole file", pdf, false}, {"tolerant reader", pdf, true}, {"offsets shifted", shifted, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ours = Save(Open(c.pdf, "u", c.easy), true);
    const std::string compared = zttest::CompareObjects(pdf, ours, false, "u", true);
    EXPECT_NE(compared.find("differences 0"), std::string::npos)
        << compared << zttest::KeptFiles({{"read.pdf", c.pdf}, {"ours.pdf", ours}});
  }
}

// A reading that fails part way leaves what it read decrypted, and the
// document says so.
TEST_F(PDFEncryptionQpdfTest, AReadingThatFailsLeavesWhatItReadDecrypted) {
  REQUIRE_QPDF_FOR_ENCRYPTION();
  const std::string pdf = Seed("encrypted-r4-images.pdf");
  // The file cut after "startxref": the trailer and its Encrypt stay whole.
  const std::string cut = pdf.substr(0, pdf.rfind("startxref\n") + 10);
  // The trailer's Prev leads nowhere, read after the trailer named Encrypt.
  std::string prev = pdf;
  prev.insert(prev.rfind("trailer <<") + 10, " /Prev 1");
  // The title's cipher text cut to 3 bytes, too short for AES: the other
  // objects still decrypt.
  std::string title = pdf;
  const size_t hex = title.find("/Title <") + 8;
  title.replace(hex, title.find('>', hex) - hex, "0e1c2a");
  struct Case {
    const char* name;
    const std::string& pdf;
    bool easy;
    const char* error;
    const char* different;  // the object that cannot be decrypted, if any
  };
  const Case cases[] = {
      {"cut after startxref", cut, true, "Unexpected EOF while trying to read an object", ""},
      {"Prev leads nowhere", prev, false, "Expected xref keyword position pointed to by Prev", ""},
      {"a title too short for AES", title, true, "ZtIOErr", "obj:2 0 R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PDFDoc* doc = NewDoc();
    doc->SetPasswords("u");
    const ZtError error = zttest::ErrorOf([&] {
      doc->Open(new ZtBuffer(c.pdf.data(), static_cast<unsigned long>(c.pdf.size())), true, false, c.easy);
    });
    EXPECT_STREQ(error.GetErrName(), c.error);
    ASSERT_TRUE(doc->IsEncrypted());
    EXPECT_TRUE(doc->IsUserAuthenticated());
    if (!*c.different) {
      EXPECT_EQ(zttest::Bytes(doc->GetInfo().DictGet(Name("Title")).GetText()), "Test \xe4");
    }
    const std::string ours = Save(doc, true);
    const std::string compared = zttest::CompareObjects(pdf, ours, false, "u", true);
    const std::string expected = *c.different ? "differences 1" : "differences 0";
    EXPECT_NE(compared.find(expected), std::string::npos)
        << compared << zttest::KeptFiles({{"read.pdf", c.pdf}, {"ours.pdf", ours}});
    EXPECT_EQ(compared.rfind(c.different, 0), 0u) << compared;
  }
}

}  // namespace pdfencryptionqpdf_test

#undef REQUIRE_QPDF_FOR_ENCRYPTION
