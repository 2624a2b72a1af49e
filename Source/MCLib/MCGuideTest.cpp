// The profile validation page: its test colours, the evaluation of a run
// and the report's file. The report's content is in MCGuideTestReport.cpp.

#include <algorithm>
#include <cmath>
#include <memory>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideTestBase.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtAppClasses/ZtReplaceQuestion.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtObjectDeleter.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtDocWriters/ZtNewDocWriter.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtStatistic.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtTriangle.h"
#include "ZtModels/ZtToneCurves.h"
#include "ZtSystem/ZtSystem.h"

namespace {

using TrafoPtr = std::unique_ptr<ZtTrafo, ZtObjectDeleter>;
using WriterPtr = std::unique_ptr<ZtDocWriter, ZtObjectDeleter>;

// The gamut quality's reference colours (L*, a*, b*).
constexpr double kGamutReference[46][3] = {
    {55.2, -39.9, -50.7}, {67.6, -27.1, -36.5}, {80.8, -13.8, -21.0}, {47.2, 75.9, -3.8},
    {60.7, 52.2, -7.1},   {77.0, 26.2, -7.7},   {89.7, -4.5, 94.7},   {91.3, -4.6, 63.1},
    {93.3, -3.3, 30.6},   {53.5, 38.4, 28.8},   {41.4, 23.1, 16.6},   {32.4, 40.3, 21.9},
    {32.6, 44.6, -1.8},   {51.3, 1.9, 44.3},    {34.0, -40.9, 14.5},  {36.2, -30.6, -20.6},
    {21.2, 3.4, -23.0},   {89.8, 0.3, -3.5},    {83.6, 0.2, -3.7},    {70.2, 0.0, -3.7},
    {55.1, 0.0, -3.1},    {37.5, 0.1, -2.1},    {16.9, 0.4, -0.4},    {24.4, 16.2, -47.1},
    {41.2, 16.0, -36.5},  {64.6, 9.3, -23.6},   {47.3, 69.0, 45.1},   {58.9, 47.7, 37.0},
    {75.0, 23.2, 20.3},   {48.6, -67.5, 28.0},  {62.5, -41.7, 22.4},  {77.9, -19.6, 11.3},
    {72.0, 19.1, 16.5},   {72.2, 22.1, 73.2},   {47.5, 72.3, 15.3},   {37.5, 56.5, -21.1},
    {74.1, -22.1, 69.3},  {52.3, -55.2, -20.1}, {43.9, -20.9, -49.8}, {96.0, 0.5, -3.3},
    {89.5, -0.1, -3.7},   {83.0, -1.1, -4.3},   {68.6, -2.7, -4.0},   {53.0, -5.1, -2.3},
    {37.8, -8.1, -0.9},   {25.9, -13.3, -2.2},
};

// The test is written as "not greater than zero" so that NaN, which fails every comparison, also
// comes out as 0. The quality figures built on it therefore stay within 0 to 1.
double Clamp01(double value) {
  if (!(value > 0.0)) return 0.0;
  return value > 1.0 ? 1.0 : value;
}

ZtVector XY(double x, double y) {
  return ZtVector(2, 0, x, y);
}

// The area of the xy triangle of three chromaticities.
double Area(const ZtVector& a, const ZtVector& b, const ZtVector& c) {
  return ZtTriangleArea(a, b, c);
}

}  // namespace

// The format must hold exactly one conversion for a double, but may carry text around it, as
// "Kelvin    %5.0f\n" does. That lets the callers build whole table lines and sentence parts with
// one call.
ZtString MCGuideTest::NumberText(const char* format, double value) {
  return ZtString(ZtFormatNumber(format, value).c_str());
}

// A derived class's InitColors cannot run from here, as that part of the object does not exist
// yet. The qualified name makes plain that this class's colours are the ones set up.
MCGuideTest::MCGuideTest(MCGuide& guide, long id) : MCGuideTestBase(guide, id) {
  MCGuideTest::InitColors();
}

// Appends one colour with its two names. The matrix width is the only count of colours, so the old
// width is the new colour's index in the matrix and in both name arrays. The limit is checked
// before anything changes, so a refused colour leaves the set as it was. The matrix is grown by
// copying its columns into one that is a column wider.
void MCGuideTest::AddColor(const ZtVector& rgb, const char* shortName, const char* longName) {
  const int index = mTestColors.Width();
  if (index >= kMaxColors) ZT_THROW(ZtErr::IndexError);
  ZtMatrix grown(3, index + 1, ZtSpace::RGB);
  for (int i = 0; i < index; ++i) grown.SetColVector(i, mTestColors.GetColVector(i));
  grown.SetColVector(index, rgb);
  mTestColors = grown;
  mShortNames[index] = ZtString(shortName);
  mLongNames[index] = ZtString(longName);
}

// Builds the named set: black, grays, white, the three primaries and the three secondaries, 15
// colours in all. One guide type adds three grays between the quarter steps and gets 18, another
// adds six pastels and gets 21. The short names are padded because DoStatus puts them straight in
// front of the figures of its tables.
void MCGuideTest::AddStandardColors(int guideType) {
  const bool fine = guideType == MCGuideAuto;
  const bool pastels = guideType == MCGuideFendral;
  // Grays are given as a fraction of white: 0.502 gives level 128.01 and 0.251 gives 64.0 on the 0
  // to 255 scale.
  auto gray = [&](double factor, const char* shortName, const char* longName) {
    AddColor(WhiteRGB() * factor, shortName, longName);
  };
  AddColor(BlackRGB(), "  0%    ", "  0% black       ");
  // The shadows between black and 17 %, where a calibration leaves the
  // display's own toe and a profile shows whether it follows it; whole RGB
  // levels, as the page shows them.
  gray(8 / 255.0, "  3%    ", "  3% near black  ");
  gray(13 / 255.0, "  5%    ", "  5% near black  ");
  gray(26 / 255.0, " 10%    ", " 10% very dark   ");
  gray(0.177, " 17%    ", " 17% heavy dark  ");
  gray(0.251, " 25%    ", " 25% dark gray   ");
  if (fine) gray(0.375, " 37.5%    ", " 37.5% gray        ");
  gray(0.502, " 50%    ", " 50% gray        ");
  if (fine) gray(0.625, " 62.5%    ", " 62.5% gray        ");
  gray(0.753, " 75%    ", " 75% light gray  ");
  if (fine) gray(0.875, " 87.5%    ", " 87.5% gray        ");
  AddColor(WhiteRGB(), "100%    ", "100% white       ");
  AddColor(RedRGB(), "  R     ", "red              ");
  AddColor(GreenRGB(), "  G     ", "green            ");
  AddColor(BlueRGB(), "  B     ", "blue             ");
  AddColor(CyanRGB(), "  C     ", "cyan             ");
  AddColor(MagentaRGB(), "  M     ", "magenta          ");
  AddColor(YellowRGB(), "  Y     ", "yellow           ");
  if (!pastels) return;
  // The pastels use only the levels 170 and 85, two thirds and one third of 255.
  AddColor(ZtVector(3, ZtSpace::RGB, 170, 85, 85), "pastell-red      ", "pastell-red      ");
  AddColor(ZtVector(3, ZtSpace::RGB, 85, 170, 85), "pastell-green    ", "pastell-green    ");
  AddColor(ZtVector(3, ZtSpace::RGB, 85, 85, 170), "pastell-blue     ", "pastell-blue     ");
  AddColor(ZtVector(3, ZtSpace::RGB, 85, 170, 170), "pastell-cyan     ", "pastell-cyan     ");
  AddColor(ZtVector(3, ZtSpace::RGB, 170, 85, 170), "pastell-magenta  ", "pastell-magenta  ");
  AddColor(ZtVector(3, ZtSpace::RGB, 170, 170, 85), "pastell-yellow   ", "pastell-yellow   ");
}

// Builds the numbered set: a gray ramp from 0 to 255 in 10 or 20 steps, then a cube of three
// levels per channel. That makes 11 + 24 = 35 or 21 + 24 = 45 colours. The short name is the
// colour's own index, read from the width before AddColor raises it.
void MCGuideTest::AddRampAndCube(int guideType) {
  const int steps = guideType == MCGuideTrqCalibrator ? 20 : 10;
  for (int i = 0; i <= steps; ++i) {
    const double level = static_cast<double>(i) / steps * 255.0;
    ZtString shortName, longName;
    shortName.printf("%d", mTestColors.Width());
    longName.printf("%3d%% Gray", i * 100 / steps);
    AddColor(ZtVector(3, ZtSpace::RGB, level, level, level), shortName.c_str(), longName.c_str());
  }
  const double levels[3] = {0.0, 127.5, 255.0};
  // k is read as a three-digit number in base 3, one digit each for red, green and blue: k = 18 is
  // 2-0-0, which gives 255, 0, 0. The values 0, 13 and 26 would be black, middle gray and white,
  // which the ramp already holds, so the loop leaves out both ends and skips 13.
  for (int k = 1; k <= 25; ++k) {
    if (k == 13) continue;
    const ZtVector rgb(3, ZtSpace::RGB, levels[k / 9], levels[(k % 9) / 3], levels[k % 3]);
    ZtString shortName, longName;
    shortName.printf("%d", mTestColors.Width());
    // The name shows whole numbers, so the level 127.5 reads as 127 there, while the colour itself
    // keeps its fraction.
    longName.printf("%3d %3d %3d", static_cast<int>(rgb[0]), static_cast<int>(rgb[1]),
                    static_cast<int>(rgb[2]));
    AddColor(rgb, shortName.c_str(), longName.c_str());
  }
}

// Starts from an empty matrix and empty names, so a repeated call builds the set anew instead of
// adding to it. The colours must all be in place before the indices below are looked up.
void MCGuideTest::InitColors() {
  mTestColors = ZtMatrix(3, 0, ZtSpace::RGB);
  for (ZtString& name : mShortNames) name = ZtString();
  for (ZtString& name : mLongNames) name = ZtString();
  const int type = mGuide.GetGuideType();
  if (type == MCGuideMirtell || type == MCGuideTrqCalibrator) {
    AddRampAndCube(type);
  } else {
    AddStandardColors(type);
  }
  MCGuideTestBase::InitColors();
  // The places of the key colours are searched for because they differ between the sets: pure red
  // has index 9 in the 15-colour set but 27 in the one with a ramp of 10 steps. Middle gray need
  // not match exactly; in the named sets the closest patch is the one at level 128.01.
  // CollectValues, SendGamut and DoStatus read the measurements through these indices.
  mBlackIndex = NearestTestColor(BlackRGB());
  mGrayIndex = NearestTestColor(ZtVector(3, ZtSpace::RGB, 127.5, 127.5, 127.5));
  mWhiteIndex = NearestTestColor(WhiteRGB());
  mRedIndex = NearestTestColor(RedRGB());
  mGreenIndex = NearestTestColor(GreenRGB());
  mBlueIndex = NearestTestColor(BlueRGB());
}

// Only the request to save a report is handled here, with the message's text as the path; it is
// not passed on to the base page.
void MCGuideTest::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() == MCTestSaveReport) {
    SaveReport(message.GetStr());
    return;
  }
  MCGuideTestBase::DoMessage(message);
}

// The question about an existing file comes before the writer is made, so a refusal leaves that
// file untouched and only reports that it was kept. The file's type selects the writer. An error
// thrown while the report is built or written skips both the success message and the opening of
// the file.
void MCGuideTest::SaveReport(const ZtString& path) {
  ZtFileSpec file;
  file.SetFullName(path);
  // A report saved earlier is the user's: replaced only after a yes.
  if (!MayReplaceFile(file)) {
    SendToGUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(ZtReplaceQuestion::kReportKept, path));
    return;
  }
  const WriterPtr writer(ZtNewDocWriter(file.GetType()));
  WriteReport(*writer);
  writer->WriteToFile(file);
  // What was written and where, said on the information line (and so to
  // screen readers): the file chooser that named it has gone.
  SendToGUI(ZtInfoBox, 0, ZtString("The profile test's report was saved as ") + file.GetFullName() + ".");
  ZtSystem::LaunchFile(file);
}

// The worse of two scaled errors decides, so a good average cannot hide one bad colour. With a
// maximum of 6 and an average of 1.5 the terms are 0.6 and 0.5, and the quality is 1 - 0.6 / 3 =
// 0.8. It reaches 0 at a maximum of 30 or an average of 9.
double MCGuideTest::ProfileQuality(double max76, double avg76) {
  return Clamp01(1.0 - std::max(max76 / 10.0, avg76 / 3.0) / 3.0);
}

// Works like ProfileQuality with its own scales: a largest chroma of 1.5 and a largest difference
// of 3 give 0.75 and 1.0, so the quality is 1 - 1 / 3 = 0.67. It reaches 0 at a chroma of 6 or a
// difference of 9.
double MCGuideTest::GrayQuality(double maxChroma, double maxAB) {
  return Clamp01(1.0 - std::max(maxChroma / 2.0, maxAB / 3.0) / 3.0);
}

// Falls in a straight line with the average distance: 3 gives 0.75, and 12 or more gives 0.
double MCGuideTest::GamutQuality(double avgE) {
  return Clamp01(1.0 - (avgE * 0.25) / 3.0);
}

// Sends each reference colour through the profile to RGB and back, and rates the average distance
// between start and return. A colour the display can show comes back close to where it began; one
// outside its gamut is cut at the RGB limits and returns displaced. An error from reading the
// profile passes to the caller.
double MCGuideTest::CalcGamutQuality() {
  ZtICCProfileMntr profile;
  ReadProfileToTest(profile);
  TrafoPtr toDevice, toPCS;
  try {
    toDevice.reset(profile.GetPCS2DCSTrafo(1));
    toPCS.reset(profile.GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled));
  } catch (const ZtError&) {
  }
  // A transform that could not be built and one that came back null end alike: the catch above
  // drops the first error, and this check raises InvalidTrafo for both.
  if (!toDevice || !toPCS) ZT_THROW(ZtErr::InvalidTrafo);
  ZtStatistic distances;
  for (const auto& reference : kGamutReference) {
    const ZtVector lab(3, ZtSpace::Lab, reference[0], reference[1], reference[2]);
    ZtVector rgb = ZtColorConversion(ZtSpace::RGB, toDevice->Transform(ZtCIEConversion(ZtSpace::XYZ, lab)));
    // Without this limit the way back would start from RGB values no display can produce, and
    // colours outside the gamut would seem to be reproduced.
    for (int c = 0; c < 3; ++c) rgb[c] = rgb[c] < 0.0 ? 0.0 : (rgb[c] > 255.0 ? 255.0 : rgb[c]);
    const ZtVector back = ZtCIEConversion(ZtSpace::Lab, toPCS->Transform(rgb));
    // The plain Euclidean distance in Lab, which is dE76.
    distances.AddValue(std::sqrt((back[0] - lab[0]) * (back[0] - lab[0]) +
                                 (back[1] - lab[1]) * (back[1] - lab[1]) +
                                 (back[2] - lab[2]) * (back[2] - lab[2])));
  }
  return GamutQuality(distances.GetAvg());
}

// Sends the measured primaries as x and y times 1000, so 0.640 goes out as 640, and then the
// coverage figures. It needs the red, green and blue patches to have been measured.
void MCGuideTest::SendGamut() {
  const ZtVector red = ZtCIEConversion(ZtSpace::Yxy, mMeasuredColors.GetColVector(mRedIndex));
  const ZtVector green = ZtCIEConversion(ZtSpace::Yxy, mMeasuredColors.GetColVector(mGreenIndex));
  const ZtVector blue = ZtCIEConversion(ZtSpace::Yxy, mMeasuredColors.GetColVector(mBlueIndex));
  ZtString primaries;
  primaries.printf("%4.0f %4.0f %4.0f %4.0f %4.0f %4.0f Untitled", red[1] * 1000, red[2] * 1000,
                   green[1] * 1000, green[2] * 1000, blue[1] * 1000, blue[2] * 1000);
  SendToGUI(MCInfoFendralGamut, 0, primaries);
  SendToGUI(MCSetGamut, 0, primaries);

  // Coverage is a ratio of areas in the xy plane, not of the overlap, so a wide display can exceed
  // 100 and a shifted gamut of equal size still gives 100. The sRGB triangle here has an area of
  // about 0.1032; a measured area of 0.098 gives 94.9, sent as 95.
  const double measured = Area(XY(red[1], red[2]), XY(green[1], green[2]), XY(blue[1], blue[2]));
  const double sRGB = Area(XY(0.63827, 0.34091), XY(0.31598, 0.60315), XY(0.16323, 0.08688));
  const double adobe = Area(XY(0.23212, 0.6998), XY(0.15589, 0.06606), XY(0.64844, 0.33086));
  const ZtVector p[6] = {XY(0.46225, 0.49492), XY(0.23895, 0.57294), XY(0.16475, 0.26044),
                         XY(0.21172, 0.16796), XY(0.51835, 0.25796), XY(0.62032, 0.32793)};
  // The six points outline a hexagon, split into four triangles that share p[0]. The points must
  // stay in their order around the outline, or the triangles would no longer add up to its area.
  const double coated =
      Area(p[0], p[1], p[2]) + Area(p[0], p[2], p[3]) + Area(p[0], p[3], p[4]) + Area(p[0], p[4], p[5]);
  // A primary measured as black has no chromaticity: its coverage is sent
  // as 0 rather than an undefined conversion of NaN.
  ZtString coverage;
  coverage.printf("%ld %ld %ld", MessageValue(100.0 * measured / sRGB + 0.5),
                  MessageValue(100.0 * measured / adobe + 0.5),
                  MessageValue(100.0 * measured / coated + 0.5));
  SendToGUI(MCInfoFendralGamutCoverage, 0, coverage);
}

void MCGuideTest::CollectValues(Values& v) {
  GetReferenceValues(v.targetGamma, v.targetWhite, v.targetKelvin, v.targetLuminance, v.targetBrightness,
                     *v.info);
  GetColors4deltaE(v.profile, v.model, v.adapted, v.adaptation, v.blackLuminance);
  v.black = mMeasuredColors.GetColVector(mBlackIndex);
  v.gray = mMeasuredColors.GetColVector(mGrayIndex);
  v.white = mMeasuredColors.GetColVector(mWhiteIndex);
  // Gamma is taken from the sums X + Y + Z with black subtracted, so the display's black level
  // does not flatten the result. The gray's input level is 384 / 765, which is 128 / 255. If gray
  // less black is 0.2195 of white less black, the logarithms give a gamma of 2.2.
  const double k = v.black[0] + v.black[1] + v.black[2];
  const double g = v.gray[0] + v.gray[1] + v.gray[2];
  const double w = v.white[0] + v.white[1] + v.white[2];
  v.gamma = std::log((g - k) / (w - k)) / std::log(384.0 / 765.0);
  v.grayKelvin = ZtColorConversion(ZtSpace::Kelvin, v.gray)[0];
  v.whiteKelvin = ZtColorConversion(ZtSpace::Kelvin, v.white)[0];
}

// Evaluates a finished run and sends the GUI its tables, figures and summary sentence one after
// another. An error on the way leaves the parts already sent in place. The second argument of the
// MCTestSetMoreText and MCTestData messages selects which text or figure is meant, so these
// numbers must stay matched to their contents.
void MCGuideTest::DoStatus() {
  ZtDataBase info;
  Values v;
  v.info = &info;
  CollectValues(v);
  const int n = mTestColors.Width();
  const ZtVector& K = v.black;
  const ZtVector& G = v.gray;
  const ZtVector& W = v.white;

  // 1. The tone table.
  ZtString tone("        X     Y     Z    Kelvin Gamma\n\n");
  ZtString line;
  tone += line.printf("  0%%  %5.1f %5.1f %5.1f   -      -\n", K[0], K[1], K[2]);
  tone += line.printf(" 50%%  %5.1f %5.1f %5.1f %5.0f %5.1f\n", G[0], G[1], G[2], v.grayKelvin, v.gamma);
  tone += line.printf("100%%  %5.1f %5.1f %5.1f %5.0f   -", W[0], W[1], W[2], v.whiteKelvin);
  SendToGUI(MCTestSetText, 0, tone);

  // 2. The summary: the measured gamma of a gamma target; a tone curve of
  // another kind (L*, sRGB, HDTV) by its name, which no gamma equals.
  ZtString summary = v.targetGamma > 0
                         ? NumberText("Gamma       %3.1f\n", v.gamma)
                         : ZtString("Gamma       ") + ZtToneCurves::Name(v.targetGamma).c_str() + "\n";
  summary += NumberText("Kelvin    %5.0f\n", v.whiteKelvin);
  summary += NumberText("cd/m\xc2\xb2     %5.0f", W[1]);
  SendToGUI(MCTestSetMoreText, 0, summary);

  // 3. Targets beside measured values.
  ZtString targets("Gamma   ");
  // A target above 0 is a true gamma and is printed as a number; other values stand for a named
  // curve. The measured gamma is printed beside it in both cases.
  if (v.targetGamma > 0) {
    targets += line.printf("        %.6f        %.6f\n", v.targetGamma, v.gamma);
  } else {
    targets += line.printf("%16s        %.6f\n", ZtToneCurves::Name(v.targetGamma).c_str(), v.gamma);
  }
  targets += "Kelvin  ";
  targets += line.printf("       %5.0f       %5.0f\n", v.targetKelvin, v.whiteKelvin);
  targets += "cd/m\xc2\xb2   ";
  // A luminance target above 0 takes precedence. Without one the target is the brightness as a
  // fraction of the maximum: above 0.99 it reads "Max", and 0.8 reads "80%".
  if (v.targetLuminance > 0) {
    targets += line.printf("       %5.0f       %5.0f\n", v.targetLuminance, W[1]);
  } else if (v.targetBrightness > 0.99) {
    targets += line.printf("         Max       %5.0f\n", W[1]);
  } else {
    targets += line.printf("         %d%%       %5.0f\n",
                           static_cast<int>(MessageValue(v.targetBrightness * 100 + 0.5)), W[1]);
  }
  SendToGUI(MCTestSetMoreText, 3, targets);

  // 4. Measured values alone.
  ZtString measured("Gamma   ");
  measured += NumberText("         %3.1f\n", v.gamma);
  measured += "Kelvin  ";
  measured += NumberText("       %5.0f\n", v.whiteKelvin);
  measured += "cd/m\xc2\xb2   ";
  measured += NumberText("       %5.0f\n", W[1]);
  SendToGUI(MCTestSetMoreText, 4, measured);

  // 5. to 8. Profile accuracy.
  const ZtColorDifference delta76(kZtDeltaE76);
  const ZtColorDifference delta94(kZtDeltaE94);
  double sum76 = 0, sum94 = 0, max76 = 0, max94 = 0;
  ZtString differences("         dE      dE94\n");
  // The grays the profile misses by more than kGrayLimit: the profile then
  // describes another display than the one measured, which the figure
  // alone does not say.
  int grayOver = 0, worstGray = -1;
  for (int i = mBlackIndex; i < n; ++i) {
    const ZtVector a = v.adapted.GetColVector(i);
    const ZtVector m = v.model.GetColVector(i);
    const double e76 = delta76.Delta(a, m);
    const double e94 = delta94.Delta(a, m);
    const ZtVector tested = mTestColors.GetColVector(i);
    // Only patches with three equal channels count as grays here. worstGray is -1 until the first
    // gray exceeds the limit, and is then a valid index whenever grayOver is above 0; the texts
    // below rely on that. Of equal errors the first is kept.
    if (tested[0] == tested[1] && tested[1] == tested[2] && e76 > kGrayLimit) {
      ++grayOver;
      if (worstGray < 0 ||
          e76 > delta76.Delta(v.adapted.GetColVector(worstGray), v.model.GetColVector(worstGray)))
        worstGray = i;
    }
    sum76 += e76;
    sum94 += e94;
    max76 = std::max(max76, e76);
    max94 = std::max(max94, e94);
    differences += mShortNames[i];
    differences += line.printf("%4.1f    %4.1f\n", e76, e94);
    const ZtVector rgb = mTestColors.GetColVector(i);
    // A difference of colours that are not finite is sent as 0, never as
    // an undefined conversion.
    ZtString graph = mShortNames[i];
    // The row holds the short name, dE94, the three RGB levels and dE76. Both differences are sent
    // as tenths rounded to a whole number: 1.26 becomes 13.
    graph += line.printf(" %ld %ld %ld %ld %ld\n", MessageValue(e94 * 10 + 0.5), MessageValue(rgb[0]),
                         MessageValue(rgb[1]), MessageValue(rgb[2]), MessageValue(e76 * 10 + 0.5));
    SendToGUI(MCTestSetGraph, i, graph);
  }
  // After the last colour comes a message with index -1, which no colour has, and no text.
  SendToGUI(MCTestSetGraph, -1, ZtString());
  double avg76 = 0, avg94 = 0;
  // With no colours the averages stay 0 instead of being divided by zero.
  if (n > 0) {
    avg76 = sum76 / n;
    avg94 = sum94 / n;
  }
  // Figures 0 to 2 are the maximum, average and quality by dE76, and 8 and 9 the maximum and
  // average by dE94. The quality rests on dE76 alone.
  SendToGUI(MCTestData, 0, NumberText("%4.1f", max76));
  SendToGUI(MCTestData, 1, NumberText("%4.1f", avg76));
  SendToGUI(MCTestData, 2, NumberText("%4.2f", ProfileQuality(max76, avg76)));
  SendToGUI(MCTestData, 8, NumberText("%4.1f", max94));
  SendToGUI(MCTestData, 9, NumberText("%4.1f", avg94));
  // Dividing a level by 2.55 turns it into percent: level 26 is 10.2 and prints as 10.
  if (grayOver > 0) {
    const double worst = delta76.Delta(v.adapted.GetColVector(worstGray), v.model.GetColVector(worstGray));
    const ZtVector rgb = mTestColors.GetColVector(worstGray);
    differences += line.printf(
        "\nThe profile misses %d %s by more than dE %.1f, gray %.0f %% by %.1f:\nit does not describe "
        "the display as it was measured.\n",
        grayOver, grayOver == 1 ? "gray" : "grays", kGrayLimit, rgb[0] / 2.55, worst);
  }
  SendToGUI(MCTestSetMoreText, 1, differences);
  // The run's figures and what they mean, in one sentence on the
  // information line, which screen readers are told as it appears.
  ZtString result = ZtString("The profile test of ") + GetProfileToTest().GetName() + " has ended: ";
  result += v.targetGamma > 0 ? NumberText("gamma %.1f", v.gamma)
                              : ZtString("tone curve ") + ZtToneCurves::Name(v.targetGamma).c_str();
  result += NumberText(", white %.0f K", v.whiteKelvin) + NumberText(", %.0f cd/m\xc2\xb2", W[1]);
  result += NumberText("; the profile differs from the display by dE %.1f on average", avg76) +
            NumberText(" and %.1f at most", max76) + NumberText(" (dE94 %.1f", avg94) +
            NumberText(" and %.1f).", max94);
  if (grayOver > 0) {
    const double worst = delta76.Delta(v.adapted.GetColVector(worstGray), v.model.GetColVector(worstGray));
    result += line.printf(
        " It misses %d %s by more than dE %.1f, gray %.0f %% by %.1f: it does not describe the "
        "display as it was measured.",
        grayOver, grayOver == 1 ? "gray" : "grays", kGrayLimit, mTestColors.GetColVector(worstGray)[0] / 2.55,
        worst);
  } else {
    result += line.printf(
        " No gray differs by more than dE %.1f: it describes the display as it was measured.", kGrayLimit);
  }
  SendToGUI(ZtInfoBox, 0, result);

  // 9. The metric table.
  ZtString metric("\n");
  metric += "     0%   50%  100%\n";
  metric += line.printf("X  %5.1f %5.1f %5.1f\n", K[0], G[0], W[0]);
  metric += line.printf("Y  %5.1f %5.1f %5.1f\n", K[1], G[1], W[1]);
  metric += line.printf("Z  %5.1f %5.1f %5.1f\n", K[2], G[2], W[2]);
  metric += line.printf("Kelvin   %5.0f %5.0f\n", v.grayKelvin, v.whiteKelvin);
  SendToGUI(MCTestSetMoreText, 2, metric);

  // 10. and 11. Adaptation and all data.
  SendToGUI(MCTestSetMoreText, 5, line.printf("%d   %3.1f", v.adaptation, v.blackLuminance));
  ZtString all;
  // Each line holds fifteen numbers for one colour, three each for the test RGB, the measured, the
  // adapted, the profile's and the model's values. The space is left out only before the first
  // number.
  for (int i = 0; i < n; ++i) {
    const ZtVector columns[5] = {mTestColors.GetColVector(i), mMeasuredColors.GetColVector(i),
                                 v.adapted.GetColVector(i), v.profile.GetColVector(i),
                                 v.model.GetColVector(i)};
    for (int c = 0; c < 5; ++c) {
      for (int k = 0; k < 3; ++k) {
        if (c > 0 || k > 0) all += " ";
        all += NumberText("%5.1f", columns[c][k]);
      }
    }
    all += "\n";
  }
  SendToGUI(MCTestSetMoreText, 6, all);

  // 12. Gray balance.
  ZtCIETrafo toLCh(ZtSpace::XYZ, ZtSpace::LCh);
  // Chroma is taken relative to the measured white, so white itself has none and the grays are
  // judged by how far they stray from the display's own white, not from the target.
  toLCh.SetRefXYZ(W, false);
  ZtMatrix grays(3, 0, ZtSpace::LCh);
  double sumC = 0, maxC = 0;
  for (int i = 0; i < n; ++i) {
    const ZtVector rgb = mTestColors.GetColVector(i);
    const ZtVector xyz = mMeasuredColors.GetColVector(i);
    const double spread = std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]});
    // Near-equal channels count as gray, and patches at or below 1 % of white's luminance are left
    // out, as is a luminance that is NaN. On a display with gamma 2.2 and negligible black, the 10
    // % patch reaches about 0.7 % of white and is skipped, while the 17 % patch reaches about 2.2
    // % and counts.
    if (spread >= 0.1 || !(xyz[1] > 0.01 * W[1])) continue;
    const ZtVector lch = toLCh.Convert(ZtSpace::LCh, xyz);
    ZtMatrix grown(3, grays.Width() + 1, ZtSpace::LCh);
    for (int k = 0; k < grays.Width(); ++k) grown.SetColVector(k, grays.GetColVector(k));
    grown.SetColVector(grays.Width(), lch);
    grays = grown;
    sumC += lch[1];
    maxC = std::max(maxC, lch[1]);
  }
  // Every counted gray is compared with every other, because chroma alone misses grays that lean
  // in different directions: two with a chroma of 2 on opposite sides of neutral differ by 4.
  // Comparing a gray with itself adds nothing to the maximum.
  double maxAB = 0;
  const ZtColorDifference deltaAB(kZtDeltaab);
  for (int i = 0; i < grays.Width(); ++i) {
    for (int k = 0; k < grays.Width(); ++k) {
      maxAB = std::max(maxAB, deltaAB.Delta(grays.GetColVector(i), grays.GetColVector(k)));
    }
  }
  // If no gray was bright enough to count, the average is 0 rather than a division by zero.
  const double avgC = grays.Width() > 0 ? sumC / grays.Width() : 0.0;
  SendToGUI(MCTestData, 3, NumberText("%4.1f", maxC));
  SendToGUI(MCTestData, 4, NumberText("%4.1f", avgC));
  SendToGUI(MCTestData, 5, NumberText("%4.2f", maxAB));
  SendToGUI(MCTestData, 6, NumberText("%4.2f", GrayQuality(maxC, maxAB)));

  // 13. to 15. Gamut quality, primaries and coverage.
  SendToGUI(MCTestData, 7, NumberText("%4.2f", CalcGamutQuality()));
  SendGamut();
}
