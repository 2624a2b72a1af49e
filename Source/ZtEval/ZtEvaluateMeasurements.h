#ifndef ZTEVAL_ZTEVALUATEMEASUREMENTS_H
#define ZTEVAL_ZTEVALUATEMEASUREMENTS_H

// The evaluation of colour patches the way a proof or media-wedge check does
// it: every patch has device values (CMYK or another device space), a
// reference colour and a measured colour. From their differences come
// thirteen result rows (paper, average, maximum, primaries, secondaries,
// tertiaries, composite gray, scores), judged against the tolerance set of a
// mode, and a flags word per patch. The reference and measured colours enter
// only through differences that do not depend on their order.

#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtEvaluateMeasurements {
 public:
  static constexpr int kRows = 13;
  static constexpr int kModes = 4;

  // The rows.
  enum Row : int {
    kPaper = 0,
    kAverage = 1,
    kMaximum = 2,
    kPrimaries = 3,
    kPrimariesTone = 4,
    kSecondaries = 5,
    kTertiaries = 6,
    kCompositeGrayAvg = 7,
    kCompositeGrayMax = 8,
    kScore = 9,
    kPELMScore = 10,
    kQuality = 11,
    kQualityCopy = 12,
  };

  // The bits of a patch's flags word.
  static constexpr long kFlagPaper = 0x0001;
  static constexpr long kFlagPaperOut = 0x0002;
  static constexpr long kFlagPrimary = 0x0004;
  static constexpr long kFlagPrimaryOut = 0x0008;
  static constexpr long kFlagPrimaryToneOut = 0x0010;
  static constexpr long kFlagSecondary = 0x0020;
  static constexpr long kFlagSecondaryOut = 0x0040;
  static constexpr long kFlagTertiary = 0x0100;
  static constexpr long kFlagTertiaryOut = 0x0200;
  static constexpr long kFlagCompositeGray = 0x0800;
  static constexpr long kFlagCompositeGrayOut = 0x1000;
  static constexpr long kFlagCounted = 0x4000;
  static constexpr long kFlagMaximumOut = 0x8000;

  // Mode 0 with its limits, no data, dirty.
  ZtEvaluateMeasurements();

  // The tolerance set and difference formula: mode 3 measures by
  // DeltaE-2000, the others by DeltaE-76. "ZtArgErr" outside 0 to 3, with
  // mode, limits and dirty flag left as they were.
  void SetMode(int mode);
  int GetMode() const { return mMode; }

  // Copies the three sets (one patch per column) and makes the results stale.
  void SetData(const ZtMatrix& device, const ZtMatrix& reference, const ZtMatrix& measured);
  // Empties the sets and the results; the info too with clearInfo.
  void Init(bool clearInfo);
  // At least one patch, the same number in every set, device values of a
  // device space and CIE colours in the other two.
  bool IsReadyToEvaluate() const;
  // 1 at once when nothing changed since the last evaluation, 0 (nothing
  // changed) when not ready, else 1 after computing results and flags.
  int Evaluate();

  // The row's result or limit; a row outside 0 to 12 raises the vector's
  // index error. A limit of -1 means the row is not judged.
  double GetResult(int row) const;
  double GetLimit(int row) const;
  // result / limit when the result is at least 0 and the limit above 0, else -1.
  double GetQuality(int row) const;
  // The row's name; empty for rows 11, 12 and any other row.
  static ZtString GetName(int row);
  // The patch's flags; 0 outside the patches (and for the skipped patches).
  long GetProperties(int patch) const;

  // Free information kept for the caller.
  ZtString GetInfo(const ZtString& key, const ZtString& defaultValue) const;
  void SetInfo(const ZtString& key, const ZtString& text);

 private:
  bool IsCompositeGray(const ZtVector& device, int patches, int index) const;

  int mMode = 0;
  ZtMatrix mDevice;
  ZtMatrix mReference;
  ZtMatrix mMeasured;
  ZtDataBase mInfo;
  ZtVector mResults;
  ZtVector mLimits;
  std::vector<long> mProperties;
  bool mDirty = true;
};

#endif
