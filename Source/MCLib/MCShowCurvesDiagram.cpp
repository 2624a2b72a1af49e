#include "MCLib/MCShowCurvesDiagram.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCurves/ZtSpline.h"
#include "ZtData/ZtDataBase.h"
#include "ZtSystem/ZtGamma.h"

namespace {

// One channel of the table as the diagram's text: 52 values "%.5f ".
ZtString CurveText(const ZtGamma& table, int channel) {
  ZtVector curve;
  table.GetCurve(channel, curve);
  const ZtVector values = curve.Resample(MCShowCurvesDiagram::kCurveValues);
  std::string text;
  for (int i = 0; i < values.GetDim(); ++i) text += ZtFormat("%.5f ", values[i]);
  return ZtString(text.c_str());
}

// Every entry of the table, channel after channel.
std::vector<unsigned short> CardEntries(const ZtGamma& table) {
  std::vector<unsigned short> entries;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < table.ValueCount(); ++i) entries.push_back(table.GetValue(c, i));
  }
  return entries;
}

// The curve with the shift added. Entries without a shift keep their
// values (black among them); each run of shifted entries stays within the
// unshifted entries around it (full output above the last) and never below
// the entry before it. So a shift that would carry a tone past a
// neighbouring point's flattens the curve up to that point instead of
// bending it back or moving the tones beyond, and a tone moves only in the
// direction of its own shift.
ZtVector ShiftedCurve(const ZtVector& base, const ZtVector& shift) {
  const int n = base.GetDim();
  ZtVector values = base;
  int i = 0;
  while (i < n) {
    if (shift[i] == 0) {
      ++i;
      continue;
    }
    const int first = i;
    while (i < n && shift[i] != 0) ++i;
    const double low = first > 0 ? base[first - 1] : 0.0;
    const double high = i < n ? base[i] : 1.0;
    for (int k = first; k < i; ++k) {
      const double shifted = std::clamp(base[k] + shift[k], low, std::max(low, high));
      values[k] = k > first ? std::max(values[k - 1], shifted) : shifted;
    }
  }
  return values;
}

// Where the page keeps the correction in the display's settings.
constexpr const char* kOffsetsKey = "MCCurves/Offsets";
constexpr const char* kEditValuesKey = "MCCurves/EditValues";
constexpr const char* kBaseCurvesKey = "MCCurves/BaseCurves";
// Card entries that differ by no more than this are the same table: a table
// read back from a profile's 'vcgt' may round differently, while the
// smallest edit (one 255th) moves its point by 257.
constexpr int kCardTolerance = 4;

}  // namespace

// --- MCShowCurvesDiagram -----------------------------------------------------------------------

ZtGamma* MCShowCurvesDiagram::ReadCardTable() {
  ZtGamma* table = mGuide.GetCalibrator().GetGammaTable();
  if (!table) return nullptr;
  try {
    table->Get();
  } catch (const ZtError& e) {
    // A display without a table shows no curves; any other failure is real.
    if (e.GetErr() != static_cast<unsigned long>(ZtErr::VideocardHasNoGammaTable)) throw;
    return nullptr;
  }
  return table;
}

void MCShowCurvesDiagram::Activate() {
  MCGuidePanel::Activate();
  UpdateUI();
}

void MCShowCurvesDiagram::UpdateUI() {
  const ZtGamma* table = ReadCardTable();
  if (!table) return;
  for (int c = 0; c < 3; ++c) SendToGUI(MCSetCurve, c, CurveText(*table, c));
}

// --- MCEditCurvesDiagram -----------------------------------------------------------------------

MCEditCurvesDiagram::MCEditCurvesDiagram(MCGuide& guide, long id)
    : MCShowCurvesDiagram(guide, id),
      mBaseCurves(ZtSpace::RGB),
      mOffsets(3, kEditPoints),
      mEditValues(kEditPoints) {
  mOffsets.Fill(0);
  mEditValues.Fill(0);
}

void MCEditCurvesDiagram::DoMessage(const ZtMessage& message) {
  MCShowCurvesDiagram::DoMessage(message);
  switch (message.GetCmd()) {
    case MCCurvesEditChannel:
      SetChannel(message.GetData(), message.GetStr());
      return;
    case MCCurvesEditValue:
      SetEditValue(message.GetData(), message.GetStr());
      return;
    case MCCurvesEditReset:
      Reset();
      return;
    default:
      return;
  }
}

void MCEditCurvesDiagram::SetChannel(long channel, const ZtString& text) {
  if (channel >= 0 && channel <= 2) {
    const unsigned bit = 1u << channel;
    if (text.atol() == 0) {
      mChannelMask &= ~bit;
    } else {
      mChannelMask |= bit;
    }
  }
  UpdateEditFields();
}

void MCEditCurvesDiagram::SetEditValue(long point, const ZtString& text) {
  if (point < 0 || point >= kEditPoints) return;
  const int p = static_cast<int>(point);
  const double value = text.atof();
  const double shift = value - mEditValues[p];
  for (int c = 0; c < 3; ++c) {
    if (mChannelMask & (1u << c)) mOffsets(c, p) += shift;
  }
  mEditValues[p] = value;
  TestCalibration();
  MCShowCurvesDiagram::UpdateUI();
}

void MCEditCurvesDiagram::ClearOffsets() {
  mOffsets.Fill(0);
  mEditValues.Fill(0);
}

void MCEditCurvesDiagram::Reset() {
  // The fields read 0 afterwards; the values edits start from do too.
  ClearOffsets();
  UpdateEditFields();
  TestCalibration();
  MCShowCurvesDiagram::UpdateUI();
}

bool MCEditCurvesDiagram::GuideCalibration(ZtColorLinearization& curves) {
  try {
    return mGuide.CalcCalibration(curves);
  } catch (const ZtError&) {
    // A calibration that cannot be computed counts as none, as in a guide
    // that has none yet.
    return false;
  }
}

void MCEditCurvesDiagram::ReadBaseCurves() {
  ZtColorLinearization curves(ZtSpace::RGB);
  if (GuideCalibration(curves)) {
    mBaseCurves = curves;
    return;
  }
  const ZtGamma* table = ReadCardTable();
  if (!table) return;
  // The card still holds this page's last preview (no calibration was
  // loaded when the page was left), or after a restart the correction kept
  // with the display's settings: the base stays the one the correction was
  // made on, or the correction would be added to itself.
  if (!mPreviewTable.empty() && CardEntries(*table) == mPreviewTable) return;
  if (HasOffsets() && CardHoldsCorrection(*table)) return;
  // Another table is loaded: it is the base, and no correction is in force.
  ClearOffsets();
  mBaseCurves.SetDim(3);
  for (int c = 0; c < 3; ++c) {
    ZtVector curve;
    table->GetCurve(c, curve);
    mBaseCurves.GetCurve(c).SetInterpolationCurve(curve);
  }
}

bool MCEditCurvesDiagram::CardHoldsCorrection(const ZtGamma& table) {
  if (mBaseCurves.GetDim() < 3) return false;
  ZtColorLinearization corrected = mBaseCurves;
  EditCalibration(corrected);
  const std::unique_ptr<ZtGamma, void (*)(ZtGamma*)> expected(ZtGamma::New(),
                                                              [](ZtGamma* g) { g->Delete(); });
  if (expected->ValueCount() != table.ValueCount()) return false;
  expected->Fill(&corrected);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < table.ValueCount(); ++i) {
      if (std::abs(expected->GetValue(c, i) - table.GetValue(c, i)) > kCardTolerance) return false;
    }
  }
  return true;
}

void MCEditCurvesDiagram::LoadSettings(ZtDataBase& db) {
  ClearOffsets();
  const ZtString offsets = db.GetString(kOffsetsKey, ZtString());
  if (offsets.isEmpty()) return;
  try {
    ZtMatrix storedOffsets;
    storedOffsets.SetString(offsets);
    ZtVector storedValues;
    storedValues.SetString(db.GetString(kEditValuesKey, ZtString()));
    ZtMatrix storedBase;
    storedBase.SetString(db.GetString(kBaseCurvesKey, ZtString()));
    if (storedOffsets.Height() != 3 || storedOffsets.Width() != kEditPoints ||
        storedValues.GetDim() != kEditPoints || storedBase.Height() != 3 || storedBase.Width() < 2)
      return;
    ZtColorLinearization base(ZtSpace::RGB);
    base.SetDim(3);
    for (int c = 0; c < 3; ++c) base.GetCurve(c).SetInterpolationCurve(storedBase.GetRowVector(c));
    mOffsets = storedOffsets;
    mEditValues = storedValues;
    mBaseCurves = base;
  } catch (const ZtError&) {
    // Stored values of another shape: the display has no correction.
    ClearOffsets();
  }
}

void MCEditCurvesDiagram::SaveSettings(ZtDataBase& db) {
  if (!HasOffsets() || mBaseCurves.GetDim() < 3) {
    db.SetString(kOffsetsKey, ZtString());
    db.SetString(kEditValuesKey, ZtString());
    db.SetString(kBaseCurvesKey, ZtString());
    return;
  }
  // The guide loads its own calibration with the correction: that is the
  // base in force, even when a calibration ran after the page's last visit.
  ZtColorLinearization calibration(ZtSpace::RGB);
  const ZtColorLinearization& own = GuideCalibration(calibration) ? calibration : mBaseCurves;
  ZtMatrix base(3, 256);
  for (int c = 0; c < 3; ++c) {
    ZtCurveLinearization curve = own.GetCurve(c);
    curve.ReSample(256);
    base.SetRowVector(c, curve.GetInterpolationCurve());
  }
  db.SetString(kOffsetsKey, mOffsets.GetString("%.4f "));
  db.SetString(kEditValuesKey, mEditValues.GetString("%.4f "));
  db.SetString(kBaseCurvesKey, base.GetString("%.8f "));
}

void MCEditCurvesDiagram::Activate() {
  ReadBaseCurves();
  MCShowCurvesDiagram::Activate();
}

void MCEditCurvesDiagram::DeActivate() {
  DoCalibration();
  MCShowCurvesDiagram::DeActivate();
}

void MCEditCurvesDiagram::UpdateUI() {
  MCShowCurvesDiagram::UpdateUI();
  UpdateEditChannels();
  UpdateEditFields();
}

void MCEditCurvesDiagram::UpdateEditChannels() {
  for (int c = 0; c < 3; ++c) SendToGUI(MCCurvesEditChannel, c, (mChannelMask & (1u << c)) ? "1" : "0");
}

void MCEditCurvesDiagram::UpdateEditFields() {
  for (int p = 0; p < kEditPoints; ++p) {
    double value = 0;
    bool any = false;
    double lo = 0;
    double hi = 0;
    for (int c = 0; c < 3; ++c) {
      if (!(mChannelMask & (1u << c))) continue;
      const double offset = mOffsets(c, p);
      lo = any ? std::min(lo, offset) : offset;
      hi = any ? std::max(hi, offset) : offset;
      any = true;
    }
    // The field shows a raise or a lowering that all masked channels share.
    if (any && lo > 0) {
      value = lo;
    } else if (any && hi < 0) {
      value = hi;
    }
    // Only shown: an edit moves the channels by the change of the value the
    // page last took, so that a channel joining the mask keeps its offset.
    SendToGUI(MCCurvesEditValue, p, ZtString(ZtFormat("%3.0f", value).c_str()));
  }
}

bool MCEditCurvesDiagram::HasOffsets() const {
  return HasOffsets(0) || HasOffsets(1) || HasOffsets(2);
}

bool MCEditCurvesDiagram::HasOffsets(int channel) const {
  for (int p = 0; p < kEditPoints; ++p) {
    if (mOffsets(channel, p) != 0) return true;
  }
  return false;
}

ZtLinearSpline MCEditCurvesDiagram::CorrectionSpline() const {
  // Black is a knot of its own that never moves, so that a correction leaves
  // each curve's black where it was; the five points follow at 1/5 … 5/5.
  // The shift runs straight from knot to knot: a shift at one point moves
  // only the tones up to its neighbouring points, in its own direction, and
  // a curve that rises at least as steeply as the shift falls away (a linear
  // one, for shifts up to 51) needs no flattening beyond them. A smoothing
  // spline would swing to the other side between its knots.
  ZtMatrix knots(3, kEditPoints + 1);
  for (int c = 0; c < 3; ++c) {
    knots(c, 0) = 0;
    for (int p = 0; p < kEditPoints; ++p) knots(c, p + 1) = mOffsets(c, p) / 255.0;
  }
  return ZtLinearSpline(knots);
}

void MCEditCurvesDiagram::EditCalibration(ZtColorLinearization& curves) {
  // Without offsets the spline is zero: the curves stay exactly as given.
  if (!HasOffsets()) return;
  ZtLinearSpline spline = CorrectionSpline();
  if (curves.GetDim() < 3) curves.SetDim(3);
  ZtVector shift[3] = {ZtVector(256), ZtVector(256), ZtVector(256)};
  for (int i = 0; i < 256; ++i) {
    const ZtVector s = spline.Interpolate(i / 255.0);
    for (int c = 0; c < 3; ++c) shift[c][i] = s[c];
  }
  for (int c = 0; c < 3; ++c) {
    ZtCurveLinearization& curve = curves.GetCurve(c);
    curve.ReSample(256);
    if (!HasOffsets(c)) continue;
    curve.SetInterpolationCurve(ShiftedCurve(curve.GetInterpolationCurve(), shift[c]));
  }
}

bool MCEditCurvesDiagram::TableChange(const ZtColorLinearization& calibration, ZtColorLinearization& change) {
  if (!HasOffsets() || calibration.GetDim() < 3) return false;
  ZtColorLinearization corrected = calibration;
  EditCalibration(corrected);
  change.SetDim(3);
  for (int c = 0; c < 3; ++c) {
    ZtCurveLinearization own = calibration.GetCurve(c);
    own.ReSample(256);
    ZtVector input(256);
    for (int i = 0; i < 256; ++i) {
      const double x = i / 255.0;
      input[i] =
          HasOffsets(c) ? std::clamp(own.DeLinearize(corrected.GetCurve(c).Linearize(x)), 0.0, 1.0) : x;
    }
    change.GetCurve(c).SetInterpolationCurve(input);
  }
  return true;
}

void MCEditCurvesDiagram::TestCalibration() {
  ZtColorLinearization preview = mBaseCurves;
  EditCalibration(preview);
  mGuide.GetCalibrator().ApplyCalibration(preview);
  // As the card holds it, to know the preview again at the next activation.
  const ZtGamma* table = ReadCardTable();
  mPreviewTable = table ? CardEntries(*table) : std::vector<unsigned short>();
}
