#ifndef GUI_FRAMEWORK_ZTWXTOOLKIT_H
#define GUI_FRAMEWORK_ZTWXTOOLKIT_H

#include <wx/defs.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

class wxTopLevelWindow;
class wxWindow;
struct _GtkCssProvider;
struct _XDisplay;

// The calls into the toolkit under wxWidgets (GTK 3, its GDK on X11 and its
// ATK accessible objects) that wxWidgets does not make for us, in one place:
// the rest of the GUI reaches the toolkit only through these and never
// includes the toolkit's headers.
namespace ZtwxToolkit {

// The X connection and X window of a window's widget.
struct XWindow {
  _XDisplay* display = nullptr;
  unsigned long id = 0;
};

// The X connection and window of the window's widget; none for no window,
// one not realized yet, or a display that is not X11.
XWindow XWindowOf(wxWindow* window);
// The toolkit's own X connection to the server (null before the toolkit
// starts or on a display that is not X11).
_XDisplay* ToolkitDisplay();

// Lays a drop-down list's entries out in columns when it opens, that many
// to a row, left to right: a long list then opens no taller than a small
// screen. Nothing for a window that is no drop-down list or for columns
// below 1.
void SetListColumns(wxWindow* list, int columns);

// Makes the widget's own resources (its X window) without showing it, and
// applies the styles of the widget and every widget inside it now (the
// fonts set on controls, the theme's rules): the toolkit otherwise applies
// them only when it first shows the window, so that sizes measured before
// the show would not hold them.
void RealizeWithStyles(wxWindow* window);
// The size the toolkit asks for the control as its theme and font make it,
// with no size the program gave it; none for no control.
wxSize NaturalSize(wxWindow* control);

// The height a multi-line text control needs to show the text, wrapped as
// the control wraps it, when it is width pixels wide (its margins and the
// toolkit's font for it included); -1 for a window that is no multi-line
// text control. (A frozen control's toolkit widget holds no text: the text
// is given.)
int WrappedTextHeight(wxWindow* multiLineText, const wxString& text, int width);
// Has a scrolled control (a multi-line text control) draw its scroll bar
// whenever its content is larger than it, rather than the theme's overlay
// bar, which shows only while the pointer moves over it: a user whose
// pointer is elsewhere sees that there is more. False for a window that
// does not scroll.
bool ShowScrollBarWhenNeeded(wxWindow* scrolled);

// Carries out now what the toolkit would lay out of the window's top-level
// window before its next drawing: the places of widgets whose content moved
// (a slider's knob after its value changed). A drawing forced before that
// (wxWindow::Update) would otherwise draw them where they were, and their
// new place would not be drawn until something else redraws them.
void LayOutPending(wxWindow* window);

// Sets the name assistive technologies read for the window (its widget's
// accessible object); false for no window or one without an accessible
// object.
bool SetAccessibleName(wxWindow* window, const wxString& name);
// The name assistive technologies read for the window, as a screen reader's
// bridge reads it ("" when it has none).
std::string AccessibleName(wxWindow* window);
// Sets the description assistive technologies read for the window (what a
// picture shows); the bridge tells each change to those listening. False
// as SetAccessibleName.
bool SetAccessibleDescription(wxWindow* window, const wxString& description);
// The window's accessible description ("" when it has none).
std::string AccessibleDescription(wxWindow* window);

// Makes the window's accessible object a label's, which a screen reader
// reads by its name as the keyboard comes to it (a value the program draws
// itself); false as MakeNotification.
bool MakeLabel(wxWindow* window);
// Has a screen reader read a read-only multi-line text whole as the
// keyboard comes to it: a reader reads such a field's line at the caret
// alone (a table's heading), but a label's name whole. Its accessible
// object becomes a label named by the text's words in one line, renamed as
// the text changes. False for a window that is no read-only multi-line
// text.
bool ReadWholeWhenReached(wxWindow* multiLineText);
// Makes the window's accessible object a notification, which a screen
// reader speaks, by its name, whenever the object is shown; false for no
// window or one without an accessible object.
bool MakeNotification(wxWindow* window);

// From now on a field whose text the toolkit selects as the keyboard comes
// to it (Tab, a mnemonic, the program moving the focus; not a click, which
// puts the caret where it points) has its text selected only after the
// toolkit has told screen readers of the focus. The toolkit tells of a
// field's focus twice, once at once and once when it is next idle; a
// selection between the two moves the caret, and a reader busy with the
// first then takes the caret's move for the focus and reads the text alone,
// never the field's name. Installed once; later calls do nothing.
void SelectFieldsAfterTheirFocusIsTold();
// From now on, when the toolkit enables or disables a widget, the controls
// inside it (a slider's scale in the box that holds it with its figures)
// tell screen readers of their new state too: the toolkit tells only of
// the widget whose own flag changed, and a reader keeps reading the
// controls inside as it last heard of them ("grayed" while enabled).
// Installed once.
void TellEnablingOfInnerControls();
// From now on a slider that draws its value beside its knob gives screen
// readers that value once, as its value: the toolkit gives the drawn value
// as the slider's description too, and a reader says the description after
// the value. Installed once.
void SayScaleValuesOnce();

// Where an editable field's caret stands and what of its text is selected
// (from == to: nothing), in characters; all -1 for a window that is no
// editable field.
struct FieldCaret {
  int caret = -1;
  int from = -1;
  int to = -1;
};
FieldCaret CaretOf(wxWindow* field);

// The texts of the labels a screen reader's bridge gives as the window's
// labels (the relation "labelled by"), in order, each with its line ends
// and runs of blanks as one blank; a reader says them before the name.
std::vector<std::string> AccessibleLabels(wxWindow* window);
// Keeps every static text and group box title below window (not in other
// top-level windows) from labelling a control with words of its own (a
// button, box or radio) or one the program named itself, now and whenever
// the toolkit sets its labels anew: the toolkit takes each label to label
// the next control the keyboard reaches, whatever it is, and a reader says
// that label before the control's own name ("Start Settings push button").
// A field or list after its caption keeps the caption as its label. Every
// drop-down list below window is named by the entry it shows from now on,
// none when it shows none (the toolkit keeps the last entry's name for an
// emptied list), but for one the program named itself. The number of
// labels watched.
int KeepLabelsToWordlessControlsAndNameLists(wxWindow* window);

// Tells assistive technologies that label (a radio button beside a list
// it chooses) labels control, so that a reader says its words before the
// control's name and value; false when either has no accessible object.
bool RelateAsLabel(wxWindow* label, wxWindow* control);

// Tells assistive technologies that the windows are members of one group
// (each a member of each, itself too), as a screen reader asks of radio
// buttons; how many of them have an accessible object to tell it of.
int RelateAsGroup(const std::vector<wxWindow*>& members);
// How many objects the window's accessible object names as the group it is
// a member of, as a screen reader's bridge reads its relations; 0 for none.
int AccessibleGroupSize(wxWindow* window);

// Has the toolkit's shown message boxes show their focus frame now (the
// toolkit hides it in a new window until a key is pressed in it); whether
// there was one.
bool ShowFocusOfMessageBoxes();
// Whether each shown message box of the toolkit shows its focus frame.
std::vector<bool> MessageBoxesShowingFocus();
// Has every message box of the toolkit shown from now on break a word
// longer than a line (a path, a long file name) between two characters, so
// that the box stays as narrow as a line of text; the text itself is kept
// as it is (a reader reads it and a user copies it unchanged).
void BreakLongWordsInMessageBoxes();
// The texts of the labels of each shown message box of the toolkit.
std::vector<std::string> MessageBoxTexts();

// The widget of the top-level window that holds the keyboard focus and the
// widgets that hold it, innermost first; empty when none has it.
std::vector<WXWidget> FocusChain(wxTopLevelWindow* top);

// The control of top whose widget holds the keyboard focus of the window
// as the toolkit has it (kept while the window is inactive; a choice's
// inner button counts as the choice); null when none holds it.
wxWindow* FocusedControl(wxTopLevelWindow* top);
// Gives the keyboard focus of its window, as the toolkit has it, to the
// window's first part that takes it: a control's own widget, a composite
// control's (a choice's) button, a panel's first control that the user
// can operate (shown and enabled; an empty choice is not). Unlike the
// toolkit's own move into a composite window, this also holds on a page
// just shown, which the toolkit has not laid out yet. false when nothing
// of the window can take the focus.
bool FocusControl(wxWindow* window);

// The file a shown file dialog of the toolkit has chosen ("" for none, or a
// window that is no file dialog).
std::string ChosenFile(wxWindow* fileDialog);
// Answers a shown dialog of the toolkit as its accept or its cancel button
// does.
void RespondToDialog(wxWindow* dialog, bool accept);
// How a save dialog names its file for the filter chosen: the name typed
// and the filter's index give the name to take.
using FilterRename = std::function<std::string(const std::string& name, int filter)>;
// Has a save dialog of the toolkit keep its file's name to the filter
// chosen: as the user chooses a filter, and as the dialog is accepted
// (before it asks whether to replace a file of that name), its name becomes
// what rename makes of it. Replaces the dialog's earlier rename; false for a
// window that is no save dialog of the toolkit.
bool RenameWithFilter(wxWindow* fileDialog, FilterRename rename);

// A theme rule in the toolkit's style language for every window of the
// screen, for the object's life, at the user's priority (above the theme's
// rules and the application's).
class ThemeRule {
 public:
  explicit ThemeRule(const char* css);
  ~ThemeRule();
  ThemeRule(const ThemeRule&) = delete;
  ThemeRule& operator=(const ThemeRule&) = delete;

 private:
  _GtkCssProvider* mProvider = nullptr;
};

}  // namespace ZtwxToolkit

#endif
