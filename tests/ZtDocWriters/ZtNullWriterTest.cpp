/*
 * Runs a whole sample report through ZtNullWriter and checks that its text buffer ends up empty
 * while options and styles still work.
 */
#include "ZtDocWriters/ZtNullWriter.h"

#include <gtest/gtest.h>

#include "support/ZtDocWriterTestKit.h"
#include "support/ZtTestKit.h"

namespace ztnullwriter_test {

class ZtNullWriterTest : public zttest::QuietTest {};

TEST_F(ZtNullWriterTest, AWholeReportWritesNothingButKeepsItsOptions) {
  ZtNullWriter w;
  w.Append("left from before");
  zttest::WriteSampleReport(w);
  EXPECT_EQ(zttest::Bytes(w.GetText()), "");  // Begin emptied the buffer
  EXPECT_EQ(zttest::Bytes(w.GetOption("Title", "")), "Report <1> & \"all\"");
  EXPECT_EQ(zttest::Bytes(w.GetOption("TableName", "unset")),
            "unset");  // set between SaveState and RestoreState
  w.TextEx("x", "Style", "Note");
  w.SetStyle("Note");
  // The size is read back after SetStyle, so a style still reaches the options although TextEx
  // wrote nothing.
  EXPECT_EQ(zttest::Bytes(w.GetOption("TextSize", "")), "9");
  EXPECT_EQ(zttest::Bytes(w.GetText()), "");
}

}  // namespace ztnullwriter_test
