/*
 * Checks a report that files event texts and event data bases under categories and keeps named
 * values beside them. Each test fills a report through its adding and setting calls, then reads it
 * back by index, by name or straight from the category's data base, so the key layout is pinned as
 * well as the results. Whole reports travel through Merge, Save and Load, where the tests watch
 * what is copied, what is dropped and what is replaced.
 */
#include "ZtTools/ZtReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtData/ZtDataBase.h"
#include "support/ZtTestKit.h"

namespace ztreport_test {

std::string S(const ZtString& text) {
  return zttest::Bytes(text);
}

// A repeat is dropped only within its own category: the second identical warning adds nothing, so
// "Other" gets index 1, while the same text under "Info" still counts.
TEST(ZtReportTest, EventsAreFiledOncePerCategory) {
  ZtReport report;
  report.AddEvent("Warnings", "DeviceN information not found.");
  report.AddEvent("Warnings", "DeviceN information not found.");
  report.AddEvent("Warnings", "Other");
  report.AddEvent("Info", "DeviceN information not found.");
  EXPECT_EQ(report.GetEventCount("Warnings"), 2);
  EXPECT_EQ(report.GetEventCount("Info"), 1);
  EXPECT_EQ(S(report.GetEvent("Warnings", 1)), "Other");
  // An unknown category answers softly with 0, an empty text or null. An index past the end of a
  // category that exists raises IndexError instead.
  EXPECT_EQ(report.GetEventCount("Missing"), 0);
  EXPECT_EQ(S(report.GetEvent("Missing", 0)), "");
  EXPECT_EQ(report.GetEventDB("Missing", 0), nullptr);
  EXPECT_EQ(report.GetCategoryDB("Missing"), nullptr);
  // The event exists, but it was added as text and so has no base to return.
  EXPECT_EQ(report.GetEventDB("Info", 0), nullptr);
  EXPECT_ZT_ERROR(report.GetEvent("Info", 1), ZtErr::IndexError);
  // Its events are keyed "0", "1" in the category's base.
  ZtDataBase* warnings = report.GetCategoryDB("Warnings");
  ASSERT_NE(warnings, nullptr);
  EXPECT_EQ(S(warnings->GetString("1", "")), "Other");
}

// The next key starts at the entry count and skips keys in use.
TEST(ZtReportTest, NextEventKeySkipsLoadedKeys) {
  struct Case {
    std::vector<const char*> loaded;
    const char* next;
  };
  // Three keys "0", "1", "3" make the search start at 3, which is taken, so the event lands on
  // "4". With "5" alone it starts at 1, which is free.
  const Case cases[] = {
      {{"0", "1", "3"}, "4"},
      {{"0", "1", "2"}, "3"},
      {{"5"}, "1"},
      {{"1"}, "2"},
  };
  // A fresh base and report for each case keep one case's keys out of the next count.
  for (const Case& c : cases) {
    ZtDataBase db;
    for (const char* key : c.loaded) db.SetString(ZtString("Cat/") + key, "loaded");
    ZtReport report;
    report.Load(&db);
    report.AddEvent("Cat", "new");
    EXPECT_EQ(S(report.GetCategoryDB("Cat")->GetString(c.next, "")), "new") << c.next;
  }
}

// Base events are not compared with each other: the same base filed twice gives two events, each
// with an empty text.
TEST(ZtReportTest, DataBaseEventsAreCopiesWithEmptyText) {
  ZtReport report;
  ZtDataBase event;
  event.SetString("Name", "Spot 1");
  report.AddEventDB("Spots", event);
  report.AddEventDB("Spots", event);
  // Changed only after filing, so the old name read back below proves that the report holds its
  // own copy.
  event.SetString("Name", "changed");
  EXPECT_EQ(report.GetEventCount("Spots"), 2);
  EXPECT_EQ(S(report.GetEvent("Spots", 0)), "");
  ZtDataBase* copy = report.GetEventDB("Spots", 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(S(copy->GetString("Name", "")), "Spot 1");
  // An empty text matches the events' empty value texts.
  report.AddEvent("Spots", "");
  EXPECT_EQ(report.GetEventCount("Spots"), 2);
}

// A value keeps the index of its first setting: "Version" is 0, "Pages" 1 and "Answer" 2. Setting
// "Version" again replaces its text in place, so the count stays 3.
TEST(ZtReportTest, ValuesKeepTheOrderOfFirstSetting) {
  ZtReport report;
  EXPECT_EQ(report.GetValueCount(), 0);
  EXPECT_ZT_ERROR(report.GetName(0), ZtErr::IndexError);
  EXPECT_ZT_ERROR(report.GetValue(0), ZtErr::IndexError);
  // Asking by name returns the given default for a missing value, where asking by index raises.
  EXPECT_EQ(S(report.GetValue("Pages", "none")), "none");
  report.SetValue("Version", "1.4");
  // Incrementing a missing value counts from zero and leaves "1"; further down, the text "41"
  // becomes "42".
  report.IncrementValue("Pages");
  report.SetValue("Answer", "41");
  report.IncrementValue("Answer");
  report.SetValue("Version", "1.7");
  EXPECT_EQ(report.GetValueCount(), 3);
  EXPECT_EQ(S(report.GetName(0)), "Version");
  EXPECT_EQ(S(report.GetValue(0)), "1.7");
  EXPECT_EQ(S(report.GetValue("Pages", "")), "1");
  EXPECT_EQ(S(report.GetValue(2)), "42");
  EXPECT_TRUE(report.ValueExists("Answer"));
  EXPECT_FALSE(report.ValueExists("Missing"));
  EXPECT_ZT_ERROR(report.GetName(3), ZtErr::IndexError);
  // A name is a key path.
  report.SetValue("Images/Count", "2");
  EXPECT_EQ(S(report.GetValue("Images/Count", "")), "2");
}

TEST(ZtReportTest, MergeTakesValuesAndEventTextsOnce) {
  ZtReport other;
  other.SetValue("Pages", "3");
  other.SetValue("Version", "1.6");
  other.AddEvent("Warnings", "w1");
  other.AddEvent("Fonts", "Helvetica");
  ZtDataBase event;
  event.SetString("Name", "x");
  other.AddEventDB("Spots", event);

  ZtReport report;
  report.SetValue("Version", "1.4");
  report.AddEvent("Warnings", "w0");
  report.Merge(&other);
  // The second merge finds each value and text already there and must leave the counts as they
  // are; a null report merges nothing.
  report.Merge(&other);
  report.Merge(nullptr);
  // "Version" was in both reports and takes the merged text; "Pages" is new, which makes two
  // values.
  EXPECT_EQ(report.GetValueCount(), 2);
  EXPECT_EQ(S(report.GetValue("Version", "")), "1.6");
  EXPECT_EQ(S(report.GetValue("Pages", "")), "3");
  EXPECT_EQ(report.GetEventCount("Warnings"), 2);
  EXPECT_EQ(S(report.GetEvent("Warnings", 1)), "w1");
  EXPECT_EQ(report.GetEventCount("Fonts"), 1);
  // A base event arrives as its empty text, without the base.
  ASSERT_EQ(report.GetEventCount("Spots"), 1);
  EXPECT_EQ(report.GetEventDB("Spots", 0), nullptr);
}

TEST(ZtReportTest, SaveAndLoadRoundTripThroughTheTextForm) {
  ZtReport report;
  report.AddEvent("Warnings", "a \"quoted\" text");
  report.AddEvent("Info", "i");
  ZtDataBase event;
  event.SetString("Name", "Spot");
  report.AddEventDB("Spots", event);
  report.SetValue("Pages", "3");
  report.SetValue("Title", "Report = x");

  ZtDataBase saved;
  // An entry from before the save, to show that Save empties its target first.
  saved.SetString("old", "gone");
  report.Save(&saved);
  report.Save(nullptr);
  EXPECT_FALSE(saved.Exists("old"));
  ZtDataBase read;
  // The quotes and the equals sign in the saved texts must survive being written out and parsed
  // again.
  read.ReadFromString(saved.WriteToString());
  ZtReport loaded;
  loaded.Load(&read);
  EXPECT_EQ(S(read.WriteToString()), S(saved.WriteToString()));
  EXPECT_EQ(S(loaded.GetEvent("Warnings", 0)), "a \"quoted\" text");
  EXPECT_EQ(S(loaded.GetEventDB("Spots", 0)->GetString("Name", "")), "Spot");
  EXPECT_EQ(S(loaded.GetName(1)), "Title");
  EXPECT_EQ(S(loaded.GetValue(1)), "Report = x");
  // The loaded report is a copy: changing it leaves the source alone.
  loaded.SetValue("Pages", "4");
  EXPECT_EQ(S(read.GetString("_Values/Pages", "")), "3");

  // Loading null is no error: it leaves the report empty, dropping what was loaded before.
  loaded.Load(nullptr);
  EXPECT_EQ(loaded.GetValueCount(), 0);
  EXPECT_EQ(loaded.GetEventCount("Info"), 0);
  report.Clear();
  EXPECT_EQ(report.GetCategoryDB("Warnings"), nullptr);
}

}  // namespace ztreport_test
