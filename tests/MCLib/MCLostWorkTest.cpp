// What quitting or activating a profile would lose, as one question: a
// sentence for each kind of work, in order, then the closing question, each
// through the string tables by its key.

#include "MCLib/MCLostWork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MCLib/MCCalibrationRecord.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "support/ZtTestKit.h"

namespace mclostwork_test {

using R = MCCalibrationRecord;
using Occasion = MCLostWork::Occasion;

class MCLostWorkTest : public zttest::QuietTest {
 protected:
  ~MCLostWorkTest() override { ZtLanguage::Delete(); }
};

// Every set of the four kinds of work, on each occasion: their sentences
// in the table's order, one blank apart, and the closing question; nothing
// when nothing would be lost (a profile to save alone loses nothing).
TEST_F(MCLostWorkTest, EveryKindOfWorkLostIsSaidInOrderBeforeTheQuestion) {
  const long kinds[] = {R::kCalibration, R::kFinetuning, R::kWhiteAdjustment, R::kLightBoxLevel};
  for (const Occasion occasion : {MCLostWork::kQuitting, MCLostWork::kActivating, MCLostWork::kCalibrating,
                                  MCLostWork::kLeavingWhiteEdit}) {
    for (long set = 0; set < 16; ++set) {
      long work = R::kProfileToSave;
      for (int k = 0; k < 4; ++k)
        if (set & (1L << k)) work |= kinds[k];
      std::string expected;
      MCLostWork::ForEachSentence(occasion, [&](const MCLostWork::Sentence& sentence) {
        if (set == 0 || (sentence.work != 0 && !(work & sentence.work))) return;
        expected += (expected.empty() ? "" : " ") + std::string(sentence.english);
      });
      if (occasion == MCLostWork::kActivating && !expected.empty())
        expected.replace(expected.find("%1"), 2, "Caf\xc3\xa9.icc");
      EXPECT_EQ(zttest::Bytes(MCLostWork::Question(work, occasion, "Caf\xc3\xa9.icc")), expected)
          << occasion << " " << work;
    }
  }
  // A new calibration over a finetuning asks as quitting asks.
  EXPECT_EQ(
      zttest::Bytes(
          MCLostWork::Question(R::kFinetuning & MCLostWork::kLostAtCalibration, MCLostWork::kCalibrating)),
      "The finetuning is not saved in a profile: a new calibration replaces it (Save Profile keeps it). Do "
      "you really want to start a new calibration?");
  EXPECT_EQ(zttest::Bytes(MCLostWork::Question(R::kCalibration & MCLostWork::kLostAtCalibration,
                                               MCLostWork::kCalibrating)),
            "");
  EXPECT_EQ(zttest::Bytes(MCLostWork::Question(R::kCalibration | R::kLightBoxLevel, MCLostWork::kQuitting)),
            "The calibration profile is not saved! The light-box level is not saved in the profile (Save to "
            "Profile keeps it). Do you really want to quit the program?");
  // Leaving Edit Whitepoint loses its correction alone.
  EXPECT_EQ(zttest::Bytes(MCLostWork::Question(R::kLostAtQuit & MCLostWork::kLostAtLeavingWhiteEdit,
                                               MCLostWork::kLeavingWhiteEdit)),
            "The Edit Whitepoint correction is not taken over: leaving the page takes it back (Calibrate takes "
            "its white as the target). Do you really want to leave Edit Whitepoint?");
  // A running calibration's stop is asked whatever the record holds: the
  // run is what is lost.
  for (const long work : {0L, static_cast<long>(R::kProfileToSave), R::kLostAtQuit})
    EXPECT_EQ(zttest::Bytes(MCLostWork::Question(work, MCLostWork::kStoppingCalibration)),
              "The calibration is still running. Going to another page stops it. Stop the calibration?")
        << work;
}

// Both questions are said in the language in force, each sentence and the
// closing question by its own key.
TEST_F(MCLostWorkTest, TheSentencesAreTranslatedByTheirKeys) {
  ZtLanguage::Delete();
  const std::string table =
      "\"ActivateFinetuningStr\" = \n{\n  eng = \"Feinabstimmung geht verloren.\"\n}\n"
      "\"ActivateAnywayStr\" = \n{\n  eng = \"%1 wirklich aktivieren?\"\n}\n"
      "\"QuitFinetuningStr\" = \n{\n  eng = \"Feinabstimmung nicht gesichert.\"\n}\n";
  ZtLanguage::Instance()->LoadFromStrings(ZtString(), ZtString(table.c_str()), ZtString(), false);
  EXPECT_EQ(zttest::Bytes(MCLostWork::Question(R::kFinetuning, MCLostWork::kActivating, "a.icc")),
            "Feinabstimmung geht verloren. a.icc wirklich aktivieren?");
  EXPECT_EQ(zttest::Bytes(MCLostWork::Question(R::kFinetuning, MCLostWork::kQuitting)),
            "Feinabstimmung nicht gesichert. Do you really want to quit the program?");
}

}  // namespace mclostwork_test
