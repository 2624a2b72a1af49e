/*
 * Keeps one display colour in step across sliders, an RGB field, a Lab field and a patch, and has
 * the library measure that patch. User input arrives in OnDialogEvent, which checks typed colours,
 * updates the controls beside them and calls Convert; the answer returns through DoMessage to
 * ShowRGB or ShowLab. Measuring orders go out through Send, and their results come back as
 * separate messages by colour space, which ShowMeasured sorts into labels and panes. Two guards
 * keep values the page writes from being sent as input: IsProcessing during library messages and
 * mOwnWrite during a slider move.
 */
#include "wxZtOrvColorDeltaDlg.h"

#include <cmath>
#include <cstdio>

#include <wx/sizer.h>
#include <wx/statbox.h>

#include "OrvLayoutShared.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtFormat.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtTargetLimits.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxAnnouncer.h"
#include "framework/ZtwxColorPane.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxReading.h"
#include "wxOrvSpotcolorDialog.h"

namespace {

constexpr int kSliders[] = {10234, 10236, 10238};
constexpr int kRGBField = 10240;
constexpr int kLabField = 10242;
constexpr int kWhiteField = 10243;
constexpr const char* kWhite = "255 255 255";
// How long the white patch stands before its measurement, so that the
// display has settled.
constexpr long kWhiteSettleMs = 1000;

// The measured values with the captions of their column and row.
constexpr struct {
  int reading;
  int column;
  int row;
} kMeasuredReadings[] = {
    {10248, 10245, 10247}, {10249, 10246, 10247}, {10251, 10245, 10250}, {10252, 10246, 10250}};
// The differences, in the order the group shows them; the library sends
// ΔE2000 (8) last.
constexpr int kDifferences[] = {10255, 10256, 10257, 10258};
constexpr long kLastDifference = 8;

const long kLab = static_cast<long>(ZtSpace::Lab);
const long kRGB = static_cast<long>(ZtSpace::RGB);
const long kXYZ = static_cast<long>(ZtSpace::XYZ);

// Fewer than three numbers fail: "50 20" gives 2. Text after the third is ignored, and on failure
// v may be partly written, so callers use it only after true.
bool ThreeNumbers(const ZtString& text, double (&v)[3]) {
  return std::sscanf(text.c_str(), "%lf%lf%lf", &v[0], &v[1], &v[2]) == 3;
}

// What the information line says of a typed colour that is none, naming
// the range the field takes.
constexpr ZtwxOrvRangeNote::Text kRGBRange = {
    "SpotColorRGBRange", "RGB takes three whole numbers from 0 to 255, such as 255 128 0."};
constexpr ZtwxOrvRangeNote::Text kLabRange = {
    "SpotColorLabRange",
    "Lab takes three numbers relative to D50: L* from 0 to 100 and a* b* of a "
    "real colour (inside the spectral locus), such as 50 20 -30."};

// The numbers must be whole and in range: "256 0 0" is read but refused, and "12.5 0 0" stops at
// the point after one number.
bool IsDisplayRGB(const ZtString& text, int (&rgb)[3]) {
  if (std::sscanf(text.c_str(), "%d%d%d", &rgb[0], &rgb[1], &rgb[2]) != 3) return false;
  for (int v : rgb) {
    if (v < 0 || v > 255) return false;
  }
  return true;
}

// A colour's L* a* b* relative to D50: black, or a lightness up to the
// white's whose chromaticity lies inside the spectral locus.
bool IsLabColour(const ZtString& text) {
  double lab[3];
  if (!ThreeNumbers(text, lab)) return false;
  // At lightness 0 only "0 0 0" is a colour, so "0 5 0" is refused. Other values count as a colour
  // when WhiteOf gives back a vector of three dimensions.
  if (lab[0] == 0) return lab[1] == 0 && lab[2] == 0;
  return ZtTargetLimits::WhiteOf(-3, ZtVector(3, ZtSpace::Lab, lab[0], lab[1], lab[2])).GetDim() == 3;
}

// A group's title as shown (translated), the untranslated one without the
// group.
wxString GroupTitle(wxSizer* group, const char* untranslated) {
  // The cast gives null for a null sizer and for one without a box, and the untranslated title
  // then stands in.
  auto* box = dynamic_cast<wxStaticBoxSizer*>(group);
  return box && box->GetStaticBox() ? box->GetStaticBox()->GetLabelText() : wxString(untranslated);
}

ZtString Formatted(const char* format, const double (&v)[3]) {
  return ZtString(ZtFormat(format, v[0], v[1], v[2]).c_str());
}

}  // namespace

wxZtOrvColorDeltaDlg::wxZtOrvColorDeltaDlg(wxWindow* parent, long commId)
    : wxZtOrvPanel(parent, commId),
      mDisplayPane(new ZtwxColorPane(this, 10230, wxDefaultSize, wxColour(128, 128, 128), *wxWHITE, 5, 0)),
      mReferencePane(
          new ZtwxColorPane(this, 10231, wxSize(-1, 100), wxColour(200, 200, 200), *wxWHITE, 1, 0)),
      mSamplePane(new ZtwxColorPane(this, 10232, wxSize(-1, 100), wxColour(200, 200, 200), *wxWHITE, 1, 0)) {
  for (ZtwxColorPane* pane : {mDisplayPane, mReferencePane, mSamplePane})
    pane->SetCenterColor(ZtString(kWhite));
  wxOrvSpotcolorDialog(this, true, true);
  // The starting texts are written before the handler is bound below, so they are not taken for
  // typing and start no conversion.
  ZtwxItem(this, kRGBField).SetText(kWhite, 0);
  ZtwxItem(this, kLabField).SetText("100.0 0.0 0.0", 0);
  for (const auto& measured : kMeasuredReadings) {
    if (auto* reading = dynamic_cast<ZtwxReading*>(FindWindow(measured.reading)))
      reading->SetCaption(ZtStringTowxString(ZtwxItem(this, measured.column).GetText() + " " +
                                             ZtwxItem(this, measured.row).GetText()));
  }
  // Bound without an id, so one handler gets these events from the controls of the page, as
  // command events travel up to the parent window.
  for (const wxEventTypeTag<wxCommandEvent>& type : {wxEVT_TEXT, wxEVT_SLIDER, wxEVT_BUTTON})
    Bind(type, &wxZtOrvColorDeltaDlg::OnDialogEvent, this);
  CallApp(ZtMessage(ZtColorDeltaMeasuring, 0, 0, ZtString(), 0));
}

void wxZtOrvColorDeltaDlg::Convert(long command, const ZtString& text) {
  // The display the guide window is on: its model makes the patch's colour.
  const long display = GetGuide() ? GetGuide()->DisplayIndex() : 0;
  // The space is Lab in both directions: it is the target for ZtConvertMonitorColor and the source
  // for ZtConvertToMonitorColor. Without a guide window display 0 is used.
  CallApp(ZtMessage(command, GetRefID(), kLab, text, display));
}

void wxZtOrvColorDeltaDlg::DoMessage(const ZtMessage& message) {
  const long data = message.GetData();
  switch (message.GetCmd()) {
    case ZtEnableControl:
      if (data == ZtColorDeltaWhiteBase) {
        const bool enable = message.GetStr().atol() != 0;
        ZtwxItem(this, 10253).Enable(enable);
        ZtwxItem(this, 10254).Enable(enable);
      }
      break;
    case ZtConvertToMonitorColor:
      if (data == kRGB) ShowRGB(message.GetStr());
      break;
    case ZtConvertMonitorColor:
      if (data == kLab) ShowLab(message.GetStr());
      break;
    case ZtColorDeltaMeasuring:
      // The id is taken over first, since the request after it must go to the library's window and
      // not to the guide's.
      SetRefID(data);
      Send(ZtColorDeltaWhiteBase, 0, ZtString());
      break;
    case ZtColorDeltaRefColor:
      ShowMeasured(message, 10251, mReferencePane, 10248);
      break;
    case ZtColorDeltaSampleColor:
      ShowMeasured(message, 10252, mSamplePane, 10249);
      break;
    case ZtColorDeltaWhiteBase:
      ZtwxItem(this, kWhiteField).SetText(message.GetStr(), 0);
      // Only a measured white comes as XYZ (the starting one is "D50").
      if (data == kXYZ) TellWhite();
      break;
    case ZtColorDeltaDifference: {
      int label = 0;
      switch (data) {
        case 1:
          label = 10258;  // raw
          break;
        case 2:
          label = 10255;  // 1976
          break;
        case 7:
          label = 10257;  // 1994
          break;
        case 8:
          label = 10256;  // 2000
          break;
        default:
          break;  // 0 is the library's summary
      }
      if (label != 0) ZtwxItem(this, label).SetText(message.GetStr(), 0);
      // The library's last difference closes the set, and the flag keeps it silent unless a
      // reference or sample was measured before.
      if (data == kLastDifference && mTellDifferences) TellDifferences();
      break;
    }
    case ZtMntrTestLabStr:
      ZtwxItem(this, kLabField).SetText(message.GetStr(), 0);
      break;
    default:
      wxZtOrvPanel::DoMessage(message);
      break;
  }
}

void wxZtOrvColorDeltaDlg::ShowRGB(const ZtString& text) {
  double rgb[3];
  if (!ThreeNumbers(text, rgb)) return;
  // One rounding, to the nearest whole number, for the field, the patch and
  // the sliders: they show one colour.
  long shownRGB[3];
  for (int i = 0; i < 3; ++i) shownRGB[i] = std::lround(rgb[i]);
  const ZtString shown(ZtFormat("%3ld %3ld %3ld ", shownRGB[0], shownRGB[1], shownRGB[2]).c_str());
  ZtwxItem(this, kRGBField).SetText(shown, 0);
  mDisplayPane->SetCenterColor(shown);
  for (int i = 0; i < 3; ++i) {
    // A converted colour may lie outside the display's range: for "127.6 -3 300" the field shows
    // 128, -3 and 300, but only the first slider moves, to 128.
    if (shownRGB[i] >= 0 && shownRGB[i] <= 255)
      ZtwxItem(this, kSliders[i]).SetValue(static_cast<int>(shownRGB[i]));
  }
}

void wxZtOrvColorDeltaDlg::ShowLab(const ZtString& text) {
  double lab[3];
  if (ThreeNumbers(text, lab)) ZtwxItem(this, kLabField).SetText(Formatted("%5.1f %5.1f %5.1f ", lab), 0);
}

// Each message carries the result in one colour space only: Lab and XYZ have a label each, RGB
// colours the pane. Another space is ignored.
void wxZtOrvColorDeltaDlg::ShowMeasured(const ZtMessage& message, int lab, ZtwxColorPane* pane, int xyz) {
  const long space = message.GetData();
  if (space == kLab) {
    ZtwxItem(this, lab).SetText(message.GetStr(), 0);
  } else if (space == kRGB) {
    pane->SetCenterColor(message.GetStr());
  } else if (space == kXYZ) {
    ZtwxItem(this, xyz).SetText(message.GetStr(), 0);
    // A measurement sends its XYZ after its Lab, then the differences.
    TellMeasured(lab, xyz);
  }
}

void wxZtOrvColorDeltaDlg::TellWhite() {
  const wxString caption = GroupTitle(OrvWhiteXYZSizer, "White XYZ");
  ZtwxAnnouncer::Say(
      this, ZtwxReading::SpokenName(caption, ZtStringTowxString(ZtwxItem(this, kWhiteField).GetText())));
}

// Lab is told before XYZ, in the order of the list. The flag then lets the next complete set of
// differences be told, once.
void wxZtOrvColorDeltaDlg::TellMeasured(int lab, int xyz) {
  for (int id : {lab, xyz}) {
    if (auto* reading = dynamic_cast<ZtwxReading*>(FindWindow(id))) ZtwxAnnouncer::Say(this, reading->Said());
  }
  mTellDifferences = true;
}

void wxZtOrvColorDeltaDlg::TellDifferences() {
  // Cleared before telling, so differences that come without a new measurement stay silent.
  mTellDifferences = false;
  wxString said;
  for (int id : kDifferences) {
    if (auto* difference = dynamic_cast<ZtwxReading*>(FindWindow(id)))
      said += (said.empty() ? "" : ", ") + difference->Value();
  }
  const wxString caption = GroupTitle(orvSpotcolorColorDeltaSizer, "Color Difference");
  ZtwxAnnouncer::Say(this, ZtwxReading::SpokenName(caption, said));
}

void wxZtOrvColorDeltaDlg::OnDialogEvent(wxCommandEvent& event) {
  // What a library message or the page itself writes into a control is not
  // sent again.
  if (IsProcessing() || mOwnWrite) {
    event.Skip();
    return;
  }
  switch (event.GetId()) {
    case 10234:
    case 10236:
    case 10238: {
      const ZtString rgb(ZtFormat("%d %d %d", ZtwxItem(this, kSliders[0]).GetValue(),
                                  ZtwxItem(this, kSliders[1]).GetValue(),
                                  ZtwxItem(this, kSliders[2]).GetValue())
                             .c_str());
      mDisplayPane->SetCenterColor(rgb);
      // SetText can raise a text event that comes back into OnDialogEvent while this call still
      // runs. Without the flag, TypedRGB would take it for typing and ask for a second conversion.
      mOwnWrite = true;
      ZtwxItem(this, kRGBField).SetText(rgb, 0);
      mOwnWrite = false;
      Convert(ZtConvertMonitorColor, rgb);
      break;
    }
    case kRGBField:
      TypedRGB();
      break;
    case kLabField: {
      const ZtString lab = ZtwxItem(this, kLabField).GetText();
      // A refused text is not converted, so patch and sliders keep the last colour.
      if (!IsLabColour(lab)) {
        mRangeNote.Refuse(Scope(), kLabRange);
        break;
      }
      mRangeNote.Taken(Scope());
      Convert(ZtConvertToMonitorColor, lab);
      break;
    }
    case kWhiteField:
      Send(ZtColorDeltaWhiteBase, kXYZ, ZtwxItem(this, kWhiteField).GetText());
      break;
    case 10244:
      MeasureWhite();
      break;
    case 10253:
      // The number in the order says which result is meant, reference or sample; the text names
      // the patch's colour.
      Send(ZtColorDeltaDoMeasure, ZtColorDeltaRefColor, ShownPatch());
      break;
    case 10254:
      Send(ZtColorDeltaDoMeasure, ZtColorDeltaSampleColor, ShownPatch());
      break;
    default:
      event.Skip();
      break;
  }
}

void wxZtOrvColorDeltaDlg::TypedRGB() {
  const ZtString text = ZtwxItem(this, kRGBField).GetText();
  int rgb[3];
  // A value outside 0-255 is no colour of the display: the patch would show
  // other bits than the library converts.
  if (!IsDisplayRGB(text, rgb)) {
    mRangeNote.Refuse(Scope(), kRGBRange);
    return;
  }
  mRangeNote.Taken(Scope());
  mDisplayPane->SetCenterColor(text);
  for (int i = 0; i < 3; ++i) ZtwxItem(this, kSliders[i]).SetValue(rgb[i]);
  Convert(ZtConvertMonitorColor, text);
}

ZtString wxZtOrvColorDeltaDlg::ShownPatch() const {
  // Read from the patch and not from the field, as the field may hold a refused text while the
  // patch still shows the last colour taken.
  const wxColour& shown = mDisplayPane->GetCenterColor();
  return ZtString(ZtFormat("%d %d %d", shown.Red(), shown.Green(), shown.Blue()).c_str());
}

void wxZtOrvColorDeltaDlg::MeasureWhite() {
  // The field's text is the patch's way back: the patch turns white for the order while field and
  // sliders stay as they are, and gets the colour again once Send has returned.
  mSavedColor = ZtwxItem(this, kRGBField).GetText();
  mDisplayPane->SetCenterColor(ZtString(kWhite));
  ZtSystem::Delay(kWhiteSettleMs);
  Send(ZtColorDeltaDoMeasure, ZtColorDeltaWhiteBase, ZtString());
  mDisplayPane->SetCenterColor(mSavedColor);
}
