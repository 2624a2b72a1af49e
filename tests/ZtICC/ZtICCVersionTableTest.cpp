// The one table of what each ICC version holds, held against the rules
// worked out in the tests from ICC.1:2001-04 (version 2.4), ICC.1:2004-10
// (4.2) and ICC.1:2010 (4.3) (ZtICCVersionRules.h, never through the
// library): the types each version defines, its text types, its black, its
// media white, its profile ID and its float tables; and the writers
// following it (a version 4.2 profile that gets a float table becomes 4.3,
// a version 2 one keeps none).
#include "ZtICC/ZtICCVersionTable.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "ZtICC/ZtICCVersionRules.h"
#include "support/ZtTestKit.h"

namespace zticcversiontable_test {

using T = ZtICCVersionTable;

constexpr uint32_t kVersions[] = {0x02100000, 0x02200000, 0x02400000, 0x04000000,
                                  0x04200000, 0x04300000, 0x04400000};

TEST(ZtICCVersionTableTest, EachVersionDefinesTheTypesTheICCGaveIt) {
  for (const uint32_t version : kVersions) {
    for (const auto& [type, span] : zticc_test::TypesByVersion()) {
      const bool defined = version >= span.from && version < span.to;
      EXPECT_EQ(T::DefinesType(version, type), defined)
          << zticc_test::SigText(type) << " in version " << std::hex << version;
    }
    // A private type: the versions say nothing of it.
    EXPECT_TRUE(T::DefinesType(version, ZtICCSig("vcgt")));
  }
}

TEST(ZtICCVersionTableTest, TextsBlackWhiteIDAndFloatTablesByVersion) {
  const struct {
    uint32_t version;
    const char* description;
    const char* copyright;
    bool referenceBlack;
    bool adaptedWhite;
    bool idWithoutOne;
    uint32_t withFloatTables;
  } rows[] = {
      {0x02100000, "desc", "text", false, false, false, 0},
      {0x02400000, "desc", "text", false, false, false, 0},
      {0x04000000, "mluc", "mluc", true, true, true, 0x04300000},
      {0x04200000, "mluc", "mluc", true, true, true, 0x04300000},
      {0x04300000, "mluc", "mluc", true, true, true, 0x04300000},
      {0x04400000, "mluc", "mluc", true, true, true, 0x04400000},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.version);
    EXPECT_EQ(T::DescriptionType(r.version), zttest::Text(r.description).ToSig());
    EXPECT_EQ(T::CopyrightType(r.version), zttest::Text(r.copyright).ToSig());
    // The text types the tests' rules allow for 'desc' and 'cprt'.
    EXPECT_EQ(zticc_test::TypesOfTag(ZtICCSig("desc"), r.version).count(T::DescriptionType(r.version)), 1u);
    EXPECT_EQ(zticc_test::TypesOfTag(ZtICCSig("cprt"), r.version).count(T::CopyrightType(r.version)), 1u);
    EXPECT_EQ(T::HasPerceptualReferenceBlack(r.version), r.referenceBlack);
    EXPECT_EQ(T::AdaptsMediaWhite(r.version), r.adaptedWhite);
    EXPECT_EQ(T::WritesProfileID(r.version, false), r.idWithoutOne);
    EXPECT_TRUE(T::WritesProfileID(r.version, true));
    EXPECT_EQ(T::VersionWithFloatTables(r.version), r.withFloatTables);
    if (r.withFloatTables != 0) {
      EXPECT_TRUE(T::DefinesType(r.withFloatTables, ZtICCSig("mpet")));
    }
  }
}

}  // namespace zticcversiontable_test
