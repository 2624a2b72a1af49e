/*
 * Checks the text form of a profile header in both directions: the lines a dump prints, the parse
 * that reads them back, and the search for the value behind one key. The parse tests compare whole
 * headers byte for byte with an expected one, so a field that changes without reason fails as
 * surely as one that stays unset. Profiles are made with new and end with Delete().
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "ZtData/ZtDate.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "support/ZtTestKit.h"

namespace zticcprofilebasictext_test {

using zticc_test::DumpOf;

bool SameHeader(const icHeader& a, const icHeader& b) {
  return std::memcmp(&a, &b, sizeof(icHeader)) == 0;
}

// Switches LC_NUMERIC to a locale with a decimal comma for one scope; tells
// whether one is installed.
class ScopedCommaLocale {
 public:
  ScopedCommaLocale() {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The string must be copied before the next setlocale call, which may overwrite the storage
    // behind the returned pointer.
    mSaved = previous ? previous : "C";
    // French is tried only when German fails; if both fail, setlocale has changed nothing and
    // Active() answers false.
    mActive = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  }
  ~ScopedCommaLocale() { std::setlocale(LC_NUMERIC, mSaved.c_str()); }
  bool Active() const { return mActive; }

 private:
  std::string mSaved;
  bool mActive = false;
};

// Finds the label's first occurrence anywhere in the text, not just at a line start. A missing
// label gives an empty string; without a closing LF the count is huge and substr stops at the end
// of the text.
std::string LineOf(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return std::string();
  return text.substr(at, text.find('\n', at) - at);
}

TEST(ZtICCProfileBasicTextTest, NewProfileDumpsVersionAndD50) {
  ZtICCProfileBasic* profile = new ZtICCProfileBasic();
  profile->SetDate(ZtDate(2024, 3, 9, 7, 5, 1));
  const std::string text = DumpOf(*profile);
  EXPECT_EQ(LineOf(text, "Version:"), "Version:         \t02100000");
  EXPECT_EQ(LineOf(text, "Illuminant:"), "Illuminant:      \t0.964203 1.000000 0.824905");
  EXPECT_EQ(LineOf(text, "Date:"), "Date:            \t2024-3-9 07:05:01");
  EXPECT_EQ(LineOf(text, "Device Class:"), "Device Class:    \tmntr");
  EXPECT_EQ(LineOf(text, "Profile ID:"), "Profile ID:      \t" + std::string(32, '0'));
  // The label column is 17 characters wide plus a TAB, hence 18; the size itself is left
  // unchecked.
  EXPECT_EQ(text.substr(0, 18), "Size:            \t");
  EXPECT_EQ(text.back(), '\n');
  {
    ScopedCommaLocale comma;
    if (comma.Active()) {
      // Output that followed the locale would print 0,964203 for the illuminant and differ here.
      EXPECT_EQ(DumpOf(*profile), text);
    }
  }
  profile->Delete();
}

TEST(ZtICCProfileBasicTextTest, ParseOfADumpRestoresAllButSizeAndID) {
  ZtICCProfileBasic* source = new ZtICCProfileBasic();
  icHeader& h = *source->Header();
  h.size = 4242;
  h.cmmId = 0;  // printed as four blanks
  h.version = 0x04300000;
  h.deviceClass = ZtICCSig("prtr");
  h.colorSpace = ZtICCSig("CMYK");
  h.pcs = ZtICCSig("Lab ");
  h.platform = ZtICCSig("APPL");
  h.flags = 0x00000003;
  h.manufacturer = 0xDEADBEEF;
  h.model = 0x0000ABCD;
  h.attributes[0] = 0x12345678;
  h.attributes[1] = 0x9ABCDEF0;
  h.renderingIntent = 2;
  // These are 16.16 fixed-point numbers: 0x0000F351 is 62289 / 65536, about 0.950455. Six printed
  // decimals are finer than one step of 1/65536, so the value can come back exactly.
  h.illuminant = {0x0000F351, 0x00010000, 0x000116CC};
  h.creator = ZtICCSig("Zt01");
  for (int i = 0; i < 16; ++i) h.profileID[i] = static_cast<uint8_t>(i + 1);
  source->SetDate(ZtDate(2019, 12, 31, 23, 59, 58));

  ZtICCProfileBasic* target = new ZtICCProfileBasic();
  target->Parse(zttest::Text(DumpOf(*source)));
  icHeader expected = h;
  // Four blanks parse as four space characters, not as the zero they were printed for.
  expected.cmmId = ZtICCSig("    ");
  // Size and ID are taken from the target itself, so the comparison says nothing about them.
  expected.size = target->Header()->size;
  std::memcpy(expected.profileID, target->Header()->profileID, 16);
  EXPECT_TRUE(SameHeader(*target->Header(), expected)) << DumpOf(*target);
  source->Delete();
  target->Delete();
}

TEST(ZtICCProfileBasicTextTest, ParseSetsOnlyTheFieldsOfTheKeysFound) {
  struct Case {
    const char* name;
    std::string text;
    void (*change)(icHeader&);
  };
  // A lambda with an empty body means the parse must leave the header alone, as for nine hex
  // digits, which exceed 32 bits, or a value without its LF.
  const Case cases[] = {
      {"creator alone", "Creator:\tabc\n", [](icHeader& h) { h.creator = ZtICCSig("abc "); }},
      {"first line", "PCS:\tLab \nnoise", [](icHeader& h) { h.pcs = ZtICCSig("Lab "); }},
      {"version", "Version:\t04200000\n", [](icHeader& h) { h.version = 0x04200000; }},
      {"two illuminant numbers", "Illuminant:\t0.5 0.5\n", [](icHeader&) {}},
      {"hex that does not read", "Model:\tzz\nFlags:\t123456789\n", [](icHeader&) {}},
      {"intent that is no number", "RenderingIntent:\tabc\n", [](icHeader& h) { h.renderingIntent = 0; }},
      {"last line without LF", "Version:\t04200000", [](icHeader&) {}},
      {"empty value", "Creator:\t\n", [](icHeader&) {}},
      {"attributes", "Attributes:\t1 ff\n", [](icHeader& h) { h.attributes[0] = 1, h.attributes[1] = 0xFF; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtICCProfileBasic* profile = new ZtICCProfileBasic();
    // A starting intent other than 0 makes the case visible where "abc" reads as 0.
    profile->Header()->renderingIntent = 3;
    icHeader expected = *profile->Header();
    c.change(expected);
    profile->Parse(zttest::Text(c.text));
    EXPECT_TRUE(SameHeader(*profile->Header(), expected)) << DumpOf(*profile);
    profile->Delete();
  }
}

TEST(ZtICCProfileBasicTextTest, DateThatDoesNotReadLeavesTheHeaderUnchanged) {
  ZtICCProfileBasic* profile = new ZtICCProfileBasic();
  const icHeader before = *profile->Header();
  // The good CMM line before the date and the good version after it must both stay unapplied.
  EXPECT_ZT_ERROR(profile->Parse("CMM:\tlcms\nDate:\tnot a date\nVersion:\t04200000\n"), ZtErr::FormatErr);
  EXPECT_TRUE(SameHeader(*profile->Header(), before));
  profile->Delete();
}

TEST(ZtICCProfileBasicTextTest, FindHeaderKeyValueStrTakesTheValueBetweenTabAndLF) {
  struct Case {
    std::string text;
    const char* key;
    bool found;
    const char* value;
  };
  // The value starts after the first TAB behind the key, even on a later line, and ends before the
  // next LF.
  const Case cases[] = {
      {"Model:\t1a\n", "Model:", true, "1a"},
      {"x Model:   \t a b \nnext", "Model:", true, " a b "},
      {"Model: 1a\nFlags:\t2\n", "Model:", true, "2"},  // the TAB of a later line
      {"Model:\t\n", "Model:", false, ""},
      {"Model:\t1a", "Model:", false, ""},
      {"Flags:\t1\n", "Model:", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The old content shows that a failed search empties the value too.
    ZtString value("stale");
    EXPECT_EQ(FindHeaderKeyValueStr(zttest::Text(c.text), c.key, value), c.found);
    EXPECT_EQ(zttest::Bytes(value), c.value);
  }
}

}  // namespace zticcprofilebasictext_test
