/*
 * Checks how ReplaceArgs fills $name references in a text from the entries of a ZtDataBase.
 * Values() supplies the entries for most tests, and the cases show that a replacement is scanned
 * again together with the text behind it. The last argument decides about a missing name: false
 * leaves the text as it stands, true raises NotFound. Further tests cover references that lead
 * back to themselves and the form that rewrites a whole database.
 */
#include "ZtCore/ZtStringTools.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "support/ZtDataBaseTestKit.h"

namespace ztreplaceargs_test {
using zttest::Bytes;
using zttest::Dump;
using zttest::ErrorCode;


ZtDataBase Values() {
  ZtDataBase values;
  values.SetString("name", "World");
  values.SetString("empty", "");
  values.SetString("greeting", "Hello $name");
  values.SetString("starts", "$name!");
  // Scanned again with nothing behind it, this '$' names no entry and stays, so "$dollar" ends as
  // "$".
  values.SetString("dollar", "$");
  values.SetString("sub/key", "deep");
  values.SetString("x", "X");
  return values;
}

TEST(ZtReplaceArgsTest, ReplacesNamesAndScansReplacementsAgain) {
  const ZtDataBase values = Values();
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Hello $name.", "Hello World."},
      {"ends with $name", "ends with World"},
      {"$greeting, again", "Hello World, again"},
      {"<$starts>", "<World!>"},
      {"$empty$name", "World"},
      {"a $ name", "a World"},  // delimiters right after '$' go with the name
      {"$name_suffix", "World_suffix"},
      {"$sub/key", "/key"},  // '/' ends the name; the entry "sub" has an empty value
      {"$dollar", "$"},
      {"$dollar x", "X"},  // a replacement ending in '$' joins the text after it
      {"no names", "no names"},
      {"", ""},
      {"price 5$", "price 5$"},
      {"$missing stays", "$missing stays"},
      {"5$. Next", "5$. Next"},  // a missing name leaves the skipped bytes too
  };
  for (const auto& c : cases)
    EXPECT_EQ(Bytes(ZtStringTools::ReplaceArgs(ZtString(c.text), values, false)), c.expected) << c.text;
}

TEST(ZtReplaceArgsTest, StrictRaisesNotFoundWithTheName) {
  const ZtDataBase values = Values();
  const ZtError error = zttest::ErrorOf([&] { ZtStringTools::ReplaceArgs(ZtString("Hello $nobody."), values, true); });
  EXPECT_EQ(error.GetErr(), ZtErr::NotFound);
  // The reported name keeps the '$' but not the '.' that ended it.
  EXPECT_STREQ(error.GetErrName(), "$nobody");
  // A '$' without any name counts as missing too; without strict it would stay, as in "price 5$".
  EXPECT_ZT_ERROR(ZtStringTools::ReplaceArgs(ZtString("lone $"), values, true), ZtErr::NotFound);
  EXPECT_EQ(Bytes(ZtStringTools::ReplaceArgs(ZtString("Hello $name"), values, true)), "Hello World");
}

TEST(ZtReplaceArgsTest, SelfReferenceIsBounded) {
  ZtDataBase values;
  values.SetString("loop", "x$loop");
  values.SetString("a", "$b");
  values.SetString("b", "($a)");
  // Each replacement leaves two references for one, so this text gains references, while "$loop"
  // keeps a single one.
  values.SetString("twice", "$twice$twice");
  for (const char* text : {"$loop", "$a", "$twice"})
    EXPECT_ZT_ERROR(ZtStringTools::ReplaceArgs(ZtString(text), values, false), ZtErr::FormatErr) << text;

  // Many flat names are no loop.
  values.SetString("v", "1");
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "$v ";
  // Each "$v " becomes "1 ", so 5000 names give 5000 * 2 = 10000 bytes. The limit that stops loops
  // must let these through.
  EXPECT_EQ(Bytes(ZtStringTools::ReplaceArgs(ZtString(many.c_str()), values, true)).size(), 10000u);
}

TEST(ZtReplaceArgsTest, BaseFormReplacesEveryValueInPlace) {
  const ZtDataBase values = Values();
  ZtDataBase target;
  target.SetString("title", "$greeting");
  target.SetString("plain", "text");
  zttest::Append(target, "title", "again $x");
  zttest::Append(target, "a/b", "$x$x");
  ZtStringTools::ReplaceArgs(target, values, false);
  // Both title entries are rewritten, each with its own text, and the order of entries stays.
  EXPECT_EQ(Dump(target), "title=Hello World;plain=text;title=again X;a/b=XX;");
  EXPECT_ZT_ERROR(target.SetString("bad", "$none"); ZtStringTools::ReplaceArgs(target, values, true),
                  ZtErr::NotFound);
}

}  // namespace ztreplaceargs_test
