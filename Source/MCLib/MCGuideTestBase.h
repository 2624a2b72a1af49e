#ifndef MCLIB_MCGUIDETESTBASE_H
#define MCLIB_MCGUIDETESTBASE_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The validation pages: the base that measures the test colours, the profile
// validation page, the proof validation page and the OEM validation page.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideTestBase : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideTestBase, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCTestPanel;
  static constexpr long kDrawCommand = MCTestColor;
  MCGuideTestBase(MCGuide& guide, long id) : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

class MCGuideTest : public MCGuideTestBase {
  ZT_DECLARE_CAST(MCGuideTest, MCGuideTestBase)

 public:
  MCGuideTest(MCGuide& guide, long id) : MCGuideTestBase(guide, id) {}
};

class MCGuideTestSelvane : public MCGuideTest {
  ZT_DECLARE_CAST(MCGuideTestSelvane, MCGuideTest)

 public:
  MCGuideTestSelvane(MCGuide& guide, long id) : MCGuideTest(guide, id) {}
};

class MCGuideTestHalvik : public MCGuideTestBase {
  ZT_DECLARE_CAST(MCGuideTestHalvik, MCGuideTestBase)

 public:
  MCGuideTestHalvik(MCGuide& guide, long id) : MCGuideTestBase(guide, id) {}
};

#endif
