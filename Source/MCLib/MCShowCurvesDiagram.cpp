/*
 * Sends the display's video-card curves to the GUI as text, and lets the user bend them through
 * five values per channel. The editing page keeps no finetuning of its own: what DoMessage
 * receives goes into the guide's calibration record, and ticks, fields and offsets are always read
 * back from there. A change travels in a fixed order, from the record to the video card and then
 * from the card to the diagrams, because the curves shown are read from the card and not from the
 * record.
 */
#include "MCLib/MCShowCurvesDiagram.h"

#include <cstdlib>
#include <string>

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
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

// The points and channels as the Finetuning page names them.
constexpr const char* kPointNames[] = {"Shadows", "Dark tones", "Light tones", "Highlights", "White"};
constexpr const char* kChannelNames[] = {"red", "green", "blue"};
constexpr const char* kDifferingChannels =
    "The ticked channels hold different values (%1): the field shows the one furthest from 0, and a value "
    "typed there sets every ticked channel to it.";

constexpr const char* kFlattenedTones =
    "The finetuning makes the tones %1 (of 0 to 255) one level in the video card: they can no longer be told "
    "apart. A value nearer to 0 keeps them apart.";

}  // namespace

// --- MCShowCurvesDiagram -----------------------------------------------------------------------

ZtGamma* MCShowCurvesDiagram::ReadCardTable() {
  // The calibrator keeps the table; callers get a plain pointer to read from and do not delete it.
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
  // No message goes out without a table, so the diagrams are not sent empty curves.
  if (!table) return;
  for (int c = 0; c < 3; ++c) SendToGUI(MCSetCurve, c, CurveText(*table, c));
}

// --- MCEditCurvesDiagram -----------------------------------------------------------------------

void MCEditCurvesDiagram::DoMessage(const ZtMessage& message) {
  // The base class sees every message first; the cases below add to its handling and do not
  // replace it.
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
  // Text that is no number counts as 0, so "1" ticks the channel while "0" and "abc" untick it.
  const bool ticked = text.atol() != 0;
  // An index outside 0 to 2 does not reach the record. The ticks and fields are sent back in
  // either case, so the GUI shows what the record holds.
  if (channel >= 0 && channel <= 2) mGuide.GetRecord().SetChannel(static_cast<int>(channel), ticked);
  UpdateEditChannels();
  UpdateEditFields();
  if (ticked) SayDifferingChannels();
}

void MCEditCurvesDiagram::SayDifferingChannels() {
  const MCCalibrationRecord& record = mGuide.GetRecord();
  const ZtMatrix& offsets = record.GetOffsets();
  std::string points;
  // Each ticked channel is compared with the first ticked one, so a point needs at least two
  // ticked channels to count. With all three ticked and Shadows at 10, 10 and 0, blue differs from
  // red and the line reads "Shadows: red 10, green 10, blue 0".
  for (int p = 0; p < kEditPoints; ++p) {
    bool differ = false;
    int first = -1;
    for (int c = 0; c < 3; ++c) {
      if (!record.IsTicked(c)) continue;
      if (first < 0) first = c;
      differ = differ || offsets(c, p) != offsets(first, p);
    }
    if (!differ) continue;
    std::string values;
    // All three channels are listed here, the unticked ones too.
    for (int c = 0; c < 3; ++c)
      values += std::string(c > 0 ? ", " : "") + kChannelNames[c] + ZtFormat(" %.0f", offsets(c, p));
    points += std::string(points.empty() ? "" : "; ") + kPointNames[p] + ": " + values;
  }
  if (points.empty()) return;
  SendToGUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(kDifferingChannels, ZtString(points.c_str())));
}

void MCEditCurvesDiagram::SetEditValue(long point, const ZtString& text) {
  if (point < 0 || point >= kEditPoints) return;
  // A value that is no whole number of the range, or one for no ticked
  // channel, changes nothing: the field gets the value in force back.
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must be used up by the number: "12" and " 12" pass, while an empty text and
  // "12a" do not.
  const bool number = end != text.c_str() && *end == '\0';
  MCCalibrationRecord& record = mGuide.GetRecord();
  int first = 0;
  int last = -1;
  // Asked before SetPoint, because afterwards the record can only tell what the new finetuning
  // flattens.
  const bool flattened = record.FlattenedTones(first, last);
  if (number && record.SetPoint(static_cast<int>(point), value)) {
    // The card must be loaded before the curves are sent, or the diagrams would show the table
    // from before the change.
    TestCalibration();
    MCShowCurvesDiagram::UpdateUI();
    // The pair -1, -1 stands for nothing flattened before. It matches no range of tones, so the
    // first flattening is always said; if 240 to 255 was flattened before and still is, nothing is
    // said.
    SayFlattenedTones(flattened ? first : -1, flattened ? last : -1);
  }
  UpdateEditFields();
}

void MCEditCurvesDiagram::SayFlattenedTones(int firstBefore, int lastBefore) {
  int first = 0;
  int last = 0;
  // Said as the tones flattened change: not again for every other change
  // of a finetuning that flattens the same tones.
  if (!mGuide.GetRecord().FlattenedTones(first, last) || (first == firstBefore && last == lastBefore)) return;
  const ZtString tones(ZtFormat("%d to %d", first, last).c_str());
  SendToGUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(kFlattenedTones, tones));
}

void MCEditCurvesDiagram::Reset() {
  mGuide.GetRecord().ResetFinetuning();
  UpdateEditFields();
  TestCalibration();
  // The base version is named on purpose: the virtual call would send the ticks and fields once
  // more, and the fields have just been sent.
  MCShowCurvesDiagram::UpdateUI();
}

void MCEditCurvesDiagram::SaveSettings(ZtDataBase& db) {
  db.Remove("MCCurves");
}

void MCEditCurvesDiagram::Activate() {
  // Must run before the base activation, whose UpdateUI call lands in this class's override and
  // sends the ticks and fields from the record.
  mGuide.FollowCard();
  MCShowCurvesDiagram::Activate();
}

void MCEditCurvesDiagram::DeActivate() {
  mGuide.LoadInForce();
  MCShowCurvesDiagram::DeActivate();
}

void MCEditCurvesDiagram::UpdateUI() {
  MCShowCurvesDiagram::UpdateUI();
  UpdateEditChannels();
  UpdateEditFields();
}

void MCEditCurvesDiagram::UpdateEditChannels() {
  const MCCalibrationRecord& record = mGuide.GetRecord();
  for (int c = 0; c < 3; ++c) SendToGUI(MCCurvesEditChannel, c, record.IsTicked(c) ? "1" : "0");
}

void MCEditCurvesDiagram::UpdateEditFields() {
  const MCCalibrationRecord& record = mGuide.GetRecord();
  // The format rounds to a whole number and pads to three characters, so 5 becomes "  5".
  // SetEditValue accepts such text again, since strtod skips leading spaces.
  for (int p = 0; p < kEditPoints; ++p)
    SendToGUI(MCCurvesEditValue, p, ZtString(ZtFormat("%3.0f", record.ShownPoint(p)).c_str()));
}

void MCEditCurvesDiagram::EditCalibration(ZtColorLinearization& curves) {
  mGuide.GetRecord().Finetune(curves);
}

bool MCEditCurvesDiagram::TableChange(const ZtColorLinearization&, ZtColorLinearization& change) {
  return mGuide.GetRecord().TableChange(change);
}

bool MCEditCurvesDiagram::HasCorrection() const {
  return mGuide.GetRecord().HasFinetuning();
}

const ZtMatrix& MCEditCurvesDiagram::GetOffsets() const {
  return mGuide.GetRecord().GetOffsets();
}

unsigned MCEditCurvesDiagram::GetChannelMask() const {
  return mGuide.GetRecord().GetChannelMask();
}

const ZtColorLinearization& MCEditCurvesDiagram::GetBaseCurves() const {
  return mGuide.GetRecord().GetBase();
}

void MCEditCurvesDiagram::TestCalibration() {
  mGuide.LoadInForce();
}
