/*
 * Checks how a file name is split into folder, base name and extension, and how a table of file
 * kinds links the extension with type and creator codes. The tests change one part through a
 * setter and look at the others, since a new name, extension or kind also renews what depends on
 * it. Paths are mostly plain text that need not exist on disk. Only the test of unique names needs
 * real files, which it writes into a temporary home.
 */
#include "ZtIO/ZtFileLocation.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtString.h"
#include "support/ZtTestKit.h"

namespace ztfilelocation_test {

// The conversion copies the text, so the result does not depend on the string that GetFullName
// returned.
std::string Full(const ZtFileSpec& spec) {
  return spec.GetFullName().c_str();
}

TEST(ZtFileSpecTest, NameGivesTypeCreatorAndKind) {
  // The extension is looked up without regard to case.
  ZtFileSpec photo(ZtString("photo.JPG"));
  EXPECT_EQ(photo.GetTypeID(), ZtFourCC("JPEG"));
  EXPECT_EQ(photo.GetCreatorID(), ZtFourCC("8BIM"));
  EXPECT_EQ(photo.GetType(), kZtFileTypeJPEG);
  EXPECT_EQ(photo.GetBaseName(), "photo");
  // Setting the kind rewrites the extension as well as the type code.
  photo.SetType(kZtFileTypeTIFF);
  EXPECT_EQ(Full(photo), "photo.tif");
  EXPECT_EQ(photo.GetTypeID(), ZtFourCC("TIFF"));

  ZtFileSpec profile;
  // A doubled slash is reduced to one when the name is set.
  profile.SetFullName(ZtString("/a//b/c.icc"));
  EXPECT_EQ(Full(profile), "/a/b/c.icc");
  EXPECT_EQ(profile.GetTypeID(), ZtFourCC("prof"));
  EXPECT_EQ(profile.GetCreatorID(), ZtFourCC("sync"));
  EXPECT_EQ(profile.GetPath(), "/a/b/");
  EXPECT_EQ(profile.GetName(), "c.icc");
  EXPECT_TRUE(profile.IsFile());
  // A slash at the end marks a folder.
  EXPECT_FALSE(ZtFileSpec(ZtString("/a/b/")).IsFile());

  // An unknown extension: the not-found codes; also when the point lies in a
  // folder's name.
  for (const char* name : {"data.xyz", "/a.b/c"}) {
    ZtFileSpec unknown{ZtString(name)};
    EXPECT_EQ(unknown.GetTypeID(), 63u) << name;
    EXPECT_EQ(unknown.GetCreatorID(), 0u) << name;
    EXPECT_EQ(unknown.GetType(), kZtFileTypeUnknown) << name;
  }
  // A name without any point gives 0, not the 63 of the two names above.
  EXPECT_EQ(ZtFileSpec(ZtString("README")).GetTypeID(), 0u);
}

TEST(ZtFileSpecTest, CreatorFollowsTheTypeCode) {
  ZtFileSpec text(ZtString("x.txt"));
  text.SetCreatorID(ZtFourCC("ttxt"));
  text.SetType(kZtFileTypeText);
  EXPECT_EQ(text.GetCreatorID(), ZtFourCC("ttxt"));
  // SetType keeps a creator that stands in a row with the kind's type code. '8BIM' below has no
  // such row, so it gives way to 'ttxt', the creator of the first one.
  text.SetCreatorID(ZtFourCC("Wmpx"));  // another creator of a 'TEXT' row is kept
  text.SetType(kZtFileTypeText);
  EXPECT_EQ(text.GetCreatorID(), ZtFourCC("Wmpx"));
  text.SetCreatorID(ZtFourCC("8BIM"));
  text.SetType(kZtFileTypeText);
  EXPECT_EQ(text.GetCreatorID(), ZtFourCC("ttxt"));

  ZtFileSpec tiff(ZtString("scan.tif"));
  // The setter does not store every code as given: for a TIFF both 'MACS' and 0 end as '8BIM',
  // while 'abcd' is kept.
  tiff.SetCreatorID(ZtFourCC("MACS"));
  EXPECT_EQ(tiff.GetCreatorID(), ZtFourCC("8BIM"));
  tiff.SetCreatorID(ZtFourCC("abcd"));
  EXPECT_EQ(tiff.GetCreatorID(), ZtFourCC("abcd"));
  tiff.SetCreatorID(0);
  EXPECT_EQ(tiff.GetCreatorID(), ZtFourCC("8BIM"));
}

TEST(ZtFileSpecTest, TableLookupsTakeTheFirstRow) {
  // These numbers are row positions, so inserting or moving rows in the table changes them.
  EXPECT_EQ(ZtFileSpec::Type2Index(kZtFileTypeText), 0);
  EXPECT_EQ(ZtFileSpec::TypeID2Index(ZtFourCC("TEXT")), 0);
  EXPECT_EQ(ZtFileSpec::Extension2Index(ZtString("JPEG")), 14);
  EXPECT_EQ(ZtFileSpec::TypeID2Index(ZtFourCC("JFIF")), 15);
  // 45 is the answer when no row matches. Looking up a type code for an unknown kind then gives
  // 63.
  EXPECT_EQ(ZtFileSpec::Extension2Index(ZtString("nothing")), 45);
  EXPECT_EQ(ZtFileSpec::Type2Index(99), 45);
  EXPECT_EQ(ZtFileSpec::Type2TypeID(kZtFileTypeJPEG2000), ZtFourCC("jpf "));
  EXPECT_EQ(ZtFileSpec::Type2TypeID(99), 63u);
  EXPECT_EQ(ZtFileSpec::Type2Extension(kZtFileTypeJPEG), "jpg");
  EXPECT_EQ(ZtFileSpec::Type2Extension(kZtFileTypeBinary), "");
  EXPECT_EQ(ZtFileSpec::TypeID2Type(ZtFourCC("DYLB")), kZtFileTypeDynamicLibrary);
  EXPECT_EQ(ZtFileSpec::Extension2Type(ZtString("MMD")), kZtFileTypeMMD);
  EXPECT_EQ(ZtFileSpec::Extension2Type(ZtString("pnm")), kZtFileTypeJPEG2000);

  ZtFileSpec jfif(ZtString("x.bin"));
  // Row 15 has the type code 'JFIF', but its kind is JPEG, whose first row is 14.
  jfif.SetTypeID(ZtFourCC("JFIF"));
  jfif.AdjustExtension();  // the first row of the kind gives the extension
  EXPECT_EQ(Full(jfif), "x.bin.jpg");
  ZtFileSpec binary(ZtString("x.pdf"));
  // This kind has no extension of its own, so the known "pdf" is removed along with its point.
  binary.SetType(kZtFileTypeBinary);
  EXPECT_EQ(Full(binary), "x");
}

TEST(ZtFileSpecTest, ExtensionsAndBaseNames) {
  // An unknown extension is reported but also stays in the base name, as in "data.xyz". A point at
  // the very start, or in a folder's name, begins no extension.
  struct Case {
    const char* name;
    const char* extension;
    const char* base;
  } cases[] = {
      {".profile", "", ".profile"},
      {"data.xyz", "xyz", "data.xyz"},
      {"a.b.txt", "txt", "a.b"},
      {"dir.d/file", "", "file"},
      {"a.", "", "a"},
      {"Name.ICM", "ICM", "Name"},
  };
  for (const Case& c : cases) {
    ZtFileSpec spec{ZtString(c.name)};
    EXPECT_EQ(spec.GetExtension(), c.extension) << c.name;
    EXPECT_EQ(spec.GetBaseName(), c.base) << c.name;
  }
  ZtFileSpec spec(ZtString("/p/report.txt"));
  spec.SetExtension(ZtString("pdf"));
  EXPECT_EQ(Full(spec), "/p/report.pdf");
  EXPECT_EQ(spec.GetType(), kZtFileTypePDF);
  // An empty extension takes the point away too.
  spec.SetExtension(ZtString());
  EXPECT_EQ(Full(spec), "/p/report");
}

TEST(ZtFileSpecTest, PathsComposeAndAbsoluteNames) {
  // A drive needs a separator after its colon: "C:/d" is absolute, "C:" is not. A backslash counts
  // only at the start or after the drive.
  struct Case {
    const char* text;
    bool absolute;
  } cases[] = {{"C:\\dir", true}, {":volume", true},   {"/x", true}, {"\\x", true},   {"C:/d", true},
               {"C:", false},     {"dir/file", false}, {"", false},  {"ab\\c", false}};
  for (const Case& c : cases) EXPECT_EQ(ZtFileSpec::IsAbsolute(ZtString(c.text)), c.absolute) << c.text;

  ZtFileSpec spec;
  // An absolute name wins and the given path is ignored.
  spec.Compose(ZtString("/tmp"), ZtString("/abs/x"));
  EXPECT_EQ(Full(spec), "/abs/x");
  spec.Compose(ZtString(""), ZtString("x"));
  EXPECT_EQ(Full(spec), "x");
  spec.Compose(ZtString("/tmp/"), ZtString("x"));
  EXPECT_EQ(Full(spec), "/tmp/x");

  ZtFileSpec named(ZtString("x.txt"));
  // The missing slash is added between folder and name; an empty path below leaves none behind.
  named.SetPath(ZtString("/tmp"));
  EXPECT_EQ(Full(named), "/tmp/x.txt");
  named.SetPath(ZtString(""));
  EXPECT_EQ(Full(named), "x.txt");
  ZtFileSpec withPath(ZtString("sub/dir/file.txt"));
  EXPECT_EQ(withPath.GetPath(), "sub/dir/");
  // Only the last part is replaced; the kind follows the new extension.
  withPath.SetName(ZtString("other.icc"));
  EXPECT_EQ(Full(withPath), "sub/dir/other.icc");
  EXPECT_EQ(withPath.GetType(), kZtFileTypeICC);

  EXPECT_TRUE(ZtFileSpec(ZtString("/a/b")) == ZtFileSpec(ZtString("/a//b")));
  // Names are compared with regard to case, unlike extensions in the table.
  EXPECT_TRUE(ZtFileSpec(ZtString("/a/B")) != ZtFileSpec(ZtString("/a/b")));
}

TEST(ZtFileSpecTest, CheckExtensionMakesAProfileName) {
  struct Case {
    const char* name;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"name.txt", "", "name.icc"},       {"name", "", "name.icc"},     {"name.ICC", "", "name.ICC"},
      {"name.jpeg", "", "name.jpeg.icc"}, {"name.icm", "", "name.icm"}, {"name.txt", "icm", "name.icm"},
      {"/d/x", "", "/d/x.icc"},
  };
  // With no extension asked for, "icc" is used, and names ending in ICC or icm stay as they are.
  // "name.txt" loses its extension, while "name.jpeg" keeps it and gets ".icc" added.
  for (const Case& c : cases) {
    ZtFileSpec spec{ZtString(c.name)};
    spec.CheckExtension(ZtString(c.extension));
    EXPECT_EQ(Full(spec), c.expected) << c.name;
  }
}

TEST(ZtFileSpecTest, LegalizeNameKeepsANameInItsFolder) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {" a/b:c ", "a_b_c"},
      {"\t\"Display\" | 1\r\n", "_Display_ _ 1"},
      {"..", "__"},
      {".", "_"},
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"C:\\x", "C__x"},
      {"sRGB v1.2...", "sRGB v1.2..."},
  };
  // White space at both ends is cut first, then separators, quotes and bars become underscores.
  // Points are replaced only when the name is nothing but "." or "..": "sRGB v1.2..." keeps all of
  // its points.
  for (const Case& c : cases) EXPECT_EQ(ZtFileSpec::LegalizeName(ZtString(c.text)), c.expected) << c.text;
  // Text after a NUL byte is not part of the name.
  EXPECT_EQ(ZtFileSpec::LegalizeName(ZtString("..\0/x", 5, true)), "__");

  ZtFileSpec spec(ZtString("/profiles/old.icc"));
  // The slashes in the text become underscores, so it stays one name and the folder is unchanged.
  spec.SetLegalName(ZtString("../../home/user/.bashrc"));
  EXPECT_EQ(spec.GetPath(), "/profiles/");
  EXPECT_EQ(Full(spec), "/profiles/.._.._home_user_.bashrc");
  spec.SetLegalName(ZtString(".."));
  EXPECT_EQ(Full(spec), "/profiles/__");
}

TEST(ZtFileSpecTest, WindowsSeparators) {
  EXPECT_EQ(ZtFileSpec::WinName2Name(ZtString("a\\b\\c")), "a/b/c");
  EXPECT_EQ(ZtFileSpec::Name2WinName(ZtString("a/b/c")), "a\\b\\c");
}

TEST(ZtFileSpecTest, RelativeNames) {
  ZtFileSpec spec(ZtString("/Users/Me/Docs/a.txt"));
  EXPECT_EQ(spec.GetRelativeName(ZtString("/users/me")), "Docs/a.txt");
  // Only the number of folders in the base counts, not their names: two are given, so "Users" and
  // "Me" are dropped here as well.
  EXPECT_EQ(spec.GetRelativeName(ZtString("/Other/Place")), "Docs/a.txt");
  EXPECT_EQ(spec.GetRelativeName(ZtString("")), "Users/Me/Docs/a.txt");
  // Six folders are more than the name has parts, so nothing is left.
  EXPECT_EQ(spec.GetRelativeName(ZtString("/a/b/c/d/e/f")), "");
}

TEST(ZtFileSpecTest, UniqueNamesCountUpWhileFilesExist) {
  zttest::TempHome home;
  const std::string dir = home.Path("u/");
  home.WriteFile("u/a.txt", "x");
  // Takes the first number, so the search for "a.txt" has to go on to _002.
  home.WriteFile("u/a_001.txt", "x");
  home.WriteFile("u/a", "x");
  home.WriteFile("u/a.xyz", "x");

  ZtFileSpec text(ZtString((dir + "a.txt").c_str()));
  text.SetUniqueName();
  EXPECT_EQ(Full(text), dir + "a_002.txt");
  EXPECT_EQ(text.GetType(), kZtFileTypeText);

  ZtFileSpec bare(ZtString((dir + "a").c_str()));
  bare.SetUniqueName();
  // Without an extension the numbered name still ends in a point.
  EXPECT_EQ(Full(bare), dir + "a_001.");

  ZtFileSpec unknown(ZtString((dir + "a.xyz").c_str()));
  unknown.SetUniqueName();
  // The unknown extension counts as part of the base name and is then added once more.
  EXPECT_EQ(Full(unknown), dir + "a.xyz_001.xyz");

  ZtFileSpec fresh(ZtString((dir + "new.txt").c_str()));
  fresh.SetUniqueName();
  EXPECT_EQ(Full(fresh), dir + "new.txt");
}

TEST(ZtFileSpecTest, SpecialFolderPathsTakeTheSubFolder) {
  zttest::TempHome home;
  // This is a reference to a setting shared by the whole process. It has to be put back, or later
  // tests would get "Product" in their paths.
  ZtString& sub = ZtFileSpec::SubFolderForSpecialFolders();
  const ZtString saved = sub;
  sub = "Product";
  ZtFileSpec prefs(ZtString("ZtGlobalData.txt"), kZtFolderPreferences);
  ZtFileSpec root(ZtString("x.txt"), kZtFolderPreferencesRoot);
  ZtFileSpec shared(ZtString("d.txt"), kZtFolderSharedData);
  // The full names were built by the constructors, so the setting can be restored before they are
  // checked.
  sub = saved;
  EXPECT_EQ(Full(prefs), home.Path("home/config/Product/ZtGlobalData.txt"));
  // The root variant leaves the subfolder out.
  EXPECT_EQ(Full(root), home.Path("home/config/x.txt"));
  EXPECT_EQ(Full(shared), home.Path("home/data/Product/d.txt"));
  EXPECT_EQ(Full(ZtFileSpec(ZtString("n.txt"), kZtFolderNone)), "n.txt");
}

}  // namespace ztfilelocation_test
