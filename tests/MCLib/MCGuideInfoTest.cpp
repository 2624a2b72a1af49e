// The display information page: display, EDID, profile and text tags, the
// synthesized information line, the NEC details, and tag editing checked
// with lcms2 (every other tag byte for byte).

#include "MCLib/MCGuideInfo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "MCProfilePagesRig.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtRect.h"
#include "support/ZtEDIDBuilder.h"

namespace mcguideinfo_test {

using mcprofilepages_test::kAdobeRGB;
using Message = zttest::DeviceHost::Message;

// Both signatures are kept as long because they are compared with a message's data and sent as it.
constexpr long kInfo = static_cast<long>(ZtICCSig("Info"));
constexpr long kCopyright = static_cast<long>(ZtICCSig("cprt"));

// Every tag of a profile file as lcms2 reads it raw, by signature.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> RawTags(const std::string& path) {
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> tags;
  // A file lcms2 cannot open gives an empty list, so a caller that needs tags has to look for
  // them.
  cmsHPROFILE h = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!h) return tags;
  for (cmsInt32Number i = 0; i < cmsGetTagCount(h); ++i) {
    const cmsTagSignature sig = cmsGetTagSignature(h, static_cast<cmsUInt32Number>(i));
    // With a null buffer lcms2 returns only the tag's size; the second call then fills a buffer of
    // exactly that length.
    const cmsUInt32Number size = cmsReadRawTag(h, sig, nullptr, 0);
    std::vector<uint8_t> bytes(size);
    cmsReadRawTag(h, sig, bytes.data(), size);
    tags.emplace_back(static_cast<uint32_t>(sig), bytes);
  }
  cmsCloseProfile(h);
  // Sorted by signature, two lists compare equal whatever the order of the tags in the files.
  std::sort(tags.begin(), tags.end());
  return tags;
}

class MCGuideInfoTest : public mcprofilepages_test::ProfilePagesRig {
 protected:
  // The display's profile is set before the page is made. The fixture keeps only a plain pointer
  // to the page and does not delete it.
  MCGuideInfoTest() {
    UseDisplayProfile(kAdobeRGB);
    page = &Add(new MCGuideInfo(*guide, guide->GetRefID()));
  }

  // The display's profile as version 2 (its 'cprt' a 'text' tag) with an
  // information record.
  void UseVersion2WithInfo() {
    // The converted profile is written back over the file it was read from, so a test must take
    // its bytes or tags for comparison after this call, not before.
    ZtICCProfileMntr profile;
    const ZtFileSpec file(zttest::Text(DisplayProfile()));
    profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
    profile.SetFormat(ZtICCProfileBasic::kFormatVersion2);
    ZtDataBase info;
    info.SetInt("Luminance", 160);
    ZtSetProfileInfoDB(profile, info, false);
    profile.WriteFile(file, ZtICCProfileBasic::kFormatVersion2, 0, true);
  }

  // The text tags sent since the last ClearSent, in sending order: data holds the tag's signature
  // and text its contents.
  std::vector<Message> Tags() const { return SentOf(MCInfoProfileTag); }

  MCGuideInfo* page = nullptr;
};

TEST_F(MCGuideInfoTest, ActivationShowsDisplayEDIDProfileAndTextTagsInOrder) {
  UseVersion2WithInfo();
  // Drops whatever was sent earlier, so the exact counts below belong to Activate alone.
  mHost.ClearSent();
  page->Activate();
  EXPECT_EQ(SentOf(MCInfoPanel).size(), 1u);
  const std::vector<Message> name = SentOf(MCInfoMonitorName);
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(name[0].data, 0);
  EXPECT_EQ(name[0].text, "Left Test");
  ZtRect rect;
  // The expected rectangle is asked of the monitor manager, so the test holds for whatever layout
  // the rig sets up.
  ZtMonitorMgr::Instance()->GetRect(0, rect);
  ASSERT_EQ(SentOf(MCInfoMonitorRect).size(), 1u);
  EXPECT_EQ(SentOf(MCInfoMonitorRect)[0].text,
            std::to_string(rect.Left()) + " " + std::to_string(rect.Top()) + " " +
                std::to_string(rect.Right()) + " " + std::to_string(rect.Bottom()));
  const std::vector<Message> edid = SentOf(MCInfoMonitorDetails);
  // The data tells the details apart: 1 comes with the name and 3 with the serial number.
  ASSERT_EQ(edid.size(), 2u);
  EXPECT_EQ(edid[0].data, 1);
  EXPECT_EQ(edid[0].text, "Left Test");
  EXPECT_EQ(edid[1].data, 3);
  EXPECT_EQ(edid[1].text, "L-0001");
  const std::vector<std::string> profile = TextsOf(MCInfoMonitorProfile);
  EXPECT_EQ(profile, (std::vector<std::string>{"display.icc", DisplayProfile(), ""}));
  ASSERT_EQ(SentOf(MCInfoProfileCreator).size(), 1u);
  ASSERT_EQ(SentOf(MCInfoProfileDate).size(), 1u);

  const std::vector<Message> tags = Tags();
  // The exact count also shows that tags such as the colorants and curves are not sent as text.
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0].data, kCopyright);
  EXPECT_FALSE(tags[0].text.empty());
  EXPECT_EQ(tags[1].data, kInfo);
  EXPECT_NE(tags[1].text.find("Luminance = 160"), std::string::npos) << tags[1].text;

  // Not a NEC mode: the 3D-LUT menu stays off.
  const std::vector<Message> enable = SentOf(ZtEnableControl);
  ASSERT_EQ(enable.size(), 1u);
  EXPECT_EQ(enable[0].data, MC3DLUTActivate);
  EXPECT_EQ(enable[0].text, "0");
  EXPECT_TRUE(SentOf(MCInfoMonitorNECDetails).empty());
}

TEST_F(MCGuideInfoTest, ClientGuidesGetATargetsLineForAProfileWithoutInformation) {
  struct Case {
    int guideType;
    bool synthesized;
  };
  // The profile here is still the one from the constructor. The MCGuideOrvane case, with no tags
  // at all, shows that it has no text tag of its own to send, so the single tag in the other two
  // cases is the synthesized one.
  for (const Case& c : {Case{MCGuideHvBasic, true}, Case{MCGuideHvInfo, true}, Case{MCGuideOrvane, false}}) {
    guide->SetGuideType(c.guideType);
    mHost.ClearSent();
    page->UpdateUI();
    const std::vector<Message> tags = Tags();
    ASSERT_EQ(tags.size(), c.synthesized ? 1u : 0u) << c.guideType;
    if (!c.synthesized) continue;
    EXPECT_EQ(tags[0].data, kInfo);
    const std::string& text = tags[0].text;
    // Searching backwards from position 0 can match only at the start, so the white point must
    // come first.
    EXPECT_EQ(text.rfind("Whitepoint = \"", 0), 0u) << text;
    // The newline ties the key to the start of a line. Only the first digits are compared, so 2.19
    // followed by further decimals passes as well.
    EXPECT_NE(text.find("\nGamma = 2.19"), std::string::npos) << text;
    EXPECT_NE(text.find("\nChromaticAdaptation = "), std::string::npos) << text;
  }

  // With an information tag nothing is made up.
  UseVersion2WithInfo();
  guide->SetGuideType(MCGuideHvBasic);
  mHost.ClearSent();
  page->UpdateUI();
  ASSERT_EQ(Tags().size(), 2u);
  EXPECT_NE(Tags()[1].text.find("Luminance = 160"), std::string::npos);
}

// One controller setup and what the page must show for it. The details are in the order of their
// data, 0 to 3, and the third joins the first two: "7" and "PA301W" give "7 PA301W".
struct NECCase {
  const char* what;
  const char* name;
  const char* serial;
  const char* failure;  // a call that fails, or null
  std::vector<std::string> details;
  const char* enabled;
};

TEST_F(MCGuideInfoTest, NECDetailsComeFromTheControllersEDIDAndControl) {
  guide->SetMode(3);
  // The control answers 7, which marks the source of the first detail: 7 means the control was
  // read, 9 that it was not.
  ConfigureNEC("Control 2 18", "7");
  ConfigureNEC("Supports3DLUT", "1");
  // The two EA244 cases differ only in the serial's last letter: 1234567B gives 7 and 1234567A
  // gives 9.
  const std::vector<NECCase> cases = {
      {"PA301W reads the control",
       "PA301W",
       "1234567A",
       nullptr,
       {"7", "PA301W", "7 PA301W", "1234567A"},
       "1"},
      {"a serial ending in B reads it",
       "EA244",
       "1234567B",
       nullptr,
       {"7", "EA244", "7 EA244", "1234567B"},
       "1"},
      {"others are 9", "EA244", "1234567A", nullptr, {"9", "EA244", "9 EA244", "1234567A"}, "1"},
      {"a failing control keeps what was read",
       "PA301W",
       "1",
       "GetControl",
       {"0", "PA301W", "0 PA301W", "1"},
       "0"},
      {"an unread EDID leaves Unknown", "", "", "ReadEDID", {"0", "Unknown", "0 Unknown", "Unknown"}, "0"},
  };
  for (const NECCase& c : cases) {
    SCOPED_TRACE(c.what);
    zttest::EDIDBuilder edid;
    edid.texts = {c.name, c.serial, "", ""};
    ConfigureNEC("EDID", edid.BuildHex());
    // The cases share one rig, so both failures are reset before a case sets its own.
    ConfigureNEC("Fail GetControl", "");
    ConfigureNEC("Fail ReadEDID", "");
    if (c.failure) ConfigureNEC(std::string("Fail ") + c.failure, "5");
    mHost.ClearSent();
    // The count taken here proves that this update made calls, so the final "Close" is its own and
    // not left from the case before. It is expected after a failure too.
    const size_t before = NECCalls().size();
    page->UpdateUI();
    EXPECT_EQ(TextsOf(MCInfoMonitorNECDetails), c.details);
    std::vector<long> data;
    for (const Message& m : SentOf(MCInfoMonitorNECDetails)) data.push_back(m.data);
    // All four details arrive in order even when a call fails.
    EXPECT_EQ(data, (std::vector<long>{0, 1, 2, 3}));
    ASSERT_EQ(SentOf(ZtEnableControl).size(), 1u);
    EXPECT_EQ(SentOf(ZtEnableControl)[0].text, c.enabled);
    ASSERT_GT(NECCalls().size(), before);
    EXPECT_EQ(NECCalls().back(), "Close");
  }
}

TEST_F(MCGuideInfoTest, ANECModeWithoutAControllerThatOpensShowsNoDetails) {
  guide->SetMode(6);
  ConfigureNEC("Open", "1");
  // The 3D LUT is reported as supported, so the "0" below comes from the controller that did not
  // open.
  ConfigureNEC("Supports3DLUT", "1");
  page->UpdateUI();
  EXPECT_TRUE(SentOf(MCInfoMonitorNECDetails).empty());
  ASSERT_EQ(SentOf(ZtEnableControl).size(), 1u);
  EXPECT_EQ(SentOf(ZtEnableControl)[0].text, "0");
}

TEST_F(MCGuideInfoTest, AnUnreadableProfileEndsOnlyTheProfileStep) {
  zttest::WriteFile(DisplayProfile(), "not a profile");
  page->UpdateUI();
  // The name and the control message are still sent while the profile texts are missing, so the
  // update goes on past the failed step.
  EXPECT_EQ(SentOf(MCInfoMonitorName).size(), 1u);
  EXPECT_TRUE(SentOf(MCInfoMonitorProfile).empty());
  EXPECT_EQ(SentOf(ZtEnableControl).size(), 1u);
}

TEST_F(MCGuideInfoTest, TagEditingChangesOnlyTheTextTagAndKeepsEveryOtherByte) {
  UseVersion2WithInfo();
  const auto before = RawTags(DisplayProfile());
  const long note = static_cast<long>(ZtICCSig("note"));

  // Add, change, then delete a text tag of its own.
  Send(MCInfoProfileTag, note, "first");
  Send(MCInfoProfileTag, note, "second");
  {
    auto after = RawTags(DisplayProfile());
    const auto found = std::find_if(after.begin(), after.end(),
                                    [&](const auto& t) { return t.first == static_cast<uint32_t>(note); });
    ASSERT_NE(found, after.end());
    // An ICC text tag starts with eight bytes, its type signature and four reserved ones, before
    // the characters. They end in a zero byte, so only the first six are compared.
    const std::string text(found->second.begin() + 8, found->second.end());
    EXPECT_EQ(text.substr(0, 6), std::string("second"));
    // With one "note" entry taken out the lists must match, which also shows that the second
    // message replaced the first text and did not add another tag.
    after.erase(found);
    EXPECT_EQ(after, before);
  }
  // An empty text deletes the tag.
  Send(MCInfoProfileTag, note, "");
  EXPECT_EQ(RawTags(DisplayProfile()), before);

  // The information text changes in place.
  Send(MCInfoProfileTag, kInfo, "Luminance = 90\n");
  ZtICCProfileMntr read;
  read.ReadFile(ZtFileSpec(zttest::Text(DisplayProfile())), ZtICCProfileBasic::kReadAll);
  // 90 in place of 160 shows the new text was stored; the default 0 would mean the key is missing.
  // The unchanged tag count below rules out a second information tag.
  EXPECT_EQ(ZtGetProfileInfoDB(read, nullptr).GetInt("Luminance", 0), 90);
  EXPECT_EQ(RawTags(DisplayProfile()).size(), before.size());

  // A 'text' copyright may go.
  Send(MCInfoProfileTag, kCopyright, "");
  EXPECT_EQ(RawTags(DisplayProfile()).size(), before.size() - 1);
}

TEST_F(MCGuideInfoTest, TagsThatAreNotTextAreRefusedAndTheFileStays) {
  UseVersion2WithInfo();
  const std::string bytes = zttest::ReadFile(DisplayProfile());
  for (const char* tag : {"rXYZ", "desc", "rTRC", "wtpt"}) {
    // Builds a zero-terminated array of five characters, the same shape as the literals given to
    // ZtICCSig above.
    const char sig[5] = {tag[0], tag[1], tag[2], tag[3], 0};
    const long signature = static_cast<long>(ZtICCSig(sig));
    // Replacing and deleting must both be refused.
    for (const char* text : {"replaced", ""}) {
      EXPECT_ZT_ERROR(page->DoMessage(ZtMessage(MCInfoProfileTag, guide->GetRefID(), signature, text, 0)),
                      ZtErr::ArgErr);
      // The whole file is compared here, header included, not just its tags.
      EXPECT_EQ(zttest::ReadFile(DisplayProfile()), bytes) << tag << " " << text;
    }
  }
}

TEST_F(MCGuideInfoTest, TagEditingOfAnUnreadableProfileGivesItsReadError) {
  zttest::WriteFile(DisplayProfile(), "not a profile");
  // The information tag may be edited in a readable profile, so this error comes from reading the
  // file and not from the choice of tag.
  EXPECT_ZT_ERROR(page->DoMessage(ZtMessage(MCInfoProfileTag, guide->GetRefID(), kInfo, "x", 0)),
                  ZtErr::FormatErr);
  EXPECT_EQ(zttest::ReadFile(DisplayProfile()), "not a profile");
}

}  // namespace mcguideinfo_test
