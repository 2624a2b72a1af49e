/*
 * Checks the EDID readers against three sources: the simulated monitor's built-in block, blocks
 * composed by EDIDBuilder, and the external edid-decode tool reading the same bytes. The readers
 * take a bare pointer, so the tests wrap their bytes in a Block, which supplies all 256 bytes even
 * when the source is shorter. The colour tests go from chromaticities to Yxy vectors whose
 * luminances are scaled to a white of 100.
 */
#include "ZtSystem/ZtEDID.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtEdidDecode.h"
#include "support/ZtTestKit.h"

namespace ztedid_test {

struct Block {
  unsigned char bytes[256] = {};
  Block() = default;
  // Input shorter than 256 bytes leaves the rest zero, and longer input is cut, so the readers can
  // go to byte 255 whatever the vector held.
  explicit Block(const std::vector<uint8_t>& v) {
    std::memcpy(bytes, v.data(), std::min<size_t>(v.size(), 256));
  }
};

Block SimulatorEDID() {
  const ZtString hex(kZtSimulatorEDID);
  // Str2Bin writes to a bare pointer, so the buffer gets its size from BinSize() first.
  std::vector<uint8_t> v(static_cast<size_t>(hex.BinSize()));
  hex.Str2Bin(v.data(), nullptr);
  return Block(v);
}

// The PnP letters of a vendor id in our byte order.
std::string VendorLetters(long id) {
  // The id holds the two EDID bytes swapped. 0xA338 becomes 0x38A3, whose 5-bit groups are 14, 5
  // and 3; with 1 standing for A they spell NEC.
  const int code = static_cast<int>(((id & 0xFF) << 8) | ((id >> 8) & 0xFF));
  std::string s;
  for (int shift : {10, 5, 0}) s += static_cast<char>('A' - 1 + ((code >> shift) & 31));
  return s;
}

}  // namespace ztedid_test

TEST(ZtEDIDTest, SimulatorEDIDGivesVendorProductNameAndSerial) {
  const ztedid_test::Block e = ztedid_test::SimulatorEDID();
  EXPECT_TRUE(ZtIsValidEDID(e.bytes));
  EXPECT_EQ(ZtGetEDIDVendorID(e.bytes), 0xA338);
  EXPECT_EQ(ZtGetEDIDProductID(e.bytes), 0x662C);
  EXPECT_EQ(ZtGetEDIDVendorProduct(e.bytes), 0xA338662Cu);
  EXPECT_EQ(ZtGetEDIDInputSource(e.bytes), 1);
  EXPECT_STREQ(ZtGetEDIDName(e.bytes).c_str(), "LCD2180UX");
  EXPECT_STREQ(ZtGetEDIDSerial(e.bytes).c_str(), "44100983YB");
  EXPECT_EQ(ztedid_test::VendorLetters(ZtGetEDIDVendorID(e.bytes)), "NEC");
}

TEST(ZtEDIDTest, HeaderDecidesValidity) {
  ztedid_test::Block zero;
  EXPECT_FALSE(ZtIsValidEDID(zero.bytes));
  ztedid_test::Block e = ztedid_test::SimulatorEDID();
  // Byte 7 closes the fixed eight-byte header and is 0 in a valid block; one wrong byte there is
  // enough for a refusal.
  e.bytes[7] = 0x01;
  EXPECT_FALSE(ZtIsValidEDID(e.bytes));
}

TEST(ZtEDIDTest, CompareCopyAndInitCoverAll256Bytes) {
  ztedid_test::Block a = ztedid_test::SimulatorEDID();
  ztedid_test::Block b;
  ZtCopyEDID(b.bytes, a.bytes);
  EXPECT_TRUE(ZtCompareEDID(a.bytes, b.bytes));
  // The last byte lies in the second 128-byte half, which a comparison of the base block alone
  // would miss.
  b.bytes[255] = 1;
  EXPECT_FALSE(ZtCompareEDID(a.bytes, b.bytes));
  ZtInitEDID(b.bytes);
  EXPECT_TRUE(ZtCompareEDID(b.bytes, ztedid_test::Block().bytes));
}

TEST(ZtEDIDTest, DescriptorTextRules) {
  zttest::EDIDBuilder builder;
  // 13 characters without a line feed; trailing blanks before a line feed stay.
  builder.tags = {0xFE, 0xFC, 0x10, 0x10};
  builder.texts = {"note  ", "ABCDEFGHIJKLM", "", ""};
  ztedid_test::Block e(builder.Build());
  EXPECT_STREQ(ZtGetEDIDName(e.bytes).c_str(), "ABCDEFGHIJKLM");
  EXPECT_STREQ(ZtGetEDIDString(0xFE, e.bytes).c_str(), "note  ");
  // No serial descriptor: empty.
  EXPECT_STREQ(ZtGetEDIDSerial(e.bytes).c_str(), "");

  // No name descriptor: the fourth descriptor's text is taken anyway.
  builder.tags = {0xFF, 0x10, 0x10, 0xFE};
  builder.texts = {"S1", "", "", "fourth"};
  ztedid_test::Block f(builder.Build());
  EXPECT_STREQ(ZtGetEDIDName(f.bytes).c_str(), "fourth");

  // Characters above 0x7F come back as their 7-bit replacements.
  builder.tags = {0xFC, 0x10, 0x10, 0x10};
  builder.texts = {"Caf\xE9 \xC4", "", "", ""};
  ztedid_test::Block g(builder.Build());
  EXPECT_STREQ(ZtGetEDIDName(g.bytes).c_str(), "Cafe A");
}

TEST(ZtEDIDTest, SRGBPrimariesMakeD65WithY100) {
  ZtVector red, green, blue;
  ZtEDIDxyRGBToYxy(red, green, blue, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290);
  EXPECT_NEAR(red[0], 21.264, 0.001);
  EXPECT_NEAR(green[0], 71.517, 0.001);
  EXPECT_NEAR(blue[0], 7.219, 0.001);
  EXPECT_DOUBLE_EQ(red[0] + green[0] + blue[0], 100.0);
  EXPECT_EQ(red.GetDim(), 3);
  EXPECT_EQ(red.GetType(), ZtSpace::Yxy);
  EXPECT_DOUBLE_EQ(green[1], 0.30);
  EXPECT_DOUBLE_EQ(green[2], 0.60);
}

TEST(ZtEDIDTest, PrimariesOnOneLineGiveZeroLuminance) {
  ZtVector red, green, blue;
  // The points (0.1, 0.1), (0.2, 0.2) and (0.3, 0.3) span no triangle, so no mix of them gives the
  // white; the luminances must come out as 0 and not as the NaN of a division by zero.
  ZtEDIDxyRGBToYxy(red, green, blue, 0.1, 0.1, 0.2, 0.2, 0.3, 0.3, 0.3127, 0.3290);
  for (const ZtVector* v : {&red, &green, &blue}) {
    EXPECT_FALSE(std::isnan((*v)[0]));
    EXPECT_EQ((*v)[0], 0.0);
  }
}

TEST(ZtEDIDTest, ColorantsUseTenBitCoordinates) {
  zttest::EDIDBuilder builder;
  // The order is red, green, blue, white, x before y. Each count is divided by 1024, not 1023, so
  // the highest, 1023, gives 0.99902 and not 1.
  builder.chroma = {1023, 338, 307, 614, 154, 61, 320, 337};
  ztedid_test::Block e(builder.Build());
  ZtVector red, green, blue, white, black;
  ZtGetEDIDColorants(e.bytes, red, green, blue, white, black);
  EXPECT_DOUBLE_EQ(red[1], 1023.0 / 1024.0);
  EXPECT_DOUBLE_EQ(white[0], 100.0);
  EXPECT_DOUBLE_EQ(white[1], 320.0 / 1024.0);
  EXPECT_DOUBLE_EQ(black[0], 0.0);
  EXPECT_DOUBLE_EQ(black[2], 337.0 / 1024.0);
  EXPECT_NEAR(red[0] + green[0] + blue[0], 100.0, 1e-9);
}

TEST(ZtEDIDTest, EdidDecodeAgreesOnBuiltInAndGeneratedBlocks) {
  ASSERT_TRUE(zttest::HaveTool("edid-decode"));
  zttest::TempFolder folder;
  std::vector<ztedid_test::Block> blocks = {ztedid_test::SimulatorEDID()};
  zttest::EDIDBuilder builder;
  blocks.emplace_back(builder.Build());
  builder.vendor = "QRS";
  builder.product = 0xBEEF;
  builder.texts = {"Wide Gamut 27", "X9Y8Z7", "", ""};
  builder.chroma = {701, 300, 174, 726, 155, 50, 321, 337};
  blocks.emplace_back(builder.Build());
  // Vendor and product stay QRS and 0xBEEF from the block before, since only the fields set here
  // change. Coordinates such as 1021 and 3 need the low two bits, which EDID stores apart from the
  // upper eight.
  builder.tags = {0xFF, 0x10, 0xFC, 0x10};
  builder.texts = {"1234567890123", "", "Office", ""};
  builder.chroma = {1023, 1, 2, 1021, 0, 3, 513, 511};
  blocks.emplace_back(builder.Build());

  for (const ztedid_test::Block& b : blocks) {
    const zttest::EdidDecoded d = zttest::EdidDecode(folder, b.bytes);
    EXPECT_EQ(d.manufacturer, ztedid_test::VendorLetters(ZtGetEDIDVendorID(b.bytes)));
    EXPECT_EQ(d.model, ZtGetEDIDProductID(b.bytes));
    EXPECT_EQ(d.name, ZtGetEDIDName(b.bytes).c_str());
    EXPECT_EQ(d.serial, ZtGetEDIDSerial(b.bytes).c_str());
    ZtVector red, green, blue, white, black;
    ZtGetEDIDColorants(b.bytes, red, green, blue, white, black);
    const double ours[8] = {red[1], red[2], green[1], green[2], blue[1], blue[2], white[1], white[2]};
    // The loop below reads eight values, so a short answer has to stop the test here.
    ASSERT_EQ(d.chroma.size(), 8u);
    // edid-decode prints four decimals, cut rather than rounded.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(d.chroma[static_cast<size_t>(i)], ours[i], 0.0001) << i;
  }
}
