// Blend-mode colours of colour texts and the numbers of rendering intents.
// The expected texts are worked out by hand from the blend formulas of the
// PDF format (separable modes per channel; Hue, Saturation, Color and
// Luminosity through Lum, SetLum, ClipColor, Sat and SetSat); pdftoppm
// checks every mode in PDFToolsOutsideTest.

#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtString.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"
#include "support/ZtTestKit.h"

namespace pdfblend_test {

class PDFBlendTest : public zttest::QuietTest {};

struct Case {
  const char* mode;
  double opacity;
  const char* backdrop;
  const char* source;
  const char* result;
};

void Check(const Case& c) {
  EXPECT_STREQ(PDFTools::CalcTransparency(c.mode, c.opacity, c.backdrop, c.source).c_str(), c.result)
      << c.mode << " " << c.opacity << " over " << c.backdrop << " of " << c.source;
}

TEST_F(PDFBlendTest, SeparableModesWhoseFormulaStands) {
  const Case cases[] = {
      {"Normal", 1, "RGB 10 20 30", "RGB 200 100 50", "RGB 200.0 100.0 50.0"},
      {"Normal", 0, "RGB 10 20 30", "RGB 200 100 50", "RGB 10.0 20.0 30.0"},
      {"Multiply", 1, "RGB 255 255 255", "RGB 255 0 0", "RGB 255.0 0.0 0.0"},
      {"Multiply", 0.5, "RGB 255 255 255", "RGB 255 0 0", "RGB 255.0 127.5 127.5"},
      // Inks add up as in overprinting.
      {"Multiply", 1, "CMYK 50 0 0 0", "CMYK 50 0 0 0", "CMYK 75.0 0.0 0.0 0.0"},
      {"Screen", 1, "CMYK 50 0 0 0", "CMYK 50 0 0 0", "CMYK 25.0 0.0 0.0 0.0"},
      {"HardLight", 1, "RGB 51 51 51", "RGB 127.5 127.5 127.5", "RGB 51.0 51.0 51.0"},
      {"HardLight", 1, "RGB 51 51 51", "RGB 102 102 102", "RGB 40.8 40.8 40.8"},
      {"HardLight", 1, "RGB 51 51 51", "RGB 204 204 204", "RGB 173.4 173.4 173.4"},
      {"Darken", 1, "RGB 51 200 0", "RGB 102 100 0", "RGB 51.0 100.0 0.0"},
      {"Lighten", 1, "RGB 51 200 0", "RGB 102 100 0", "RGB 102.0 200.0 0.0"},
      {"Difference", 1, "RGB 0 0 0", "RGB 255 0 0", "RGB 255.0 0.0 0.0"},
      // Not clipped, not limited.
      {"Normal", 0, "RGB 300 0 0", "RGB 0 0 0", "RGB 300.0 0.0 0.0"},
      {"Normal", 2, "RGB 100 0 0", "RGB 150 0 0", "RGB 200.0 0.0 0.0"},
      // Missing numbers read as 0, further words are ignored.
      {"Normal", 0, "RGB 255", "RGB 0 0 0", "RGB 255.0 0.0 0.0"},
      {"Normal", 1, "RGB 0 0 0", "RGB\t1 2\n3 4 5", "RGB 1.0 2.0 3.0"},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(PDFBlendTest, NamesOutsideTheTableBlendToOneHalf) {
  const Case cases[] = {
      {"normal", 1, "RGB 10 20 30", "RGB 200 100 50", "RGB 127.5 127.5 127.5"},
      {"Plus", 1, "CMYK 10 20 30 40", "CMYK 0 0 0 0", "CMYK 50.0 50.0 50.0 50.0"},
      {"", 0.5, "RGB 255 0 51", "RGB 0 0 0", "RGB 191.2 63.8 89.2"},
  };
  for (const Case& c : cases) Check(c);
}

// The modes that blended to a constant 0.5 before: backdrop channels 0.2
// (51) and 0.8 (204), sources 0.8, 0.5 and 0.2 worked out by hand.
TEST_F(PDFBlendTest, TheOtherSeparableModesFollowTheirFormulas) {
  const Case cases[] = {
      // Overlay is HardLight with the roles swapped: 2 x 0.2 x 0.8 = 0.32;
      // 1 - 2 x 0.2 x 0.2 = 0.92.
      {"Overlay", 1, "RGB 51 204 0", "RGB 204 204 0", "RGB 81.6 234.6 0.0"},
      // min(1, cb / (1 - cs)); 1 where cs is 1.
      {"ColorDodge", 1, "RGB 51 51 0", "RGB 204 127.5 255", "RGB 255.0 102.0 255.0"},
      // 1 - min(1, (1 - cb) / cs); 0 where cs is 0.
      {"ColorBurn", 1, "RGB 204 204 204", "RGB 127.5 51 0", "RGB 153.0 0.0 0.0"},
      // cs <= 0.5: cb - (1 - 2cs) cb (1 - cb) = 0.104; cs > 0.5 with cb <=
      // 0.25: cb + (2cs - 1)(((16cb - 12)cb + 4)cb - cb) = 0.3488; with cb >
      // 0.25: 0.8 + 0.6 (sqrt(0.8) - 0.8) = 0.856656.
      {"SoftLight", 1, "RGB 51 51 204", "RGB 51 204 204", "RGB 26.5 88.9 218.4"},
      // cb + cs - 2 cb cs = 0.68 and 0.5.
      {"Exclusion", 1, "RGB 51 51 0", "RGB 204 127.5 0", "RGB 173.4 127.5 0.0"},
      // Half opacity: the average with the backdrop.
      {"Exclusion", 0.5, "RGB 51 51 0", "RGB 204 127.5 0", "RGB 112.2 89.2 0.0"},
      // CMYK through the additive complement: C 80 over C 20 is 0.2 over
      // 0.8, and 0.8 > 0.5 screens: 1 - 0.8 x (1 - 0.6) = 0.68, C 32.
      {"Overlay", 1, "CMYK 20 0 0 0", "CMYK 80 0 0 0", "CMYK 32.0 0.0 0.0 0.0"},
  };
  for (const Case& c : cases) Check(c);
}

// Red (Lum 0.3) under blue (Lum 0.11), and an orange backdrop (0.6, 0.4,
// 0.2; Lum 0.438) for Saturation.
TEST_F(PDFBlendTest, NonSeparableModesWorkOnTheWholeColour) {
  const Case cases[] = {
      // SetLum(red, 0.11) = (0.81, -0.19, -0.19), clipped towards 0.11:
      // 0.11 + 0.7 x 0.11 / 0.3 = 0.36667.
      {"Luminosity", 1, "RGB 255 0 0", "RGB 0 0 255", "RGB 93.5 0.0 0.0"},
      // SetLum(blue, 0.3) = (0.19, 0.19, 1.19), clipped towards 0.3:
      // 0.3 - 0.11 x 0.7 / 0.89 = 0.21348.
      {"Color", 1, "RGB 255 0 0", "RGB 0 0 255", "RGB 54.4 54.4 255.0"},
      // Blue at red's saturation (1) is blue: as Color.
      {"Hue", 1, "RGB 255 0 0", "RGB 0 0 255", "RGB 54.4 54.4 255.0"},
      // SetSat(orange, 1) = (1, 0.5, 0), Lum 0.595; SetLum to 0.438 and
      // clipped: (0.73613, 0.36807, 0).
      {"Saturation", 1, "RGB 153 102 51", "RGB 0 0 255", "RGB 187.7 93.9 0.0"},
      {"Luminosity", 0.5, "RGB 255 0 0", "RGB 0 0 255", "RGB 174.2 0.0 0.0"},
      // CMYK: the complement of CMY blends as RGB; black comes from the
      // source for Luminosity and from the backdrop otherwise.
      {"Luminosity", 1, "CMYK 0 100 100 0", "CMYK 100 100 0 50", "CMYK 63.3 100.0 100.0 50.0"},
      {"Color", 1, "CMYK 0 100 100 20", "CMYK 100 100 0 50", "CMYK 78.7 78.7 0.0 20.0"},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(PDFBlendTest, ColourTextsOfOtherTypesFail) {
  const char* texts[][2] = {
      {"RGB 1 2 3", "CMYK 1 2 3 4"},
      {"CMYK 1 2 3 4", "RGB 1 2 3"},
      {"Lab 50 0 0", "Lab 50 0 0"},
      {"rgb 1 2 3", "rgb 1 2 3"},
      {"", "RGB 1 2 3"},
  };
  for (const auto& [backdrop, source] : texts) {
    EXPECT_ZT_ERROR(PDFTools::CalcTransparency("Normal", 1, backdrop, source), ZtErr::UndefProc)
        << backdrop << " / " << source;
  }
}

TEST_F(PDFBlendTest, RenderingIntentNumbers) {
  EXPECT_EQ(PDFTools::RenderingIntentToInt(gNames[PDFN::Perceptual]), 0);
  EXPECT_EQ(PDFTools::RenderingIntentToInt(gNames[PDFN::RelativeColorimetric]), 1);
  EXPECT_EQ(PDFTools::RenderingIntentToInt(gNames[PDFN::Saturation]), 2);
  EXPECT_EQ(PDFTools::RenderingIntentToInt(gNames[PDFN::AbsoluteColorimetric]), 3);
  EXPECT_EQ(PDFTools::RenderingIntentToInt(PDFString2Name("Default", false)), 1);
  // The same letters, not interned, are another name.
  char letters[] = "Saturation";
  EXPECT_EQ(PDFTools::RenderingIntentToInt(letters), 1);
}

}  // namespace pdfblend_test
