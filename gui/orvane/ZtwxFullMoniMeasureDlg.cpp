#include "ZtwxFullMoniMeasureDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <cmath>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtSystem/ZtSystem.h"
#include "framework/ZtwxAnnouncer.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxColorPane.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxPlacement.h"

wxSizer* dButtonBox = nullptr;
int ZtwxFullMoniMeasureDlg::shown = 0;

namespace {

constexpr int kMeasureButton = 5100;
constexpr int kCloseButton = 5101;
constexpr int kInstruction = 5102;

void SendTo(ZtCommObject& sender, long command, long data) {
  sender.CallApp(ZtMessage(command, sender.GetRefID(), data, ZtString(), 0));
}

// The sizer item that holds sizer, searched through top and its children.
wxSizerItem* ItemHolding(wxSizer* top, wxSizer* sizer) {
  for (wxSizerItem* item : top->GetChildren()) {
    if (item->GetSizer() == sizer) return item;
    if (item->GetSizer()) {
      if (wxSizerItem* found = ItemHolding(item->GetSizer(), sizer)) return found;
    }
  }
  return nullptr;
}

}  // namespace

wxSizer* FullMoniMeasureDialogFunc(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // What to do, beside the buttons, and with them out of the patch's way.
  auto* box = new wxFlexGridSizer(3, 0, 0);
  dButtonBox = box;
  box->Add(new wxStaticText(parent, kInstruction, wxString()), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  auto* measure = new wxButton(parent, kMeasureButton, "Measure");
  measure->SetDefault();
  box->Add(measure, 0, wxEXPAND | wxALL, 5);
  box->Add(new wxButton(parent, kCloseButton, "Close"), 0, wxEXPAND | wxALL, 5);
  // The toolkit takes only the alignment across a box sizer's direction:
  // the space before the box puts it at the right, and the row, which fills
  // the window, holds it at the bottom.
  row->AddStretchSpacer(1);
  row->Add(box, 0, wxALIGN_BOTTOM | wxALL, 5);
  top->Add(row, 1, wxEXPAND | wxALL, 5);
  if (setSizer) {
    parent->SetSizer(top);
    if (callFit) top->SetSizeHints(parent);
  }
  return top;
}

wxBEGIN_EVENT_TABLE(ZtwxFullMoniMeasureDlg, ZtwxDialog) EVT_BUTTON(wxID_ANY, ZtwxFullMoniMeasureDlg::OnButton)
    EVT_CHAR_HOOK(ZtwxFullMoniMeasureDlg::OnCharHook) wxEND_EVENT_TABLE()

        ZtwxFullMoniMeasureDlg::ZtwxFullMoniMeasureDlg(wxWindow* parent, long commId)
    : ZtwxDialog(commId, parent, wxID_ANY, "Monitor Measuring", wxDefaultPosition, wxSize(400, 400),
                 wxBORDER_NONE, "dialog") {
  mPane = new ZtwxMeasurePane(this, wxID_ANY, mPatchSize, wxColour(128, 128, 128), 5, 0);
  mPane->SetWindowStyle(wxTRANSPARENT_WINDOW);
  mTopSizer = FullMoniMeasureDialogFunc(this, true, true);
  ZtwxItem(this, kMeasureButton).SetText("Measure", "MeasureBtnStr");
  ZtwxItem(this, kCloseButton).SetText("Close", "CloseBtnStr");
  ZtwxItem(this, kMeasureButton).SetFocus();
  // The window's line is told to screen readers from its first words on.
  ZtwxAnnouncer::In(this);
  ShowMenuBar(false);
}

ZtwxFullMoniMeasureDlg* ZtwxFullMoniMeasureDlg::ShowFor(long commId, int display) {
  if (ZtwxFullMoniMeasureDlg* open = OpenFor(commId)) {
    open->Raise();
    return open;
  }
  auto* dialog = new ZtwxFullMoniMeasureDlg(nullptr, commId);
  ZtwxMoveToMonitorFullScreen(dialog, display);
  dialog->Show(true);
  return dialog;
}

ZtwxFullMoniMeasureDlg* ZtwxFullMoniMeasureDlg::OpenFor(long commId) {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<ZtwxFullMoniMeasureDlg*>(window);
    // A closed one waits for the toolkit to delete it.
    if (dialog && dialog->GetRefID() == commId && !dialog->IsBeingDeleted() &&
        !wxPendingDelete.Member(dialog))
      return dialog;
  }
  return nullptr;
}

void ZtwxFullMoniMeasureDlg::ShowMenuBar(bool show) {
  shown += show ? 1 : -1;
  ZtSystem::ShowMenuBar(shown >= 0);
}

void ZtwxFullMoniMeasureDlg::DoClose() {
  ShowMenuBar(true);
  ZtwxDialog::DoClose();
}

// Escape, as in a dialog box, does what Close does, wherever the keyboard
// is in the window.
void ZtwxFullMoniMeasureDlg::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
    SendTo(*this, ZtClose, 0);
    return;
  }
  event.Skip();
}

void ZtwxFullMoniMeasureDlg::OnButton(wxCommandEvent& event) {
  if (event.GetId() == kMeasureButton) {
    SendTo(*this, ZtMeasureMonitorStartStop, 0);
  } else if (event.GetId() == kCloseButton) {
    SendTo(*this, ZtClose, 0);
  } else {
    event.Skip();
  }
}

void ZtwxFullMoniMeasureDlg::DoMessage(const ZtMessage& message) {
  const ZtString& text = message.GetStr();
  switch (message.GetCmd()) {
    case ZtMeasureMonitorStartStopName:
      ZtwxItem(this, kMeasureButton).SetText(text, -1);
      return;
    case ZtInfoBox:
      // The window covers the display: what the library says stands in its
      // line (what to do next), not in a box over the patch.
      ZtwxItem(this, kInstruction).SetText(text, static_cast<int>(message.GetData()));
      if (mTopSizer) mTopSizer->Layout();
      // Said to screen readers too: the place to measure next, wherever
      // the keyboard is.
      ZtwxAnnouncer::Say(this, ZtStringTowxString(ZtwxItem(this, kInstruction).GetText()));
      return;
    case ZtMeasureMonitorColor:
      ZtwxUpdateUI();
      if (mPane) mPane->SetColor(text);
      return;
    case ZtSetMonitorMeasurePoint:
      PlacePatch(static_cast<int>(message.GetData()));
      return;
    case ZtSetMonitorMeasureMethod:
      mMeasurementCount = static_cast<int>(message.GetData());
      mMeasurementMethod = static_cast<int>(message.GetData2());
      return;
    case ZtSetMonitorMeasurePaneDim: {
      // A size that is no size (missing, zero or negative) would hide the
      // patch or make the toolkit assert: it is ignored.
      const long width = text.ReadWord(0).atol();
      const long height = text.ReadWord(1).atol();
      if (width > 0 && height > 0) mPatchSize = wxSize(static_cast<int>(width), static_cast<int>(height));
      return;
    }
    default:
      ZtwxDialog::DoMessage(message);
  }
}

wxPoint ZtwxFullMoniMeasureDlg::PositionOn(const wxSize& client, int count, int method, wxSize& patch,
                                           int index) {
  // A count below 1 has no grid; it counts as one position.
  const int n = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(std::max(count, 1)))));
  const int column = index % n;
  const int row = index / n;
  const int width = client.x;
  const int height = client.y;
  if (method == 1) {
    patch = wxSize(kFixedPatch, kFixedPatch);
    const int cellWidth = width / n;
    const int cellHeight = height / n;
    int x = column * cellWidth + (cellWidth - kFixedPatch) / 2;
    int y = row * cellHeight + (cellHeight - kFixedPatch) / 2;
    if (x < 0) {
      x = 0;
    } else if (x + kFixedPatch > width) {
      x = width - kFixedPatch;
    }
    if (y < 0) {
      y = 0;
    } else if (y + kFixedPatch > height) {
      y = height - kFixedPatch;
    }
    return wxPoint(x, y);
  }
  return wxPoint(width * (column + 1) / (n + 1) - patch.x / 2, height * (row + 1) / (n + 1) - patch.y / 2);
}

wxPoint ZtwxFullMoniMeasureDlg::CalculatePosition(int index) {
  return PositionOn(GetClientSize(), mMeasurementCount, mMeasurementMethod, mPatchSize, index);
}

void ZtwxFullMoniMeasureDlg::PlacePatch(int index) {
  const wxPoint corner = CalculatePosition(index);
  if (mPane) {
    mPane->SetShape(0);
    if (mPane->GetSize() != mPatchSize) mPane->SetSize(mPatchSize);
    mPane->Move(corner);
  }
  if (!dButtonBox || !mPane) return;
  if (wxRect(corner, mPatchSize).Contains(dButtonBox->GetPosition())) {
    SetButtonBoxFlag(0);
    Refresh(true);
  }
}

void ZtwxFullMoniMeasureDlg::SetButtonBoxFlag(int flag) {
  if (!mTopSizer || !dButtonBox) return;
  if (wxSizerItem* item = ItemHolding(mTopSizer, dButtonBox)) {
    item->SetFlag(flag);
    mTopSizer->Layout();
  }
}

wxBEGIN_EVENT_TABLE(ZtwxMoniMeasureBaseDlg, ZtwxDialog) EVT_TEXT(10004, ZtwxMoniMeasureBaseDlg::OnInterval)
    EVT_BUTTON(10006, ZtwxMoniMeasureBaseDlg::OnStartStop) wxEND_EVENT_TABLE()

        void ZtwxMoniMeasureBaseDlg::OnInterval(wxCommandEvent&) {
  SendTo(*this, ZtMeasureMonitorInterval, ZtwxItem(this, 10004).GetText().atol() * 1000);
}

void ZtwxMoniMeasureBaseDlg::OnStartStop(wxCommandEvent&) {
  SendTo(*this, ZtMeasureMonitorStartStop, 0);
}

wxBEGIN_EVENT_TABLE(ZtwxMeasureDlg, ZtwxDialog) EVT_BUTTON(wxID_ANY, ZtwxMeasureDlg::OnCommandEvent)
    EVT_CHOICE(wxID_ANY, ZtwxMeasureDlg::OnCommandEvent) wxEND_EVENT_TABLE()

        void ZtwxMeasureDlg::OnCommandEvent(wxCommandEvent& event) {
  if (event.GetId() == 10000) {
    if (mCompanion) mCompanion->Show(!mCompanion->IsShown());
  } else if (event.GetId() == 10) {
    SendTo(*this, ZtMeasureWinMode, ZtwxItem(this, 10).GetValue());
  }
}

wxBEGIN_EVENT_TABLE(ZtwxFullWPEditMeasureDlg, ZtwxDialog) EVT_BUTTON(2, ZtwxFullWPEditMeasureDlg::OnStartStop)
    EVT_BUTTON(5, ZtwxFullWPEditMeasureDlg::OnCloseBtn) wxEND_EVENT_TABLE()

        void ZtwxFullWPEditMeasureDlg::OnStartStop(wxCommandEvent&) {
  SendTo(*this, ZtMeasureMonitorStartStop, 0);
}

void ZtwxFullWPEditMeasureDlg::OnCloseBtn(wxCommandEvent&) {
  SendTo(*this, ZtClose, 0);
}
