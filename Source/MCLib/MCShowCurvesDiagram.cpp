#include "MCLib/MCShowCurvesDiagram.h"

#include <cstdlib>
#include <string>

#include "MCLib/MCGuide.h"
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
  if (channel >= 0 && channel <= 2)
    mGuide.GetRecord().SetChannel(static_cast<int>(channel), text.atol() != 0);
  UpdateEditChannels();
  UpdateEditFields();
}

void MCEditCurvesDiagram::SetEditValue(long point, const ZtString& text) {
  if (point < 0 || point >= kEditPoints) return;
  // A value that is no whole number of the range, or one for no ticked
  // channel, changes nothing: the field gets the value in force back.
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  const bool number = end != text.c_str() && *end == '\0';
  if (number && mGuide.GetRecord().SetPoint(static_cast<int>(point), value)) {
    TestCalibration();
    MCShowCurvesDiagram::UpdateUI();
  }
  UpdateEditFields();
}

void MCEditCurvesDiagram::Reset() {
  mGuide.GetRecord().ResetFinetuning();
  UpdateEditFields();
  TestCalibration();
  MCShowCurvesDiagram::UpdateUI();
}

void MCEditCurvesDiagram::SaveSettings(ZtDataBase& db) {
  db.Remove("MCCurves");
}

void MCEditCurvesDiagram::Activate() {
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
