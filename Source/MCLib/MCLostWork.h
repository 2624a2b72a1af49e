#ifndef MCLIB_MCLOSTWORK_H
#define MCLIB_MCLOSTWORK_H

#include <string>

#include "MCLib/MCCalibrationRecord.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtCore/ZtString.h"

// What the record's unsaved work (MCCalibrationRecord::GetWork) would lose,
// in the words of the question asked before it is lost: on quitting the
// program (the GUI program's question), on activating another profile
// (Select Profile's), on starting a new calibration over a finetuning
// (the calibration page's; the new calibration takes an Edit Whitepoint
// correction as its target and leaves the light box alone) and on leaving
// Edit Whitepoint with its correction not taken over; and the question
// before a page change stops a running calibration, whose run is what
// would be lost whatever the record holds (the GUI program's). One sentence
// for each kind of work and occasion, each with its string-table key, and
// the question that ends them; the library and the GUI program (which does
// not link the library) take them from here, so the header holds it all.
class MCLostWork {
 public:
  enum Occasion { kQuitting, kActivating, kCalibrating, kLeavingWhiteEdit, kStoppingCalibration };

  struct Sentence {
    long work;  // the MCCalibrationRecord::Work bit, 0 for the closing question
    const char* key;
    const char* english;
  };

  // In the order the question says them; the last is the closing question.
  static constexpr Sentence kQuittingSentences[] = {
      {MCCalibrationRecord::kCalibration, "QuitCalibrationNotSavedStr",
       "The calibration profile is not saved!"},
      {MCCalibrationRecord::kFinetuning, "QuitFinetuningStr",
       "The finetuning is not saved in a profile: quitting loads the display's profile again "
       "(Save Profile keeps it)."},
      {MCCalibrationRecord::kWhiteAdjustment, "QuitWhiteAdjustmentStr",
       "The Edit Whitepoint correction is not taken over: quitting takes it back "
       "(Calibrate takes its white as the target)."},
      {MCCalibrationRecord::kLightBoxLevel, "QuitLightBoxStr",
       "The light-box level is not saved in the profile (Save to Profile keeps it)."},
      {0, "QuitAnywayStr", "Do you really want to quit the program?"},
  };
  static constexpr Sentence kActivatingSentences[] = {
      {MCCalibrationRecord::kCalibration, "ActivateCalibrationNotSavedStr",
       "The calibration is not saved in a profile: activating a profile replaces it (Save Profile keeps "
       "it)."},
      {MCCalibrationRecord::kFinetuning, "ActivateFinetuningStr",
       "The finetuning is not saved in a profile: activating a profile replaces it (Save Profile keeps it)."},
      {MCCalibrationRecord::kWhiteAdjustment, "ActivateWhiteAdjustmentStr",
       "The Edit Whitepoint correction is not taken over: activating a profile takes it back."},
      {MCCalibrationRecord::kLightBoxLevel, "ActivateLightBoxStr",
       "The light-box level is not saved in a profile: this profile sets the light box to the level it holds "
       "(Save to Profile keeps yours)."},
      {0, "ActivateAnywayStr", "Do you really want to activate %1?"},
  };

  static constexpr Sentence kCalibratingSentences[] = {
      {MCCalibrationRecord::kFinetuning, "CalibrateFinetuningStr",
       "The finetuning is not saved in a profile: a new calibration replaces it (Save Profile keeps it)."},
      {0, "CalibrateAnywayStr", "Do you really want to start a new calibration?"},
  };
  // What a new calibration would lose of the work.
  static constexpr long kLostAtCalibration = MCCalibrationRecord::kFinetuning;

  static constexpr Sentence kLeavingWhiteEditSentences[] = {
      {MCCalibrationRecord::kWhiteAdjustment, "LeaveWhiteAdjustmentStr",
       "The Edit Whitepoint correction is not taken over: leaving the page takes it back (Calibrate takes its "
       "white as the target)."},
      {0, "LeaveWhiteEditAnywayStr", "Do you really want to leave Edit Whitepoint?"},
  };
  // What leaving Edit Whitepoint would lose of the work.
  static constexpr long kLostAtLeavingWhiteEdit = MCCalibrationRecord::kWhiteAdjustment;

  static constexpr Sentence kStoppingCalibrationSentences[] = {
      {0, "LeaveRunningCalibrationStr",
       "The calibration is still running. Going to another page stops it. Stop the calibration?"},
  };

  // The sentences of the occasion, the closing question last.
  template <class Visit>
  static void ForEachSentence(Occasion occasion, Visit visit) {
    if (occasion == kQuitting) {
      for (const Sentence& sentence : kQuittingSentences) visit(sentence);
    } else if (occasion == kActivating) {
      for (const Sentence& sentence : kActivatingSentences) visit(sentence);
    } else if (occasion == kCalibrating) {
      for (const Sentence& sentence : kCalibratingSentences) visit(sentence);
    } else if (occasion == kLeavingWhiteEdit) {
      for (const Sentence& sentence : kLeavingWhiteEditSentences) visit(sentence);
    } else {
      for (const Sentence& sentence : kStoppingCalibrationSentences) visit(sentence);
    }
  }

  // The question: a sentence for each kind of work the bits hold, then the
  // closing question (its "%1" the name of what is activated), each in the
  // language in force; empty when nothing would be lost (a running
  // calibration's stop is asked whatever the work).
  static ZtString Question(long work, Occasion occasion, const ZtString& name = ZtString()) {
    if (occasion != kStoppingCalibration && (work & MCCalibrationRecord::kLostAtQuit) == 0) return ZtString();
    std::string question;
    ForEachSentence(occasion, [&](const Sentence& sentence) {
      if (sentence.work != 0 && !(work & sentence.work)) return;
      const ZtString text = ZtLanguage::Text(sentence.key, sentence.english).replace("%1", name);
      if (!question.empty()) question += " ";
      question.append(text.c_str(), static_cast<size_t>(text.length()));
    });
    return ZtString(question.c_str());
  }
};

#endif
