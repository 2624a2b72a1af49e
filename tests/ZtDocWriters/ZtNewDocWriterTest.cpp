/*
 * Checks which writer class ZtNewDocWriter creates for a file type, by the class name the new
 * object reports. TypeOf creates, names and releases one writer per call. The text type also
 * depends on a global setting, which ScopedRecorderText holds for the length of a test.
 */
#include "ZtDocWriters/ZtNewDocWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtError.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "support/ZtTestKit.h"

namespace ztnewdocwriter_test {

// The global setting for one test, removed again afterwards.
class ScopedRecorderText {
 public:
  explicit ScopedRecorderText(bool on) { Set(on); }
  ~ScopedRecorderText() { ZtGlobalData::Remove(kZtDocWriterRecorderText); }
  void Set(bool on) { ZtGlobalData::SetBool(kZtDocWriterRecorderText, on); }
};

// The name is copied into a std::string before Delete, because the writer must not be used
// afterwards. A count of 1 shows that the caller holds the one reference and has to release it.
std::string TypeOf(ZtFileType type) {
  ZtDocWriter* w = ZtNewDocWriter(type);
  const std::string name = w->GetTypeName();
  EXPECT_EQ(w->RefCount(), 1);
  w->Delete();
  return name;
}

class ZtNewDocWriterTest : public zttest::QuietTest {};

TEST_F(ZtNewDocWriterTest, EachKnownTypeGetsItsWriter) {
  ScopedRecorderText off(false);
  EXPECT_EQ(TypeOf(kZtFileTypeText), "ZtTextWriter");
  EXPECT_EQ(TypeOf(kZtFileTypePDF), "ZtPDFWriter");
  EXPECT_EQ(TypeOf(kZtFileTypeHTML), "ZtHTMLWriter");
  EXPECT_EQ(TypeOf(kZtFileTypeXML), "ZtXMLWriter");
}

// The setting is read at every call, so switching it takes effect at once.
TEST_F(ZtNewDocWriterTest, TextFollowsTheGlobalSettingBothWays) {
  ZtGlobalData::Remove(kZtDocWriterRecorderText);
  EXPECT_EQ(TypeOf(kZtFileTypeText), "ZtTextWriter");
  ScopedRecorderText setting(true);
  EXPECT_EQ(TypeOf(kZtFileTypeText), "ZtDocWriterRecorder");
  EXPECT_EQ(TypeOf(kZtFileTypeHTML), "ZtHTMLWriter");
  setting.Set(false);
  EXPECT_EQ(TypeOf(kZtFileTypeText), "ZtTextWriter");
}

TEST_F(ZtNewDocWriterTest, OtherTypesRaiseGeneralErr) {
  for (ZtFileType type : {0, 6, 23, 999}) {
    SCOPED_TRACE(type);
    // Equal counts before and after show that the failed call leaves no object alive.
    const int before = ZtObject::gCount.load();
    EXPECT_ZT_ERROR(ZtNewDocWriter(type), ZtErr::GeneralErr);
    EXPECT_EQ(ZtObject::gCount.load(), before);
  }
}

}  // namespace ztnewdocwriter_test
