#ifndef MCLIB_MCCALIBRATIONRECORD_H
#define MCLIB_MCCALIBRATIONRECORD_H

#include <functional>

#include "MCLib/MCTargets.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtMath/ZtMatrix.h"

class ZtDataBase;

// The one record of a guide's display: the calibration targets and the
// corrections in force on the display (the finetuning of the tone curves,
// an Edit Whitepoint adjustment, the light-box level), with what of them the
// display's active profile already holds. The pages show it and hand it what
// the user did; the video-card table in force is the record's base table
// with its finetuning, and what quitting would lose is what differs from the
// active profile.
//
// The base is the table the finetuning is made on: the calibration of this
// run, or the table of the active profile (without the finetuning it was
// saved with). The finetuning moves each channel's tones along that
// channel's own curve: at a point of the tone axis the channel takes the
// curve's value a shift further on, so a gray stays the gray the curves make
// of a lighter or darker input, with the chromaticity they give it. The
// shift is 0 at black and the value of each of the five points at 1/5 …
// 5/5 of the tone axis, in 255ths of the axis, straight between them.
class MCCalibrationRecord {
 public:
  static constexpr int kEditPoints = 5;
  // A finetuning value is a whole number in this range.
  static constexpr double kMaxEdit = 100;
  // What quitting would lose, and whether Save Profile has a profile to
  // save (the data of the guide's MCUnsavedWork message).
  enum Work : long {
    kCalibration = 1,      // a calibration of this run that no profile holds
    kFinetuning = 2,       // a finetuning the active profile does not hold
    kWhiteAdjustment = 4,  // an Edit Whitepoint adjustment not taken as targets
    kLightBoxLevel = 8,    // a light-box level the profile does not hold
    kProfileToSave = 16,   // Save Profile can make or update a profile
  };
  static constexpr long kLostAtQuit = kCalibration | kFinetuning | kWhiteAdjustment | kLightBoxLevel;

  enum class Base { kNone, kCalibration, kProfile };

  MCCalibrationRecord();

  MCTargets& Targets() { return mTargets; }
  const MCTargets& Targets() const { return mTargets; }

  // Called after every change of the corrections or of what is saved.
  void SetListener(std::function<void()> listener) { mListener = std::move(listener); }

  // --- The base -----------------------------------------------------------------------------
  // A calibration's curves. A new calibration replaces what was in force:
  // no finetuning, no adjustment, nothing of it saved. The same calibration
  // again (fresh false) keeps the finetuning.
  void SetCalibrationBase(const ZtColorLinearization& curves, bool fresh);
  // The active profile's table: the base it was finetuned from and the
  // finetuning it holds (zeros for none), both what the profile holds.
  // Without a profile file (the display has none) a finetuning cannot be
  // saved into it.
  void SetProfileBase(const ZtColorLinearization& base, const ZtMatrix& offsets, bool profileFile = true);
  Base GetBaseKind() const { return mBaseKind; }
  const ZtColorLinearization& GetBase() const { return mBase; }
  // The table in force: the base with the finetuning (256 entries per
  // channel). false without a base.
  bool InForce(ZtColorLinearization& curves) const;

  // --- Finetuning ---------------------------------------------------------------------------
  // Every ticked channel takes the value at the point (a whole number of
  // -kMaxEdit to kMaxEdit); false when nothing changed: another value, an
  // unknown point or no ticked channel.
  bool SetPoint(int point, double value);
  void SetChannel(int channel, bool ticked);
  bool IsTicked(int channel) const { return (mChannelMask & (1u << channel)) != 0; }
  void ResetFinetuning();
  // What a point's field shows: the value the ticked channels share, or,
  // where they differ, the one furthest from 0 (the first of equals), so a
  // field never reads 0 while a ticked channel is corrected there; 0 with
  // no channel ticked.
  double ShownPoint(int point) const;
  bool HasFinetuning() const;
  bool HasFinetuning(int channel) const;
  const ZtMatrix& GetOffsets() const { return mOffsets; }
  unsigned GetChannelMask() const { return mChannelMask; }
  // The finetuning added to curves (resampled to 256 values); curves stay
  // as they are without one.
  void Finetune(ZtColorLinearization& curves) const;
  // The tones the finetuning makes one level in the table in force where
  // the base keeps them apart (a shift that carries tones past white or
  // black flattens them): the lowest and highest such tone (0 to 255) over
  // the channels; false when it flattens none.
  bool FlattenedTones(int& first, int& last) const;
  // The finetuning as a change of the curves' input (each channel's input
  // at which the base gives what the finetuned table gives, 0 to 1); false
  // without a finetuning.
  bool TableChange(ZtColorLinearization& change) const;

  // --- Edit Whitepoint adjustment and light box --------------------------------------------
  // Whether an Edit Whitepoint adjustment is on the display: it is a
  // preview, which leaving its page or quitting takes back.
  void SetWhiteAdjustment(bool adjusted);
  bool HasWhiteAdjustment() const { return mWhiteAdjusted; }
  // The light-box level (0 to 1, negative for none) the user set; saved:
  // the display's profile (or, for a profile not the user's, the display's
  // settings) holds it.
  void SetLightBoxLevel(double level, bool saved);
  double GetLightBoxLevel() const { return mLightBoxLevel; }

  // --- Saved ---------------------------------------------------------------------------------
  // A profile that holds what is in force became the active one (its
  // light-box level is the one it was saved with, set apart).
  void Saved();
  // The finetuning into a profile's information record (FinetuneOffsets
  // and the base it was made on, FinetuneBase), nothing without one; the
  // keys of an earlier finetuning go either way.
  void WriteInfo(ZtDataBase& info) const;
  // The finetuning a profile's information record holds: false (offsets
  // and base untouched) when it holds none or one of another shape.
  static bool ReadInfo(const ZtDataBase& info, ZtMatrix& offsets, ZtColorLinearization& base);
  // The bits of Work that hold now.
  long GetWork() const;

 private:
  void Changed();
  // Each channel's input after the shift, for the inputs i / 255.
  void ShiftedInputs(int channel, double (&inputs)[256]) const;

  MCTargets mTargets;
  Base mBaseKind = Base::kNone;
  bool mProfileFile = false;
  ZtColorLinearization mBase;
  ZtMatrix mOffsets;  // 3 channels x 5 points, in 255ths of the tone axis
  unsigned mChannelMask = 7;
  // What the active profile holds of the finetuning.
  ZtMatrix mSavedOffsets;
  bool mCalibrationUnsaved = false;
  bool mWhiteAdjusted = false;
  double mLightBoxLevel = -1;
  double mSavedLightBoxLevel = -1;
  std::function<void()> mListener;
};

#endif
