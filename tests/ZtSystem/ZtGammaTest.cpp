/*
 * Checks the gamma table of 3 x 256 entries of 16 bits: filling it, reading and writing its
 * entries, validating it, and moving it through the big-endian exchange form. Records are built
 * byte by byte here, or taken from the table itself or from ICC profiles, and go in through
 * SetData; whole tables are compared as flat lists of 768 entries, in several tests with lcms2's
 * reading of the same bytes. Two separate judgements are tested: Validate looks at how far the
 * channels span together, CalibrationDefect also at how each channel rises from entry to entry.
 */
#include "ZtSystem/ZtGamma.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace ztgamma_test {

struct GammaDeleter {
  void operator()(ZtGamma* g) const { g->Delete(); }
};
using GammaPtr = std::unique_ptr<ZtGamma, GammaDeleter>;

GammaPtr NewGamma() {
  return GammaPtr(ZtGamma::New());
}

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

// High byte first. The vector must already reach at + 2 bytes, because nothing grows it; bits
// above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& v, size_t at, unsigned value) {
  v[at] = static_cast<uint8_t>(value >> 8);
  v[at + 1] = static_cast<uint8_t>(value);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t value) {
  Put16(v, at, value >> 16);
  Put16(v, at + 2, value & 0xFFFF);
}

// An exchange-form table header followed by room for the entries.
std::vector<uint8_t> TableRecord(unsigned channels, unsigned entries, unsigned size, size_t length) {
  // The length is independent of the counts in the header, so a record can promise more than it
  // carries. Entries begin at byte 10: a whole record of 3 x 256 two-byte entries takes 10 + 1536
  // = 1546 bytes.
  std::vector<uint8_t> v(length, 0);
  Put32(v, 0, 0);
  if (length >= 10) {
    Put16(v, 4, channels);
    Put16(v, 6, entries);
    Put16(v, 8, size);
  }
  return v;
}

// An exchange-form formula: gamma, minimum, maximum per channel (16.16).
std::vector<uint8_t> FormulaRecord(const double (&values)[9]) {
  std::vector<uint8_t> v(40, 0);
  Put32(v, 0, 1);
  // Values are rounded to 1/65536: 2.2 is stored as 144179. The cast through int32_t keeps
  // negative ones in two's complement, so -1 becomes 0xFFFF0000.
  for (int k = 0; k < 9; ++k)
    Put32(v, 4 + 4 * static_cast<size_t>(k),
          static_cast<uint32_t>(static_cast<int32_t>(std::lround(values[k] * 65536.0))));
  return v;
}

// Channel after channel, so entry i of channel c is at c * 256 + i; ExpectClose turns a position
// back into channel and entry by the same rule.
std::vector<unsigned short> Entries(const ZtGamma& g) {
  std::vector<unsigned short> all;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) all.push_back(g.GetValue(c, i));
  }
  return all;
}

class Halve : public ZtTrafo {
 public:
  ZtVector Transform(const ZtVector& v) override { return v / 2.0; }
};

// lcms2's reading of a profile's 'vcgt' tag, evaluated at the 256 inputs
// i x 257 of our table.
std::vector<unsigned short> LcmsCurves(cmsHPROFILE profile) {
  std::vector<unsigned short> all;
  auto** curves = static_cast<cmsToneCurve**>(cmsReadTag(profile, cmsSigVcgtTag));
  // A profile without the tag gives an empty list, which ExpectClose then fails on the size.
  if (!curves) return all;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i)
      all.push_back(cmsEvalToneCurve16(curves[c], static_cast<cmsUInt16Number>(i * 257)));
  }
  return all;
}

// A profile whose 'vcgt' tag is our exchange form behind the type signature
// and reserved bytes, written and read back through memory by lcms2.
std::vector<unsigned short> LcmsReadsOurRecord(const void* data, long length) {
  // An ICC tag opens with a four-byte type signature and four reserved bytes; the exchange form
  // starts right after them.
  std::vector<uint8_t> tag = {'v', 'c', 'g', 't', 0, 0, 0, 0};
  tag.insert(tag.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  EXPECT_TRUE(cmsWriteRawTag(profile, cmsSigVcgtTag, tag.data(), static_cast<cmsUInt32Number>(tag.size())));
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  cmsHPROFILE back = cmsOpenProfileFromMem(bytes.data(), size);
  // The curves belong to the open profile, so they are evaluated before it is closed.
  std::vector<unsigned short> curves = LcmsCurves(back);
  cmsCloseProfile(back);
  return curves;
}

// The first entry off by more than the tolerance ends the comparison, so a shifted table gives one
// message and not 768.
void ExpectClose(const std::vector<unsigned short>& a, const std::vector<unsigned short>& b, int tolerance) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) {
    ASSERT_NEAR(a[k], b[k], tolerance) << "channel " << k / 256 << " entry " << k % 256;
  }
}

class ZtGammaTest : public zttest::QuietTest {};

}  // namespace ztgamma_test

using ztgamma_test::ZtGammaTest;

using ztgamma_test::NewGamma;
using ztgamma_test::RGB;

TEST_F(ZtGammaTest, NewTableIsTheIdentity) {
  auto g = NewGamma();
  EXPECT_TRUE(g->Supported());
  EXPECT_EQ(g->GetMonitorIndex(), 0);
  EXPECT_EQ(g->ValueCount(), 256);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) ASSERT_EQ(g->GetValue(c, i), i * 257);
  }
  g->Validate();
  ZtVector curve;
  g->GetCurve(1, curve);
  ASSERT_EQ(curve.GetDim(), 256);
  EXPECT_DOUBLE_EQ(curve[0], 0.0);
  EXPECT_DOUBLE_EQ(curve[255], 1.0);
}

TEST_F(ZtGammaTest, ValidateNeedsSpansOfAtLeast1000) {
  auto g = NewGamma();
  struct Case {
    int spanR, spanG, spanB;
    bool valid;
  };
  // The spans, last entry less first, are added with their signs: 400 + 300 + 300 and 2000 - 500 -
  // 500 both make the 1000 needed, 299 in blue leaves 999, and 65535 with -65535 cancels to 0.
  const Case cases[] = {{0, 0, 0, false},
                        {400, 300, 300, true},
                        {400, 300, 299, false},
                        {2000, -500, -500, true},
                        {65535, 0, -65535, false}};
  for (const Case& c : cases) {
    const int spans[3] = {c.spanR, c.spanG, c.spanB};
    for (int ch = 0; ch < 3; ++ch) {
      // A falling channel starts at the size of its fall and ends at 0, since entries are
      // unsigned; -500 gives 500 down to 0. The entries between stay at the first value, so the
      // last one alone makes the span.
      const int first = spans[ch] < 0 ? -spans[ch] : 0;
      for (int i = 0; i < 256; ++i) g->SetValue(ch, i, static_cast<unsigned short>(first));
      g->SetValue(ch, 255, static_cast<unsigned short>(first + spans[ch]));
    }
    if (c.valid) {
      g->Validate();
    } else {
      EXPECT_ZT_ERROR(g->Validate(), ZtErr::InvalidGammaTable);
    }
  }
}

TEST_F(ZtGammaTest, EntryAccessOutsideTheTable) {
  auto g = NewGamma();
  EXPECT_EQ(g->GetValue(3, 0), 0);
  EXPECT_EQ(g->GetValue(-1, 0), 0);
  EXPECT_EQ(g->GetValue(0, 256), 0);
  EXPECT_ZT_ERROR(g->SetValue(3, 0, 1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(g->SetValue(0, -1, 1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(g->SetValue(0, 256, 1), ZtErr::IndexError);
}

TEST_F(ZtGammaTest, FillFromTransformAndCurves) {
  auto g = NewGamma();
  ztgamma_test::Halve halve;
  g->Fill(&halve);
  // Half of 65535 is 32767.5, which rounds up.
  EXPECT_EQ(g->GetValue(0, 255), 32768);
  EXPECT_EQ(g->GetValue(2, 0), 0);
  g->Fill(nullptr);
  EXPECT_EQ(ztgamma_test::Entries(*g)[3 * 256 - 1], 65535);
  EXPECT_EQ(g->GetValue(1, 100), 100 * 257);
  // The arguments are minimum, maximum and gamma per channel, the first two on a scale of 0 to
  // 255. Red at entry 51: 51 / 255 = 0.2, squared 0.04, so 250 x 0.04 + 10 x 0.96 = 19.6, which
  // times 257 rounds to 5037.
  g->Fill(RGB(10, 0, 0), RGB(250, 255, 128), RGB(2, 1, 1));
  EXPECT_EQ(g->GetValue(0, 0), 2570);
  EXPECT_EQ(g->GetValue(0, 255), 64250);
  EXPECT_EQ(g->GetValue(0, 51), static_cast<int>(std::lround((250 * 0.04 + 0.96 * 10) * 257)));
  EXPECT_EQ(g->GetValue(2, 255), 128 * 257);
  // A flat result fails validation after changing the table.
  EXPECT_ZT_ERROR(g->Fill(RGB(0, 0, 0), RGB(1, 1, 1), RGB(1, 1, 1)), ZtErr::InvalidGammaTable);
  // Each channel spans 1 x 257, together 771 and under 1000, yet the new entries are in place when
  // the error arrives.
  EXPECT_EQ(g->GetValue(0, 255), 257);
}

TEST_F(ZtGammaTest, ExchangeFormIsBigEndianAndFixedLength) {
  auto g = NewGamma();
  g->SetValue(0, 1, 0x1234);
  long length = 0;
  const auto* data = static_cast<const uint8_t*>(g->GetData(length));
  ASSERT_EQ(length, 1575);
  // Type 0, 3 channels, 256 entries, 2 bytes each, then the first red entry.
  const uint8_t header[12] = {0, 0, 0, 0, 0, 3, 1, 0, 0, 2, 0, 0};
  EXPECT_EQ(std::memcmp(data, header, sizeof header), 0);
  EXPECT_EQ(data[12], 0x12);
  EXPECT_EQ(data[13], 0x34);
  EXPECT_EQ(data[10 + 1534], 0xFF);  // last blue entry
  // The entries end at 10 + 1536 = 1546; the remaining 29 bytes of the fixed length are zero.
  for (long k = 1546; k < length; ++k) ASSERT_EQ(data[k], 0) << k;
}

TEST_F(ZtGammaTest, SetDataOfItsOwnExportLeavesTheTableUnchanged) {
  auto g = NewGamma();
  g->Fill(RGB(0, 5, 10), RGB(255, 200, 250), RGB(2.2, 1.8, 1.0));
  const auto before = ztgamma_test::Entries(*g);
  long length = 0;
  const void* data = g->GetData(length);
  // The data comes from the same object it is fed back to, so SetData must not spoil its input
  // while it writes the table.
  g->SetData(data, length);
  EXPECT_EQ(ztgamma_test::Entries(*g), before);
}

TEST_F(ZtGammaTest, OneByteTablesScaleBy257) {
  auto g = NewGamma();
  auto record = ztgamma_test::TableRecord(3, 256, 1, 778);
  // Each channel falls from 255 to 0, and SetData still reads it: entry 10 is 245, stored as 245 x
  // 257 = 62965.
  for (int k = 0; k < 768; ++k) record[10 + static_cast<size_t>(k)] = static_cast<uint8_t>(255 - k % 256);
  g->SetData(record.data(), 778);
  EXPECT_EQ(g->GetValue(0, 0), 65535);
  EXPECT_EQ(g->GetValue(2, 255), 0);
  EXPECT_EQ(g->GetValue(1, 10), 245 * 257);
}

TEST_F(ZtGammaTest, MalformedRecordsAreRefusedBeforeAnyChange) {
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
  };
  std::vector<uint8_t> unknownType = ztgamma_test::TableRecord(3, 256, 2, 1546);
  // Otherwise a whole record of 1546 bytes, so only the type can be the cause of its refusal.
  ztgamma_test::Put32(unknownType, 0, 2);
  const double identity[9] = {1, 0, 1, 1, 0, 1, 1, 0, 1};
  std::vector<uint8_t> shortFormula = ztgamma_test::FormulaRecord(identity);
  shortFormula.pop_back();
  // Records of 777, 1545 and 39 bytes are one short of 778, 1546 and 40. The one with 4-byte
  // entries has 4000 bytes, above the 3082 it would need, so its entry size alone is the cause.
  const Case cases[] = {
      {"shorter than 12", std::vector<uint8_t>(11, 0)},
      {"1-byte table of 777", ztgamma_test::TableRecord(3, 256, 1, 777)},
      {"2-byte table of 1545", ztgamma_test::TableRecord(3, 256, 2, 1545)},
      {"1024 entries in 12 bytes", ztgamma_test::TableRecord(3, 1024, 2, 12)},
      {"65535 entries", ztgamma_test::TableRecord(3, 65535, 2, 1575)},
      {"one channel", ztgamma_test::TableRecord(1, 256, 2, 1575)},
      {"entry size 4", ztgamma_test::TableRecord(3, 256, 4, 4000)},
      {"unknown type", unknownType},
      {"formula of 39", shortFormula},
  };
  auto g = NewGamma();
  // A curve unlike the identity, so that a refused record that reset the table would be noticed.
  g->Fill(RGB(0, 0, 0), RGB(255, 255, 255), RGB(2.2, 2.2, 2.2));
  const auto before = ztgamma_test::Entries(*g);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_ZT_ERROR(g->SetData(c.record.data(), static_cast<long>(c.record.size())), ZtErr::FormatErr);
    EXPECT_EQ(ztgamma_test::Entries(*g), before);
  }
  EXPECT_ZT_ERROR(g->SetData(nullptr, 1575), ZtErr::ArgErr);
  // SetNativeData is called on ZtMacCMGamma, so the cast also checks which class New() gives here.
  auto* native = dynamic_cast<ZtMacCMGamma*>(g.get());
  ASSERT_NE(native, nullptr);
  EXPECT_ZT_ERROR(native->SetNativeData(nullptr, 1575), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(native->SetNativeData(cases[0].record.data(), 11), ZtErr::FormatErr);
}

TEST_F(ZtGammaTest, FormulaRecordsFillTheTable) {
  auto g = NewGamma();
  const double identity[9] = {1, 0, 1, 1, 0, 1, 1, 0, 1};
  auto record = ztgamma_test::FormulaRecord(identity);
  // Leaves the identity first, so that the ramp found afterwards can only come from the record.
  g->Fill(RGB(0, 0, 0), RGB(255, 255, 255), RGB(2, 2, 2));
  g->SetData(record.data(), 40);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(g->GetValue(1, i), i * 257);
}

TEST_F(ZtGammaTest, LcmsReadsOurExchangeFormAsAVcgtTag) {
  auto g = NewGamma();
  g->Fill(RGB(3, 0, 20), RGB(250, 255, 230), RGB(2.2, 1.8, 0.9));
  long length = 0;
  const void* data = g->GetData(length);
  // No tolerance: lcms2 is asked at i x 257, which falls exactly on entry i of 256, so nothing is
  // interpolated.
  ztgamma_test::ExpectClose(ztgamma_test::LcmsReadsOurRecord(data, length), ztgamma_test::Entries(*g), 0);
}

TEST_F(ZtGammaTest, FormulaRecordsAgreeWithLcms) {
  const double formula[9] = {2.2, 0.0, 1.0, 1.8, 0.05, 0.95, 1.0, 0.1, 0.9};
  const auto record = ztgamma_test::FormulaRecord(formula);
  auto g = NewGamma();
  // Both sides compute the powers themselves here, so results may differ by rounding; 2 of 65535
  // is allowed.
  g->SetData(record.data(), 40);
  ztgamma_test::ExpectClose(ztgamma_test::LcmsReadsOurRecord(record.data(), 40), ztgamma_test::Entries(*g),
                            2);
}

TEST_F(ZtGammaTest, ColordProfilesVcgtGivesLcmsCurves) {
  for (const char* name : {"Bluish.icc", "Gamma5000K.icc"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("/usr/share/color/icc/colord/") + name;
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(profile, nullptr) << "colord-data is needed: " << path;
    const cmsUInt32Number size = cmsReadRawTag(profile, cmsSigVcgtTag, nullptr, 0);
    ASSERT_GT(size, 8u);
    std::vector<uint8_t> tag(size);
    cmsReadRawTag(profile, cmsSigVcgtTag, tag.data(), size);
    auto g = NewGamma();
    // Skips the type signature and reserved bytes, which are not part of the exchange form; the
    // size check above makes sure that something is left.
    g->SetData(tag.data() + 8, static_cast<long>(size) - 8);
    ztgamma_test::ExpectClose(ztgamma_test::LcmsCurves(profile), ztgamma_test::Entries(*g), 0);
    cmsCloseProfile(profile);
  }
}

// A table is a calibration only when every channel rises: never falls
// anywhere, and from its first entry to its last by one 8-bit step (257) or
// more, the three together by 1000 or more. What is wrong is said with the
// channel it is wrong in.
TEST_F(ZtGammaTest, ACalibrationIsATableWhoseEveryChannelRises) {
  using Entry = std::function<unsigned short(int channel, int index)>;
  const auto ramp = [](int i) { return static_cast<unsigned short>(i * 257); };
  struct Case {
    const char* what;
    Entry entry;
    const char* defect;  // empty: a calibration
  };
  // Green from 30000 to 30257 rises by exactly 257 and passes. With 256 in all three channels the
  // sum, 768, is too small as well, but the single channel is named first; 300 each is enough per
  // channel and fails on the 900 together.
  const Case cases[] = {
      {"identity", [&](int, int i) { return ramp(i); }, ""},
      {"bluish, rising to 80 %", [&](int c, int i) { return c == 2 ? ramp(i) : ramp(i * 4 / 5); }, ""},
      {"green rising by 257, the others fully",
       [&](int c, int i) { return c == 1 ? static_cast<unsigned short>(30000 + i * 257 / 255) : ramp(i); },
       ""},
      {"every entry 0", [](int, int) { return static_cast<unsigned short>(0); }, "every entry is 0"},
      {"blue flat at 0", [&](int c, int i) { return c == 2 ? static_cast<unsigned short>(0) : ramp(i); },
       "its blue channel rises by 0 only, from 0 to 0; a calibration's rises by 257 or more"},
      {"green stuck at 65535",
       [&](int c, int i) { return c == 1 ? static_cast<unsigned short>(65535) : ramp(i); },
       "its green channel rises by 0 only, from 65535 to 65535; a calibration's rises by 257 or more"},
      {"three channels rising by 300 each",
       [](int, int i) { return static_cast<unsigned short>(30000 + i * 300 / 255); },
       "its channels rise by 900 together, a calibration's by 1000 or more"},
      {"red rising by 256", [](int, int i) { return static_cast<unsigned short>(30000 + i * 256 / 255); },
       "its red channel rises by 256 only, from 30000 to 30256; a calibration's rises by 257 or more"},
      {"a hump in green",
       [&](int c, int i) { return c == 1 && i > 128 && i < 160 ? ramp(256 - i) : ramp(i); },
       "its green channel falls, from 32896 at entry 128 to 32639 at entry 129"},
      {"red turned over", [&](int c, int i) { return c == 0 ? ramp(255 - i) : ramp(i); },
       "its red channel falls, from 65535 at entry 0 to 65278 at entry 1"},
      {"one step down in blue",
       [&](int c, int i) {
         // Entry 200 would be 51400; less 300 it is 51100, just below the 51143 before it. Taking
         // off up to 257 would make no fall.
         return static_cast<unsigned short>(c == 2 && i == 200 ? ramp(i) - 300 : ramp(i));
       },
       "its blue channel falls, from 51143 at entry 199 to 51100 at entry 200"},
  };
  auto g = NewGamma();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int channel = 0; channel < 3; ++channel) {
      for (int i = 0; i < 256; ++i) g->SetValue(channel, i, c.entry(channel, i));
    }
    EXPECT_EQ(g->CalibrationDefect(), c.defect);
  }
}

// A formula is refused as it is read when it lies outside what a table
// can hold (a gamma of 0 or below, a minimum or maximum outside 0 to 1),
// naming the channel; one that falls or hardly rises is named as a table
// is, and one that rises too little for the card says by how much.
TEST_F(ZtGammaTest, AFormulaIsACalibrationOnlyWhenEveryChannelRisesInRange) {
  struct Case {
    const char* what;
    double formula[9];    // gamma, minimum, maximum per channel
    const char* refused;  // part of the reading's refusal; empty: read
    const char* defect;   // the table's defect once read
  };
  // A case fills at most one of the last two texts. Blue flat at 0.5 is still read, as red and
  // green rise far enough together; with all three flat the sum is 0 and the reading itself
  // refuses.
  const Case cases[] = {
      {"gamma 2.2 and 1.8", {2.2, 0, 1, 1.8, 0.05, 0.95, 1, 0.1, 0.9}, "", ""},
      {"gamma -1 in red",
       {-1, 0, 1, 1, 0, 1, 1, 0, 1},
       "its red channel's formula lies outside the range of a calibration (gamma -1, minimum 0, maximum 1",
       ""},
      {"gamma 0 in blue", {1, 0, 1, 1, 0, 1, 0, 0, 1}, "its blue channel's formula lies outside", ""},
      {"maximum 1.5 in green", {1, 0, 1, 1, 0, 1.5, 1, 0, 1}, "maximum 1.5", ""},
      {"minimum -0.5 in green", {1, 0, 1, 1, -0.5, 1, 1, 0, 1}, "minimum -0.5", ""},
      {"green falling", {1, 0, 1, 1, 1, 0, 1, 0, 1}, "", "its green channel falls, from 65535 at entry 0"},
      {"blue flat", {1, 0, 1, 1, 0, 1, 1, 0.5, 0.5}, "", "its blue channel rises by 0 only"},
      {"all flat", {1, 0.5, 0.5, 1, 0.5, 0.5, 1, 0.5, 0.5}, "its channels rise by 0 together", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto record = ztgamma_test::FormulaRecord(c.formula);
    auto g = NewGamma();
    const ZtError error = zttest::ErrorOf([&] { g->SetData(record.data(), 40); });
    if (*c.refused) {
      EXPECT_EQ(error.GetErr(), ZtErr::InvalidGammaTable);
      EXPECT_NE(std::string(error.GetDetail()).find(c.refused), std::string::npos) << error.GetDetail();
      continue;
    }
    ASSERT_EQ(error.GetErr(), 0u) << error.what();
    const std::string defect = g->CalibrationDefect();
    if (*c.defect) {
      EXPECT_NE(defect.find(c.defect), std::string::npos) << defect;
    } else {
      EXPECT_EQ(defect, "");
    }
  }
}

// The tables of Debian's colord profiles are calibrations.
TEST_F(ZtGammaTest, ColordProfilesTablesAreCalibrations) {
  for (const char* name : {"Bluish.icc", "Gamma5000K.icc", "Gamma5500K.icc", "Gamma6500K.icc"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("/usr/share/color/icc/colord/") + name;
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    if (!profile) ZT_SKIP_WITHOUT_TOOL() << "colord-data is needed: " << path;
    const cmsUInt32Number size = cmsReadRawTag(profile, cmsSigVcgtTag, nullptr, 0);
    ASSERT_GT(size, 8u);
    std::vector<uint8_t> tag(size);
    cmsReadRawTag(profile, cmsSigVcgtTag, tag.data(), size);
    // The tag is copied into our own vector, so the profile can go before the table is read.
    cmsCloseProfile(profile);
    auto g = NewGamma();
    g->SetData(tag.data() + 8, static_cast<long>(size) - 8);
    EXPECT_EQ(g->CalibrationDefect(), "");
  }
}
