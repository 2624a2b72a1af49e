// The document's side of encrypted files, on our own file encrypted by qpdf
// (the seeds "encrypted-*.pdf" of the file reader's fuzz corpus, made from
// "ours.pdf"): the password search, decryption through both readers, the
// crypt filters of version 4, saving again, and the errors of bad
// Encrypt dictionaries.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFEncryption.h"
#include "support/ZtPDFTestKit.h"

namespace pdfdocencryption_test {
using zttest::N;
using zttest::Name;

const std::filesystem::path kCorpus =
    std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "pdf-file-corpus";

// The plain texts of ours.pdf.
const std::string kCatalogString = "a(b)\\ \xe9";
const std::string kTitle = "Ours";
const std::string kThumb = "raw data";
const std::string kContent = "BT /F1 24 Tf 72 700 Td (Hello) Tj ET";

std::string Seed(const std::string& name) {
  return zttest::ReadFile((kCorpus / name).string());
}

// Replaces the first occurrence of from by to (of the same length, so that
// every offset stays right).
std::string Patched(std::string pdf, const std::string& from, const std::string& to) {
  EXPECT_EQ(from.size(), to.size());
  const size_t at = pdf.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) pdf.replace(at, from.size(), to);
  return pdf;
}

class PDFDocEncryptionTest : public zttest::QuietPDFTest {
 protected:
  PDFDoc* Open(const std::string& pdf, const char* passwords, bool loadAll = true, bool easy = false) {
    PDFDoc* doc = NewDoc();
    doc->SetPasswords(passwords);
    doc->Open(new ZtBuffer(pdf.data(), static_cast<unsigned long>(pdf.size())), true, loadAll, easy);
    return doc;
  }
};

PDFObj Catalog(PDFDoc* doc) {
  return doc->GetRoot();
}

std::string CatalogString(PDFDoc* doc) {
  return zttest::Bytes(Catalog(doc).DictGet(N(PDFN::V)).DictGet(Name("A B")).GetText());
}

std::string Title(PDFDoc* doc) {
  return zttest::Bytes(doc->GetInfo().DictGet(Name("Title")).GetText());
}

PDFObj Page(PDFDoc* doc) {
  return Catalog(doc).DictGet(N(PDFN::Pages)).DictGet(N(PDFN::Kids)).ArrayGet(0);
}

std::string Data(PDFObj stream, PDFStreamOpenMode mode) {
  ZtStream* data = stream.StreamOpenStream(mode);
  const std::string bytes = zttest::Bytes(ZtReadString(data));
  data->Delete();
  return bytes;
}

std::string Thumb(PDFDoc* doc, PDFStreamOpenMode mode = PDFStreamOpenDecoded) {
  return Data(Page(doc).DictGet(Name("Thumb")), mode);
}

// The Length of the thumbnail's data in the file: vector, cipher blocks.
size_t StoredLength(PDFDoc* doc) {
  return static_cast<size_t>(Page(doc).DictGet(Name("Thumb")).DictGet(N(PDFN::Length)).GetInt());
}

std::string Content(PDFDoc* doc) {
  return Data(Page(doc).DictGet(N(PDFN::Contents)), PDFStreamOpenDecoded);
}

std::string Saved(PDFDoc* doc, bool decrypt) {
  ZtBuffer buffer;
  buffer.Open(kZtWriteAccess);
  doc->Save(&buffer, false, true, decrypt);
  return zttest::Bytes(buffer.GetString());
}

TEST_F(PDFDocEncryptionTest, APlainFileNeedsNoPassword) {
  PDFDoc* doc = Open(Seed("ours.pdf"), "");
  EXPECT_FALSE(doc->IsEncrypted());
  EXPECT_TRUE(doc->IsUserAuthenticated());
  EXPECT_FALSE(doc->GetWriteEncryption());
  EXPECT_EQ(doc->CreateDecryptionFilterForObject(1, 0, true, true), nullptr);
  EXPECT_EQ(doc->CalcEncryptionKeyForObject(1, 0).length(), 0);
  doc->DecryptObject(Catalog(doc), 1, 0);
  EXPECT_EQ(CatalogString(doc), kCatalogString);
}

TEST_F(PDFDocEncryptionTest, APlainFileOpenedAfterAnEncryptedOneIsPlain) {
  PDFDoc* doc = Open(Seed("encrypted-r3.pdf"), "u");
  ASSERT_TRUE(doc->GetWriteEncryption());
  doc->Open(new ZtBuffer(Seed("ours.pdf").data(), static_cast<unsigned long>(Seed("ours.pdf").size())), true,
            true, false);
  EXPECT_FALSE(doc->IsEncrypted());
  EXPECT_FALSE(doc->GetWriteEncryption());
  EXPECT_EQ(doc->GetFileKey().length(), 0);
  // Saved without Encrypt, as a plain file.
  const std::string saved = Saved(doc, false);
  EXPECT_EQ(saved.find("/Encrypt"), std::string::npos);
  EXPECT_EQ(Title(Open(saved, "")), kTitle);
}

TEST_F(PDFDocEncryptionTest, EveryVariantDecryptsThroughBothReaders) {
  // "linear": encrypted-r4.pdf linearized by qpdf; Encrypt stands only in
  // the first page's trailer, the last one holds Size and ID.
  const char* const files[] = {"encrypted-r2.pdf",       "encrypted-r3.pdf",       "encrypted-r4.pdf",
                               "encrypted-r4-meta.pdf",  "encrypted-r3-empty.pdf", "encrypted-r4-objstm.pdf",
                               "encrypted-r4-linear.pdf"};
  for (const char* file : files) {
    for (bool easy : {false, true}) {
      const bool objectStreams = std::string(file).find("objstm") != std::string::npos;
      SCOPED_TRACE(std::string(file) + (easy ? ", tolerant reader" : ""));
      PDFDoc* doc = Open(Seed(file), "u", !easy, easy);
      // The tolerant reader finds Encrypt in the cross-reference stream's
      // dictionary too.
      EXPECT_TRUE(doc->IsEncrypted());
      ASSERT_TRUE(doc->IsUserAuthenticated());
      EXPECT_TRUE(doc->GetWriteEncryption());
      // It sees no object inside an object stream; the page's content
      // stream lies outside them and decrypts.
      if (easy && objectStreams) {
        bool found = false;
        for (int number = 1; number < doc->GetObjectCount(); ++number) {
          const PDFObj object = doc->Resolve(number);
          if (object.GetType() == kPDFStream && Data(object, PDFStreamOpenDecoded) == kContent) found = true;
        }
        EXPECT_TRUE(found);
        continue;
      }
      EXPECT_EQ(CatalogString(doc), kCatalogString);
      EXPECT_EQ(Title(doc), kTitle);
      EXPECT_EQ(Thumb(doc), kThumb);
      EXPECT_EQ(Content(doc), kContent);
      // The Encrypt dictionary's strings stay as stored.
      const PDFObj encrypt = doc->GetEncrypt();
      EXPECT_EQ(zttest::Bytes(encrypt.DictGet(Name("O")).GetText()),
                zttest::Bytes(doc->GetSecurityHandler().CalcOValue("o", doc->GetPasswordUsed())));
    }
  }
}

TEST_F(PDFDocEncryptionTest, PasswordListsAreTriedAfterTheEmptyPassword) {
  struct Case {
    const char* file;
    const char* passwords;
    bool opens;
    const char* used;
  };
  const Case cases[] = {
      {"encrypted-r3.pdf", "", false, ""},
      {"encrypted-r3.pdf", "u", true, "u"},
      {"encrypted-r3.pdf", "x,,u", true, "u"},  // an empty entry is no candidate
      {"encrypted-r3.pdf", " ;\r\n\tu; ", true, "u"},
      {"encrypted-r3.pdf", "\"a b\" u", true, "u"},
      {"encrypted-r3.pdf", "\"u\"", false, ""},  // tried with its quotes
      {"encrypted-r3.pdf", "o", false, ""},      // the owner password opens nothing
      {"encrypted-r3.pdf", "U", false, ""},
      {"encrypted-r3-empty.pdf", "", true, ""},
      {"encrypted-r3-empty.pdf", "x", true, ""},
      {"encrypted-r6.pdf", "u;o", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " with [" + c.passwords + "]");
    PDFDoc* doc = Open(Seed(c.file), c.passwords, false);
    EXPECT_TRUE(doc->IsEncrypted());
    EXPECT_EQ(doc->IsUserAuthenticated(), c.opens);
    EXPECT_EQ(zttest::Bytes(doc->GetPasswordUsed()), c.used);
    if (!c.opens) {
      EXPECT_EQ(doc->CreateDecryptionFilterForObject(1, 0, true, true), nullptr);
      EXPECT_EQ(doc->GetFileKey().length(), 0);
    }
  }
}

TEST_F(PDFDocEncryptionTest, ALockedFileKeepsItsBytesAndRefusesADecryptedSave) {
  PDFDoc* doc = Open(Seed("encrypted-r4.pdf"), "o");
  const std::string title = Title(doc);
  EXPECT_NE(title, kTitle);
  EXPECT_EQ(title.size(), 32u);  // vector and one block
  EXPECT_NE(Thumb(doc, PDFStreamOpenAsHeld), kThumb);
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  const ZtError refused = zttest::ErrorOf([&] { doc->Save(&out, false, true, true); });
  EXPECT_STREQ(refused.GetErrName(), "A password is required for this PDF file.");
  EXPECT_EQ(out.GetString().length(), 0);
  // Saved as stored, it keeps Encrypt and opens with the password again.
  PDFDoc* again = Open(Saved(doc, false), "u");
  EXPECT_TRUE(again->IsUserAuthenticated());
  EXPECT_EQ(Title(again), kTitle);
  EXPECT_EQ(Thumb(again), kThumb);
}

TEST_F(PDFDocEncryptionTest, SavedAgainTheFileOpensWithTheSamePassword) {
  for (const char* file :
       {"encrypted-r2.pdf", "encrypted-r3.pdf", "encrypted-r4.pdf", "encrypted-r4-meta.pdf"}) {
    SCOPED_TRACE(file);
    const std::string pdf = Seed(file);
    const std::string saved = Saved(Open(pdf, "u"), false);
    PDFDoc* again = Open(saved, "u");
    ASSERT_TRUE(again->IsUserAuthenticated());
    EXPECT_EQ(CatalogString(again), kCatalogString);
    EXPECT_EQ(Title(again), kTitle);
    EXPECT_EQ(Thumb(again), kThumb);
    EXPECT_EQ(Content(again), kContent);
    // RC4 gives the same cipher text again, AES a new vector.
    const bool aes = std::string(file).find("r4") != std::string::npos;
    EXPECT_EQ(Title(Open(pdf, "")) == Title(Open(saved, "")), !aes);
    // A decrypted save has no Encrypt in its trailer and needs no password.
    const std::string plain = Saved(Open(pdf, "u"), true);
    EXPECT_EQ(plain.find("/Encrypt", plain.rfind("trailer")), std::string::npos);
    PDFDoc* opened = Open(plain, "");
    EXPECT_FALSE(opened->IsEncrypted());
    EXPECT_EQ(Title(opened), kTitle);
    EXPECT_EQ(Thumb(opened), kThumb);
  }
}

// Version 4 crypt filters changed after opening, before the objects are read.
TEST_F(PDFDocEncryptionTest, CryptFiltersOfVersionFourChooseTheCipher) {
  const std::string pdf = Seed("encrypted-r4.pdf");
  auto opened = [&](auto change) {
    PDFDoc* doc = Open(pdf, "u", false);
    change(doc->GetEncrypt().Resolved());
    return doc;
  };
  // Strings through AESV2, streams without StmF pass unchanged.
  PDFDoc* noStmF = opened([](PDFObj encrypt) { encrypt.DictRemove(N(PDFN::StmF), true); });
  EXPECT_EQ(Title(noStmF), kTitle);
  EXPECT_EQ(Thumb(noStmF, PDFStreamOpenAsHeld).size(), StoredLength(noStmF));
  EXPECT_EQ(noStmF->CreateDecryptionFilterForObject(1, 0, true, true), nullptr);

  // CFM None: strings and streams stay as stored.
  PDFDoc* none = opened([](PDFObj encrypt) {
    encrypt.DictGet(N(PDFN::CF))
        .DictGet(Name("StdCF"))
        .DictPut(N(PDFN::CFM), PDFObj::NewName(N(PDFN::None_), true), true);
  });
  EXPECT_EQ(Title(none).size(), 32u);
  EXPECT_EQ(Thumb(none, PDFStreamOpenAsHeld).size(), StoredLength(none));

  // Without CF, a named filter means RC4 with the object key.
  PDFDoc* noCF = opened([](PDFObj encrypt) { encrypt.DictRemove(N(PDFN::CF), true); });
  ZtFilter* rc4 = noCF->CreateDecryptionFilterForObject(4, 0, true, true);
  EXPECT_NE(dynamic_cast<RC4Decode*>(rc4), nullptr);
  if (rc4) rc4->Delete();
  EXPECT_EQ(noCF->CalcEncryptionKeyForObject(4, 0).length(), 16);

  // A CF without the named filter: the dictionary accessor's type error.
  PDFDoc* missing = opened([](PDFObj encrypt) {
    encrypt.DictPut(N(PDFN::StrF), PDFObj::NewName(zttest::Name("Other"), true), true);
  });
  EXPECT_EQ(zttest::ErrorOf([&] { missing->Resolve(1); }).GetErr(), ZtErr::PDFErr);

  // Filters of the unchanged file: AES both ways, none for Encrypt itself.
  PDFDoc* doc = Open(pdf, "u", false);
  ZtFilter* decode = doc->CreateDecryptionFilterForObject(4, 0, true, true);
  ZtFilter* encode = doc->CreateDecryptionFilterForObject(4, 0, false, false);
  EXPECT_NE(dynamic_cast<AESDecode*>(decode), nullptr);
  EXPECT_NE(dynamic_cast<AESEncode*>(encode), nullptr);
  if (decode) decode->Delete();
  if (encode) encode->Delete();
  EXPECT_EQ(doc->CreateDecryptionFilterForObject(doc->GetEncrypt().GetObjNum(), 0, false, true), nullptr);
}

TEST_F(PDFDocEncryptionTest, AnEncryptThatIsNoReferenceFailsEveryObject) {
  PDFDoc* doc = Open(Seed("encrypted-r3.pdf"), "u", false);
  const PDFObj reference = doc->GetEncrypt();
  doc->SetEncrypt(reference.Resolved());
  const ZtError error = zttest::ErrorOf([&] { doc->CreateDecryptionFilterForObject(1, 0, false, true); });
  EXPECT_STREQ(error.GetErrName(), "pdfErrInvalidObj");
  EXPECT_STREQ(zttest::ErrorOf([&] { doc->CalcEncryptionKeyForObject(1, 0); }).GetErrName(),
               "pdfErrInvalidObj");
  doc->SetEncrypt(reference);
}

TEST_F(PDFDocEncryptionTest, BadEncryptDictionariesFailTheOpening) {
  const std::string r3 = Seed("encrypted-r3.pdf");
  struct Case {
    const char* from;
    const char* to;
    const char* error;
  };
  const Case cases[] = {
      {"/Length 128", "/Length 129", "Encrypt Length must be 40 to 128 bits in steps of 8"},
      {"/Length 128", "/Length 136", "Encrypt Length must be 40 to 128 bits in steps of 8"},
      {"/Length 128", "/Length 0  ", "Encrypt Length must be 40 to 128 bits in steps of 8"},
      {"/P -4", "/P /X", "pdfErrExpectedNumber"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const std::string pdf = Patched(r3, c.from, c.to);
    for (bool easy : {false, true}) {
      PDFDoc* doc = NewDoc();
      doc->SetPasswords("u");
      const ZtError error = zttest::ErrorOf([&] {
        doc->Open(new ZtBuffer(pdf.data(), static_cast<unsigned long>(pdf.size())), true, false, easy);
      });
      EXPECT_EQ(error.GetErr(), ZtErr::PDFErr);
      EXPECT_STREQ(error.GetErrName(), c.error);
      // What was read stays as stored, and the document says so.
      EXPECT_TRUE(doc->IsEncrypted());
      EXPECT_FALSE(doc->IsUserAuthenticated());
      EXPECT_EQ(doc->CreateDecryptionFilterForObject(1, 0, true, true), nullptr);
    }
  }
  // V 3 (unpublished) opens without a password and without an error.
  PDFDoc* doc = Open(Patched(r3, "/V 2", "/V 3"), "u", false);
  EXPECT_TRUE(doc->IsEncrypted());
  EXPECT_FALSE(doc->IsUserAuthenticated());
}

TEST_F(PDFDocEncryptionTest, DecryptingStringsWithoutAPasswordIsRefused) {
  PDFDoc* doc = Open(Seed("encrypted-r3.pdf"), "", false);
  const PDFObj string = doc->NewString(false, "x", 1);
  const ZtError error = zttest::ErrorOf([&] { doc->DecryptObject(string, nullptr); });
  EXPECT_EQ(error.GetErr(), ZtErr::PDFErr);
  EXPECT_STREQ(error.GetErrName(), "A password is required for this PDF file.");
  PDFObj copy = string;
  copy.Destroy(true);
}

}  // namespace pdfdocencryption_test
