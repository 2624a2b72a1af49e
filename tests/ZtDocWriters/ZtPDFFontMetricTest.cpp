/*
 * Tests font metrics from two sources: compiled-in fonts, fetched by name through GetFontMetric,
 * and AFM text, parsed by ReadAFM or found as a file on the resource path. Widths are compared
 * with fixed numbers and, where they are installed, with the AFM files of the URW fonts. Metrics
 * fetched with caching belong to the ZtObjectMgr registry and are borrowed by the tests, while
 * Read and a noCache lookup give the caller an object of its own. The registry is shared by the
 * whole process, so fonts loaded in one test can still be there in the next.
 */
#include "ZtDocWriters/ZtPDFFontMetric.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtTools/ZtObjectMgr.h"
#include "ZtTools/ZtResourceMgr.h"
#include "support/ZtTestKit.h"

namespace ztpdffontmetric_test {

// A small AFM text of our own: A, V and a are encoded, adieresis is not.
const char* const kSmallAFM =
    "StartFontMetrics 4.1\n"
    "Comment first\n"
    "Comment second\n"
    "FontName Small\n"
    "EncodingScheme AdobeStandardEncoding\n"
    "StartCharMetrics 4\n"
    "C 65 ; WX 600 ; N A ; B 0 0 1 1 ;\n"
    "C 86 ; WX 500 ; N V ;\n"
    "C 97 ; WX 400 ; N a ;\n"
    "C -1 ; WX 450 ; N adieresis ;\n"
    "EndCharMetrics\n"
    "StartKernPairs 3\n"
    "KPX A V -50\n"
    "KPX A adieresis -20\n"
    "KPX V a -30\n"
    "EndKernPairs\n"
    "EndFontMetrics\n";

// Starts from a metric without any table rows and lets ReadAFM fill it. The smart pointer holds
// the metric before parsing begins, so it is also released when ReadAFM throws, as it does for the
// bad files below.
ZtSmartPtr<ZtFontMetric> Read(const std::string& text) {
  ZtSmartPtr<ZtFontMetric> metric;
  metric.Set(new ZtFontMetric(nullptr, 0, nullptr, 0), true);
  metric->ReadAFM(ZtString(text.c_str()));
  return metric;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text. Otherwise a replacement that contains the
  // pattern, such as two line feeds for one, would be found again and the loop would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The result belongs to the registry, so callers must not Delete it.
ZtFontMetric* Core(const char* name) {
  return ZtFontMetric::GetFontMetric(name, false);
}

int Width(const char* font, const std::string& bytes) {
  // The length is passed along with the bytes, so it does not depend on a terminating zero.
  return Core(font)->CalcTextWidth(ZtString(bytes.data(), static_cast<long>(bytes.size()), false));
}

// --- Compiled-in fonts --------------------------------------------------------------------

TEST(ZtFontMetricTest, CoreFontsCarryTheCountsOfTheirAFMFiles) {
  struct Case {
    const char* name;
    int chars;
    int kernPairs;
    const char* encoding;
  };
  const Case cases[] = {
      {"Helvetica", 315, 289, "AdobeStandardEncoding"},
      {"Helvetica-Bold", 315, 252, "AdobeStandardEncoding"},
      {"Helvetica-Oblique", 315, 289, "AdobeStandardEncoding"},
      {"Helvetica-BoldOblique", 315, 252, "AdobeStandardEncoding"},
      {"Courier", 315, 1, "AdobeStandardEncoding"},
      {"Courier-Bold", 315, 1, "AdobeStandardEncoding"},
      {"Courier-Oblique", 315, 1, "AdobeStandardEncoding"},
      {"Courier-BoldOblique", 315, 1, "AdobeStandardEncoding"},
      {"Times-Roman", 315, 206, "AdobeStandardEncoding"},
      {"Times-Bold", 315, 223, "AdobeStandardEncoding"},
      {"Times-Italic", 315, 213, "AdobeStandardEncoding"},
      {"Times-BoldItalic", 315, 205, "AdobeStandardEncoding"},
      {"Symbol", 190, 1, "FontSpecific"},
      {"ZapfDingbats", 202, 1, "FontSpecific"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZtFontMetric* metric = Core(c.name);
    ASSERT_NE(metric, nullptr);
    EXPECT_EQ(metric->Chars().GetCount(), c.chars);
    EXPECT_EQ(metric->KernPairs().GetCount(), c.kernPairs);
    EXPECT_STREQ(metric->DB().GetString("EncodingScheme", "").c_str(), c.encoding);
    int encoded = 0;
    // The comparison adds 1 for each character that has a code, as -1 marks a glyph without one.
    // In a Latin font 149 of the 315 glyphs have a code, and the other 166 can be found by name
    // only.
    for (int i = 0; i < metric->Chars().GetCount(); ++i) encoded += metric->Chars()[i].code != -1;
    if (c.chars == 315) {
      EXPECT_EQ(encoded, 149);
    }
    // A font without kerning still carries one pair, and its value of 0 leaves the measured widths
    // unchanged.
    if (c.kernPairs == 1) {
      EXPECT_EQ(metric->KernPairs()[0].value, 0);
    }
  }
  // Registered once, in the order of the table, under the registry's type.
  EXPECT_EQ(ZtObjectMgr::Instance()->CountObjects("Helvetica", "FontMetric", nullptr), 1);
  // Two lookups must return the same object, not two metrics with equal tables.
  EXPECT_EQ(Core("Helvetica"), Core("Helvetica"));
}

TEST(ZtFontMetricTest, MeasuresTextsWithKerning) {
  EXPECT_EQ(Width("Helvetica", "AV"), 1264);  // 667 + 667 - 70
  EXPECT_EQ(Width("Helvetica", ""), 0);
  EXPECT_EQ(Width("Helvetica", "A"), 667);
  for (const char* courier : {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}) {
    SCOPED_TRACE(courier);
    // The text has nine characters of 600 units each, and the fonts' single kerning pair adds 0,
    // so the sum is 5400.
    EXPECT_EQ(Width(courier, "AV To, y."), 9 * 600);
  }
}

// Every Latin font is declared with WinAnsiEncoding, so a byte measures as
// the glyph WinAnsi shows, not as the Adobe standard code of that byte.
TEST(ZtFontMetricTest, MeasuresBytesAsTheirWinAnsiGlyphs) {
  struct Case {
    const char* font;
    std::string bytes;
    int width;
  };
  const Case cases[] = {
      {"Helvetica", "\xA1", 333},    // exclamdown in both encodings
      {"Helvetica", "\xE4", 556},    // adieresis (unencoded in the standard encoding)
      {"Helvetica", "\xE9", 556},    // eacute
      {"Times-Roman", "\xE4", 444},  // adieresis
      {"Times-Roman", "\xC9", 611},  // Eacute
      {"Helvetica", "'", 191},       // quotesingle, not quoteright (222)
      {"Helvetica", "`", 333},       // grave, not quoteleft (222)
      {"Helvetica", "\x80", 556},    // Euro
      {"Helvetica", "\x96", 556},    // endash
      {"Helvetica", "\x01", 0},      // nothing shown
      {"Symbol", "a", 631},          // alpha: Symbol measures by its own codes
      {"ZapfDingbats", "a", 789},    // a60
  };
  for (const Case& c : cases) {
    // The cast keeps bytes from 0x80 upwards positive where char is signed: 0xE4 is printed as 228
    // instead of -28.
    SCOPED_TRACE(std::string(c.font) + " byte " + std::to_string(static_cast<unsigned char>(c.bytes[0])));
    EXPECT_EQ(Width(c.font, c.bytes), c.width);
  }
}

// Lets the comparison below pass over codes that the URW file has but our table lacks.
bool EncodesCode(const ZtFontMetric& metric, int code) {
  for (int i = 0; i < metric.Chars().GetCount(); ++i)
    if (metric.Chars()[i].code == code) return true;
  return false;
}

// fonts-urw-base35's metric-compatible fonts: the width of each WinAnsi
// glyph (each code for the font-specific fonts) read from their AFM files
// here, beside ours.
TEST(ZtFontMetricTest, WidthsMatchTheMetricCompatibleURWFonts) {
  // Without these files there is nothing to compare with, so one of them is looked up first and
  // stands for the whole package.
  const std::string folder = "/usr/share/fonts/type1/urw-base35/";
  if (!std::filesystem::exists(folder + "NimbusSans-Regular.afm")) {
    ZT_SKIP_WITHOUT_TOOL() << "fonts-urw-base35 is not installed";
  }
  const std::pair<const char*, const char*> fonts[] = {
      {"Helvetica", "NimbusSans-Regular"},
      {"Helvetica-Bold", "NimbusSans-Bold"},
      {"Helvetica-Oblique", "NimbusSans-Italic"},
      {"Helvetica-BoldOblique", "NimbusSans-BoldItalic"},
      {"Courier", "NimbusMonoPS-Regular"},
      {"Courier-Bold", "NimbusMonoPS-Bold"},
      {"Courier-Oblique", "NimbusMonoPS-Italic"},
      {"Courier-BoldOblique", "NimbusMonoPS-BoldItalic"},
      {"Times-Roman", "NimbusRoman-Regular"},
      {"Times-Bold", "NimbusRoman-Bold"},
      {"Times-Italic", "NimbusRoman-Italic"},
      {"Times-BoldItalic", "NimbusRoman-BoldItalic"},
      {"Symbol", "StandardSymbolsPS"},
      {"ZapfDingbats", "D050000L"},
  };
  for (const auto& [ours, urw] : fonts) {
    SCOPED_TRACE(std::string(ours) + " / " + urw);
    std::ifstream file(folder + urw + ".afm");
    ASSERT_TRUE(file.good());
    // Each width is kept under the glyph's name and under its code, because Latin fonts are
    // compared by name and font-specific ones by code.
    std::map<std::string, int> byName;
    std::map<int, int> byCode;
    std::string line;
    while (std::getline(file, line)) {
      // The blank after the C keeps out header lines that merely begin with that letter, such as
      // Comment.
      if (line.rfind("C ", 0) != 0) continue;
      std::istringstream fields(line);
      std::string key, name;
      int code = -1, width = 0;
      // Each key takes its value from the same stream. The line "C 65 ; WX 600 ; N A ; B 0 0 1 1
      // ;" gives code 65, width 600 and name A, while the semicolons and the box match no key and
      // are passed over. A glyph that is itself named C or N is read as a value and so is not
      // mistaken for a key.
      while (fields >> key) {
        if (key == "C")
          fields >> code;
        else if (key == "WX")
          fields >> width;
        else if (key == "N")
          fields >> name;
      }
      byName[name] = width;
      // Glyphs without a code all have -1 and would overwrite each other here, so they are kept by
      // name alone.
      if (code >= 0) byCode[code] = width;
    }
    // The comparison yields 0 for equal strings. This flag decides whether a byte is looked up
    // directly as a code or through its WinAnsi glyph name.
    const bool fontSpecific = Core(ours)->DB().GetString("EncodingScheme", "").cmp("FontSpecific") == 0;
    int compared = 0;
    for (int byte = 32; byte < 256; ++byte) {
      const std::string glyph = ZtFontMetric::WinAnsiGlyph(static_cast<unsigned char>(byte));
      int expected = 0;
      if (fontSpecific) {
        // A code that either side lacks is skipped, since there is no pair of widths to compare.
        // The check of the count comes first, because byCode[byte] would insert a width of 0 for
        // an unknown code.
        if (!byCode.count(byte) || !EncodesCode(*Core(ours), byte)) continue;
        expected = byCode[byte];
      } else {
        // Bytes whose WinAnsi glyph has no entry of that name in the URW file are left out of the
        // comparison.
        if (!byName.count(glyph)) continue;
        expected = byName[glyph];
      }
      ++compared;
      EXPECT_EQ(Width(ours, std::string(1, static_cast<char>(byte))), expected)
          << "byte " << byte << " " << glyph;
    }
    // Guards against a test that passes because nearly everything was skipped. The loop tries 224
    // byte values, from 32 to 255, and more than 180 or 215 of them must really have been
    // compared.
    EXPECT_GT(compared, fontSpecific ? 180 : 215);
  }
}

// --- Reading AFM files --------------------------------------------------------------------------

TEST(ZtFontMetricTest, ReadsCharactersKerningAndHeader) {
  const ZtSmartPtr<ZtFontMetric> m = Read(kSmallAFM);
  ASSERT_EQ(m->Chars().GetCount(), 4);
  EXPECT_EQ(m->Chars()[3].code, -1);
  // A glyph without a code keeps its width and name, which the measuring of byte 0xE4 at the end
  // depends on.
  EXPECT_EQ(m->Chars()[3].width, 450);
  EXPECT_STREQ(m->Chars()[3].name.c_str(), "adieresis");
  // The pair with the unencoded glyph is dropped; the others keep their order.
  ASSERT_EQ(m->KernPairs().GetCount(), 2);
  EXPECT_EQ(m->KernPairs()[0].first, 65);
  EXPECT_EQ(m->KernPairs()[0].second, 86);
  EXPECT_EQ(m->KernPairs()[1].value, -30);
  // Comment stands twice in the header, and the later value replaces the earlier one.
  EXPECT_STREQ(m->DB().GetString("Comment", "").c_str(), "second");
  EXPECT_STREQ(m->DB().GetString("FontName", "").c_str(), "Small");
  EXPECT_EQ(m->Name2Code("V"), 86);
  // The two results differ in meaning: -1 says that the glyph exists but has no code, 0 that the
  // name is unknown.
  EXPECT_EQ(m->Name2Code("adieresis"), -1);
  EXPECT_EQ(m->Name2Code("nothing"), 0);
  // WinAnsi: A V a measure with both kerning pairs; 0xE4 is adieresis.
  EXPECT_EQ(m->CalcTextWidth("AVa"), 600 + 500 + 400 - 50 - 30);
  EXPECT_EQ(m->CalcTextWidth("\xE4"), 450);
}

TEST(ZtFontMetricTest, ReadsLineEndsAndEndsAlike) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The variants are all derived from the same text, so any difference from the reference comes
  // from the line ends or the missing last line.
  const std::string lf = kSmallAFM;
  const Case cases[] = {
      {"CR LF", Replace(lf, "\n", "\r\n")},
      {"CR", Replace(lf, "\n", "\r")},
      {"blank lines", Replace(lf, "\n", "\n\n")},
      {"no EndFontMetrics", Replace(lf, "EndFontMetrics\n", "")},
  };
  const ZtSmartPtr<ZtFontMetric> reference = Read(lf);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ZtSmartPtr<ZtFontMetric> m = Read(c.text);
    ASSERT_EQ(m->Chars().GetCount(), reference->Chars().GetCount());
    // Equal counts also show that blank lines do not use up the number of entries announced by
    // StartCharMetrics or StartKernPairs.
    ASSERT_EQ(m->KernPairs().GetCount(), reference->KernPairs().GetCount());
    EXPECT_EQ(m->CalcTextWidth("AVa"), reference->CalcTextWidth("AVa"));
    // Comparing the whole header at once would reveal a CR left at the end of a value, or an
    // EndFontMetrics line stored as if it were a field.
    EXPECT_STREQ(m->DB().WriteToString().c_str(), reference->DB().WriteToString().c_str());
  }
}

TEST(ZtFontMetricTest, TabSeparatedKPXIsNotAPair) {
  const ZtSmartPtr<ZtFontMetric> m = Read(Replace(kSmallAFM, "KPX A V -50", "KPX\tA\tV\t-50"));
  // Of the three announced lines the tabbed one is not recognised, the one with adieresis is
  // dropped because that glyph has no code, and only V a remains.
  ASSERT_EQ(m->KernPairs().GetCount(), 1);
  EXPECT_EQ(m->KernPairs()[0].value, -30);
  // The section still ends after three lines: EndKernPairs is a header line.
  EXPECT_TRUE(m->DB().Exists("EndKernPairs"));
}

TEST(ZtFontMetricTest, BadFilesRaiseClearErrors) {
  struct Case {
    const char* what;
    std::string text;
    unsigned long code;
  };
  const std::string afm = kSmallAFM;
  // A count of 0 is accepted by itself and fails at the first entry that has no place in the
  // table, hence IndexError. A negative count is refused as a format error. A character line with
  // a hexadecimal code raises an error too, instead of being passed over.
  const Case cases[] = {
      {"hexadecimal code", Replace(afm, "C 86 ;", "CH <56> ;"), ZtErr::UndefProc},
      {"character line after a count of 0", Replace(afm, "StartCharMetrics 4", "StartCharMetrics 0"),
       ZtErr::IndexError},
      {"pair line after a count of 0", Replace(afm, "StartKernPairs 3", "StartKernPairs 0"),
       ZtErr::IndexError},
      {"negative character count", Replace(afm, "StartCharMetrics 4", "StartCharMetrics -4"),
       ZtErr::FormatErr},
      {"negative pair count", Replace(afm, "StartKernPairs 3", "StartKernPairs -1"), ZtErr::FormatErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_ZT_ERROR(Read(c.text), c.code);
  }
}

TEST(ZtFontMetricTest, MakeCWritesTheTablesAndTheRegistration) {
  const int chars[] = {65, 600, -1, 450};
  const int pairs[] = {0, 0, 0};
  ZtSmartPtr<ZtFontMetric> m;
  // The counts are rows, not numbers: four ints make 2 characters of code and width each. The pair
  // count is 0 although the array holds a row of zeros, and MakeC is still expected to write one
  // such row.
  m.Set(new ZtFontMetric(chars, 2, pairs, 0), true);
  m->DB().SetString("EncodingScheme", "FontSpecific");
  const std::string c = zttest::Bytes(m->MakeC("My-Font"));
  // The hyphen of My-Font becomes an underscore in the C identifiers, whereas the name passed to
  // AddObject keeps it.
  EXPECT_NE(c.find("static int\tMy_Font_CharMetrics[] = {\n65, 600,\n-1, 450,\n};\n\n"), std::string::npos)
      << c;
  EXPECT_NE(c.find("static int\tMy_Font_KernPairs[] = {\n0, 0, 0,\n};\n\n"), std::string::npos) << c;
  EXPECT_NE(c.find("static void Init_My_Font()\n{\n"), std::string::npos) << c;
  EXPECT_NE(c.find("ZtObjectMgr::Instance()->AddObject( \"My-Font\", \"FontMetric\", fm);\n"),
            std::string::npos);
  // The registry keeps the only reference.
  EXPECT_NE(c.find("fm->DB().SetString( \"EncodingScheme\", \"FontSpecific\");\nfm->Delete();\n}\n"),
            std::string::npos)
      << c;
}

// The core fonts belong to the registry alone: emptying it frees them.
TEST(ZtFontMetricTest, TheRegistryHoldsTheOnlyReferenceToTheCoreFonts) {
  ZtObjectMgr::Instance()->DeleteObject(static_cast<ZtObject*>(nullptr));
  // Counted while the registry is empty. Fonts loaded by earlier tests would otherwise be part of
  // this number and be gone at the second count.
  const int32_t live = ZtObject::gCount.load();
  ZtFontMetric* helvetica = ZtFontMetric::GetFontMetric("Helvetica", false);
  ASSERT_NE(helvetica, nullptr);
  EXPECT_EQ(helvetica->RefCount(), 1);
  EXPECT_EQ(ZtFontMetric::GetFontMetric("Symbol", false)->RefCount(), 1);
  // Without this check the final comparison could also hold because no object had been created at
  // all.
  EXPECT_GT(ZtObject::gCount.load(), live);
  // From here on the pointer helvetica refers to a freed object and must not be used again.
  ZtObjectMgr::Instance()->DeleteObject(static_cast<ZtObject*>(nullptr));
  EXPECT_EQ(ZtObject::gCount.load(), live) << "every core font is freed";
  // Asked again, they are registered afresh.
  EXPECT_EQ(ZtFontMetric::GetFontMetric("Helvetica", false)->RefCount(), 1);
}

// --- Lookup --------------------------------------------------------------------------------------

class FontMetricLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.WriteFile("FontMetrics/Small.afm", kSmallAFM);
    // The lookup asks for Small.afm alone while the file lies in FontMetrics, so the path added is
    // the folder above that subfolder.
    ZtResourceMgr::Instance()->AddPath(mFolder.Root().c_str());
  }
  // The resource manager outlives the test, so each added path has to be taken back. TearDown runs
  // before the fixture's members are destroyed, so mFolder still exists at this point.
  void TearDown() override { ZtResourceMgr::Instance()->RemovePath(); }

  zttest::TempFolder mFolder;
};

TEST_F(FontMetricLookupTest, ReadsAFMFilesOfTheResourceGroupOnce) {
  // The metric stays registered under its file name after the test. A later cached lookup of
  // Small.afm would get this object rather than read a new file, so different contents need a
  // different name.
  ZtFontMetric* first = ZtFontMetric::GetFontMetric("Small.afm", false);
  EXPECT_EQ(first->Chars().GetCount(), 4);
  EXPECT_EQ(ZtFontMetric::GetFontMetric("Small.afm", false), first);
  EXPECT_EQ(ZtObjectMgr::Instance()->CountObjects("Small.afm", "FontMetric", nullptr), 1);

  // noCache: a new metric of the caller's, not registered.
  ZtFontMetric* own = ZtFontMetric::GetFontMetric("Small.afm", true);
  EXPECT_NE(own, first);
  EXPECT_EQ(own->RefCount(), 1);
  EXPECT_EQ(ZtObjectMgr::Instance()->CountObjects("Small.afm", "FontMetric", nullptr), 1);
  // Only the noCache metric is released here; first is borrowed from the registry.
  own->Delete();
}

TEST_F(FontMetricLookupTest, UnknownFontsAreNotFound) {
  // A noCache lookup passes over the registered metrics, so even Helvetica is not found when no
  // file has that name.
  for (const auto& [name, noCache] : {std::pair{"NoSuchFont", false}, std::pair{"Helvetica", true}}) {
    SCOPED_TRACE(name);
    const ZtError e = zttest::ErrorOf([&] { ZtFontMetric::GetFontMetric(name, noCache); });
    EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(ZtErr::NotFound));
    EXPECT_NE(std::string(e.what()).find(std::string("Font metric not found: ") + name), std::string::npos)
        << e.what();
  }
  // The same name still works with caching, so the failed noCache lookup did no harm to the core
  // fonts.
  EXPECT_NE(ZtFontMetric::GetFontMetric("Helvetica", false), nullptr);
}

TEST_F(FontMetricLookupTest, ABadFileRegistersNothing) {
  mFolder.WriteFile("FontMetrics/Bad.afm", "StartCharMetrics -1\n");
  EXPECT_ZT_ERROR(ZtFontMetric::GetFontMetric("Bad.afm", false), ZtErr::FormatErr);
  // A metric may be registered only after it was read completely. Otherwise the next lookup would
  // return the half-read object instead of raising the error again.
  EXPECT_EQ(ZtObjectMgr::Instance()->CountObjects("Bad.afm", "FontMetric", nullptr), 0);
}

}  // namespace ztpdffontmetric_test
