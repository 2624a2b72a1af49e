#ifndef GUI_ORVANE_ZTWXORVGUIDEDLG_H
#define GUI_ORVANE_ZTWXORVGUIDEDLG_H

#include <wx/gdicmn.h>

#include "ZtCore/ZtString.h"
#include "ZtwxOrvRangeNote.h"
#include "framework/ZtwxFrame.h"
#include "framework/ZtwxNavigation.h"
#include "framework/ZtwxPlacement.h"

class ZtRect;
class ZtwxBook;
class wxCloseEvent;
class wxCommandEvent;
class wxMoveEvent;
class wxSizeEvent;
class wxZtOrvPanel;

// The program's main window, the GUI side of one calibration guide of the
// library: the "Profiling" navigation column, a book of 22 pages (one panel
// each, all registered under the guide's id), the "Tools" column, the logo,
// the information text and the colour calculator, with a Help menu. It is
// built hidden; the application shows it once the library has started.
//
// Every page change switches the instrument's positioning laser and sensor
// (7006) for the page; navigation clicks ask the library for its page
// (10059), whose answer selects the book page.
class ZtwxOrvGuideDlg : public ZtwxFrame {
 public:
  // Book pages by index.
  enum Page : unsigned {
    kStartPage = 0,
    kEasyModePage = 1,
    kDDCEasyModePage = 2,
    kAdvancedModePage = 3,
    kRemoteModePage = 4,
    kBrightnessPage = 5,
    kContrastPage = 6,
    kGammaPage = 7,
    kWhitepointPage = 8,
    kCalibrationPage = 9,
    kFinetuningPage = 10,
    kSavePage = 11,
    kTestProfilePage = 12,
    kTestTAVECPage = 13,
    kTestSWOPPage = 14,
    kGamutViewPage = 15,
    kSelectProfilePage = 16,
    kGamutProjectionPage = 17,
    kEditWhitepointPage = 18,
    kSpotColorPage = 19,
    kLightboxPage = 20,
    kColorspaceSimulationPage = 21,
    kPageCount = 22
  };
  static constexpr int kAllCalibrationModes = 2047;

  ZtwxOrvGuideDlg(wxWindow* parent, long refId);
  ~ZtwxOrvGuideDlg() override;

  int AddPanel(wxZtOrvPanel* panel, const ZtString& pageText);
  int AddPanel(wxZtOrvPanel* panel, const ZtString& pageText, ZtwxNavigationTriggers triggers);
  // Asks the library for the page; false when the library kept the page
  // shown (a No to leaving it), which the GUI then shows again.
  bool Switch2Panel(long command);
  void DoChangeSelection(unsigned page, long command, long target, int raise);
  bool SetLaser(unsigned page);
  void UpdateUI();
  void EnableCalculator(bool enable);
  // A calibration or profile test runs (or ended): the calculator keeps its
  // values and is disabled while it runs; when it ends, the calculator shows
  // the white the run measured last.
  void SetMeasuring(bool measuring);
  void UpdateCalibrationModes();
  void UpdateWindowTitle();
  // Centres the window on the display (its calibration page's measuring
  // area across, the window with its frame down); a window not shown yet is
  // centred there again, with its final size, when it is first shown.
  void MoveToMonitor(int display);
  bool Show(bool show = true) override;
  // The settings mode the user chose with a mode toggle (its page): kept
  // here and, as the targets are, among the display's stored settings
  // (10119 "OrvSettingsMode"), which the library gives back at the next
  // start. The Setup entry opens its page.
  void ChooseSettingsMode(unsigned page);
  // The Advanced or Reference Mode page when that mode was chosen; else the
  // Easy Mode page of the method (DDC Easy Mode for the DDC/CI method).
  unsigned SettingsPage() const;
  // The fixed texts of the window and all its pages in the current
  // language, each by its language key with the default wording (a missing
  // key is added to the tables); missing controls are skipped.
  virtual void DoTranslation();
  // Controls without words of their own (the calculator's fields, Advanced
  // Mode's luminance and black fields, the wide-gamut check box, Spot
  // Color's sliders) bear the words beside them as accessible names.
  void NameUnlabelledControls();
  void DescribeCalculatorRGB();

  // A library page's opening message shows its information text and book
  // page; on the start page the welcome text stays; information messages
  // (1000) go to the information text, but for the instrument prompts,
  // which keep their box and switch the laser back on; the calculator shows
  // the library's values (not while measuring).
  void DoMessage(const ZtMessage& message) override;
  virtual void OnAbout(wxCommandEvent& event);
  virtual void OnMenuEvent(wxCommandEvent& event);
  virtual void OnButton(wxCommandEvent& event);
  // A calculator field the user edits: its text to the library (6001).
  virtual void OnTextInput(wxCommandEvent& event);
  void OnMove(wxMoveEvent& event) override;
  void OnClose(wxCloseEvent& event) override;

  // A page that changes navigation entries during a click: the update
  // depth that UpdateUI follows.
  void RaiseUpdateDepth() { ++mUpdateDepth; }
  void LowerUpdateDepth() { --mUpdateDepth; }

  ZtwxBook* Book() const { return mBook; }
  int CurrentPage() const { return mCurrentPage; }
  long CurrentPanelCommand() const { return mCurrentPanelCommand; }
  long GamutViewId() const { return mGamutViewId; }
  long SpotColorId() const { return mSpotColorId; }
  int DisplayIndex() const { return mDisplayIndex; }
  // The path of the profile the library last reported saved (empty: none).
  const ZtString& SavedProfilePath() const { return mSavedProfilePath; }

  // Written by the pages, read here and by other pages.
  int mCalibrationModeMask = kAllCalibrationModes;
  // While profiling, the Calibration page's Information shows what a
  // profile records (MCAutoRecordedTarget), which the targets leave alone.
  bool mShowsRecordedTargets = false;
  int mStartMode = 0;
  bool mMeasuring = false;
  // What quitting would lose and whether a profile can be saved, as the
  // library last said (MCUnsavedWork, the bits of MCCalibrationRecord::Work).
  long mUnsavedWork = 0;
  bool CanSaveProfile() const;
  // The question of what quitting would lose; empty when nothing would be.
  ZtString LostAtQuit() const;
  // A page is left with a typed target in its field: a refusal of it is
  // shown in a box, as the information line goes to the next page.
  bool mLeavingWithTypedTarget = false;
  // The navigation entries: each shows another page.
  static bool IsNavigationEntry(int id);
  // Typed targets the library refused so far (10110).
  long Refusals() const { return mRefusals; }
  // A typed target (10109) is on its way to the library from now until its
  // answer is in; meanwhile, whether the library refused it, so that the
  // target in effect it answers with leaves the form typed in as it is.
  void SendingTypedTarget(bool sending) { mRefusalsBeforeTyped = sending ? mRefusals : -1; }
  bool TypedTargetRefused() const { return mRefusalsBeforeTyped >= 0 && mRefusals > mRefusalsBeforeTyped; }
  // A typed target was taken: a refusal's words on the information line
  // give way to the text that stood there before.
  void TypedTargetTaken();
  // The last refusal's words in a box: the page is being left and the
  // information line goes with it.
  void ShowLastRefusalInBox();
  // Tells screen readers what the information line shows now: a result
  // (what a run, a button or the library did, a refusal), which a reader
  // speaks whole wherever the keyboard is.
  void SayInformation();
  // Names each navigation entry's button after its label as a page ("Start
  // page"), apart from the page's own buttons ("Start"); again when a label
  // changes.
  void NameNavigationButtons();
  ZtString mDisplayName;
  ZtString mDisplaySerial;
  ZtString mSavedProfilePath;

 private:
  // Keeps the colour as the window's text colour without styling the window
  // or passing it on to the controls below.
  void RecordForegroundColour(const wxColour& colour);
  void CreatePanels();
  // Each calculator field at least as wide as the widest value it shows, and
  // the information text four lines high.
  void WidenCalculatorFields();
  void FitMinimumToShownControls();
  int LeastInformationHeight();
  void FitInformationLine();
  // Fits the line once the window is laid out anew (after this event).
  void FitInformationLineLater();
  void KeepRoomForControls();
  void PlaceForFirstShow();
  void Place(int display);
  int CentredLeft(const ZtRect& display, int width, int frameLeft);
  void LayOutMeasuringAreaPage();
  wxPoint KeptOnDisplay(int display, const wxRect& place);
  wxRect WorkAreaOf(int display);
  void KeepFocusOnThePageShown(wxWindow* focus);
  void WidenForOneRowOfPoints(int display);
  void SetInformationText(const ZtString& text, const ZtString& key);
  // A page opened: its instruction, what the information line shows once
  // the page's messages are in, is told to screen readers, as a sighted
  // user reads it on opening the page.
  void SayPageInstructionLater();
  void ShowLibraryPage(long command);
  // Whether the library's message of that command shows a page.
  static bool IsPageCommand(long command);
  void KeepWelcomeText();
  void InformationMessage(const ZtMessage& message);
  // Whether a language key is that of a page's own help text.
  static bool IsPageHelp(long key);
  void CalculatorValue(long code, const ZtString& text);
  void MeasuredValue(long kind, const ZtString& text);
  void KeepRunWhite(long kind, const ZtString& text);
  void ShowRunWhite();
  void Highlight(int triggerId);
  void StoredSetting(const ZtString& text);
  bool ShowSettingsText(long command);
  // Before a navigation click leaves a running calibration: whether the user
  // agrees to stop it (it is then stopped); true when none runs.
  bool MayLeaveRunningCalibration();
  // Before the program quits (the window closed, or Quit): a target still
  // in its field is taken first; then a running calibration or profile
  // test, and what quitting would lose (a calibration no profile holds, a
  // finetuning the profile does not hold, an Edit Whitepoint adjustment, a
  // light-box level), are asked about, No the default. Whether to quit.
  bool MayQuit();
  // The Advanced Mode page's typed target, before a page is left.
  void TakeTypedTarget();
  // A typed target the library refused (10110): its words, with the range,
  // on the information line, or in a box while the page is being left.
  void TargetRefused(const ZtMessage& message);

  bool AskBeforeQuitting(const char* key, const char* text);
  bool AskBeforeQuitting(const ZtString& question);
  void SaveSupportData();
  void ShowGamutView();
  void ShowSpotColor();

  int mUpdateDepth = 0;
  long mRefusals = 0;
  long mRefusalsBeforeTyped = -1;
  // The information line shows a refusal; its text before it.
  bool mRefusalShown = false;
  ZtString mInfoBeforeRefusal;
  ZtString mLastRefusal;
  int mCurrentPage = -1;
  long mCurrentPanelCommand = 0;
  // The library sent the shown page's command again during the last page
  // change: it kept that page.
  bool mPageKept = false;
  long mGamutViewId = 0;
  long mSpotColorId = 0;
  ZtwxNavigation* mNavigation = nullptr;
  ZtwxBook* mBook = nullptr;
  bool mReady = false;
  int mDisplayIndex = 0;
  unsigned mSettingsMode = kEasyModePage;
  // The display MoveToMonitor centred the hidden window on (-1: none), where
  // it is centred once more with its final size just before its first show.
  int mCentreWhenShown = -1;
  // The window's minimum taken again from its controls, realized, before
  // its first show.
  bool mFittedWhenShown = false;
  bool mFitInformationQueued = false;
  // Whether the page shown at the first activation was told by its
  // instruction.
  bool mStartInstructionTold = false;
  // The frame asked for before the first show.
  ZtwxFrameSides mFrame;
  // A calculator field's text that names no colour.
  ZtwxOrvRangeNote mCalculatorNote;
  // The measured values of the white patch a running calibration or test
  // measured last, by kind (10500).
  struct RunWhite {
    static constexpr int kKinds = 6;
    bool measuring = false;
    bool measured = false;
    ZtString lines[kKinds];
  };
  RunWhite mRunWhite;

  wxDECLARE_EVENT_TABLE();
};

#endif
