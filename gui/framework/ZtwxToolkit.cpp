#include "framework/ZtwxToolkit.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <string>
#include <utility>

#include "ZtCore/ZtString.h"

// Last: Xlib's macros (None, Bool, Status), which GDK's X11 header brings,
// would clash with the headers above.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

// The widget of a window; null for no window or one without a widget yet.
GtkWidget* WidgetOf(wxWindow* window) {
  return window ? window->GetHandle() : nullptr;
}

void NoteScale(GtkWidget* child, gpointer data) {
  if (GTK_IS_SCALE(child)) *static_cast<GtkWidget**>(data) = child;
}

// The widget a reader meets for a window: a scrolled field's text view, not
// the scrolled window around it; a slider's scale, not the box that holds
// it with its figures.
GtkWidget* ReadWidgetOf(wxWindow* window) {
  GtkWidget* widget = WidgetOf(window);
  if (widget && GTK_IS_SCROLLED_WINDOW(widget)) {
    if (GtkWidget* inside = gtk_bin_get_child(GTK_BIN(widget))) return inside;
  }
  if (widget && GTK_IS_BOX(widget)) {
    GtkWidget* scale = nullptr;
    gtk_container_foreach(GTK_CONTAINER(widget), NoteScale, &scale);
    if (scale) return scale;
  }
  return widget;
}

// The accessible object of a widget; null without one.
AtkObject* AccessibleOf(GtkWidget* widget) {
  return widget ? gtk_widget_get_accessible(widget) : nullptr;
}

// Gives a window's widget the role a reader says; false without one.
bool SetRole(wxWindow* window, AtkRole role) {
  AtkObject* accessible = AccessibleOf(WidgetOf(window));
  if (!accessible) return false;
  atk_object_set_role(accessible, role);
  return true;
}

void ApplyStyles(GtkWidget* widget);

void ApplyStylesToChild(GtkWidget* child, gpointer /*data*/) {
  ApplyStyles(child);
}

void ApplyStyles(GtkWidget* widget) {
  // Invalidating a style context is the one way to have the toolkit compute
  // a hidden widget's styles at once. GTK 3 deprecates the call because it
  // invalidates contexts by itself, but only as it lays a window out for
  // drawing: for a hidden window, at its first show.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_style_context_invalidate(gtk_widget_get_style_context(widget));
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), ApplyStylesToChild, nullptr);
}

}  // namespace

namespace ZtwxToolkit {

XWindow XWindowOf(wxWindow* window) {
  GtkWidget* widget = WidgetOf(window);
  GdkWindow* own = widget ? gtk_widget_get_window(widget) : nullptr;
  if (!own || !GDK_IS_X11_WINDOW(own)) return XWindow();
  return XWindow{gdk_x11_display_get_xdisplay(gdk_window_get_display(own)), gdk_x11_window_get_xid(own)};
}

_XDisplay* ToolkitDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return gdk_x11_display_get_xdisplay(display);
}

void RealizeWithStyles(wxWindow* window) {
  GtkWidget* widget = WidgetOf(window);
  if (!widget) return;
  gtk_widget_realize(widget);
  ApplyStyles(widget);
}

void SetListColumns(wxWindow* list, int columns) {
  GtkWidget* widget = WidgetOf(list);
  if (!widget || !GTK_IS_COMBO_BOX(widget) || columns < 1) return;
  gtk_combo_box_set_wrap_width(GTK_COMBO_BOX(widget), columns);
}

wxSize NaturalSize(wxWindow* control) {
  GtkWidget* widget = WidgetOf(control);
  if (!widget) return wxSize();
  // The request the program set is put aside for the measure and restored.
  int width = -1;
  int height = -1;
  gtk_widget_get_size_request(widget, &width, &height);
  gtk_widget_set_size_request(widget, -1, -1);
  GtkRequisition natural{0, 0};
  gtk_widget_get_preferred_size(widget, nullptr, &natural);
  gtk_widget_set_size_request(widget, width, height);
  return wxSize(natural.width, natural.height);
}

namespace {

// Marks a widget that the program named for readers itself.
constexpr const char* kNamedByProgram = "zt-named-for-readers";

// Marks a label whose widget is watched.
constexpr const char* kLabelWatched = "zt-label-watched";

// The widget, or the choice it is the inner button of, named by the program.
bool NamedByProgram(GtkWidget* widget) {
  GtkWidget* choice = gtk_widget_get_ancestor(widget, GTK_TYPE_COMBO_BOX);
  return g_object_get_data(G_OBJECT(widget), kNamedByProgram) ||
         (choice && g_object_get_data(G_OBJECT(choice), kNamedByProgram));
}

// Whether a label may be the label a reader says for the widget: not for a
// button, box or radio (a choice's inner button aside), whose own words name
// it, nor for a widget the program named itself, nor for a window (one
// opened over the label's window is named by its own title).
bool MayLabel(GtkWidget* target) {
  if (NamedByProgram(target) || gtk_widget_is_toplevel(target)) return false;
  return !GTK_IS_BUTTON(target) || gtk_widget_get_ancestor(target, GTK_TYPE_COMBO_BOX) != nullptr;
}

// The toolkit sets a label's widget anew whenever it orders the keyboard's
// way through the window: a label whose widget may not bear it lets it go.
void LabelWidgetSet(GObject* label, GParamSpec* /*spec*/, gpointer /*data*/) {
  GtkWidget* target = gtk_label_get_mnemonic_widget(GTK_LABEL(label));
  if (target && !MayLabel(target)) gtk_label_set_mnemonic_widget(GTK_LABEL(label), nullptr);
}

// Marks a drop-down list whose name follows its entry.
constexpr const char* kNameFollowsEntry = "zt-name-follows-entry";

// A list's name is the entry it shows, none when it shows none: the
// toolkit otherwise keeps the name of the entry it showed last once the
// list is emptied.
void EntryChanged(GtkComboBox* combo, gpointer /*data*/) {
  GtkWidget* widget = GTK_WIDGET(combo);
  if (NamedByProgram(widget)) return;
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  if (!accessible) return;
  gchar* text = nullptr;
  GtkTreeIter iter;
  GtkTreeModel* model = gtk_combo_box_get_model(combo);
  if (model && gtk_combo_box_get_active_iter(combo, &iter)) {
    const gint columns = gtk_tree_model_get_n_columns(model);
    for (gint column = 0; column < columns && !text; ++column) {
      if (gtk_tree_model_get_column_type(model, column) == G_TYPE_STRING)
        gtk_tree_model_get(model, &iter, column, &text, -1);
    }
  }
  atk_object_set_name(accessible, text ? text : "");
  g_free(text);
}

}  // namespace

bool SetAccessibleName(wxWindow* window, const wxString& name) {
  GtkWidget* widget = ReadWidgetOf(window);
  AtkObject* accessible = AccessibleOf(widget);
  if (!accessible) return false;
  atk_object_set_name(accessible, name.utf8_str());
  // Its own name: no label the toolkit took to be its label is said first.
  g_object_set_data(G_OBJECT(widget), kNamedByProgram, widget);
  GList* labels = gtk_widget_list_mnemonic_labels(widget);
  for (GList* link = labels; link; link = link->next) {
    if (GTK_IS_LABEL(link->data)) gtk_label_set_mnemonic_widget(GTK_LABEL(link->data), nullptr);
  }
  g_list_free(labels);
  return true;
}

std::string AccessibleName(wxWindow* window) {
  AtkObject* accessible = AccessibleOf(ReadWidgetOf(window));
  const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
  return name ? name : "";
}

std::vector<std::string> AccessibleLabels(wxWindow* window) {
  std::vector<std::string> labels;
  AtkObject* accessible = AccessibleOf(ReadWidgetOf(window));
  AtkRelationSet* set = accessible ? atk_object_ref_relation_set(accessible) : nullptr;
  if (!set) return labels;
  AtkRelation* relation = atk_relation_set_get_relation_by_type(set, ATK_RELATION_LABELLED_BY);
  GPtrArray* targets = relation ? atk_relation_get_target(relation) : nullptr;
  for (guint i = 0; targets && i < targets->len; ++i) {
    const char* name = atk_object_get_name(ATK_OBJECT(g_ptr_array_index(targets, i)));
    const ZtString said = ZtString(name ? name : "").CollapsedBlanks(" \n\t");
    labels.emplace_back(said.c_str(), static_cast<size_t>(said.length()));
  }
  g_object_unref(set);
  return labels;
}

int KeepLabelsToWordlessControlsAndNameLists(wxWindow* window) {
  if (!window) return 0;
  int kept = 0;
  for (wxWindow* child : window->GetChildren()) {
    if (child->IsTopLevel()) continue;
    GtkWidget* widget = WidgetOf(child);
    if (widget && GTK_IS_COMBO_BOX(widget) && !g_object_get_data(G_OBJECT(widget), kNameFollowsEntry)) {
      g_object_set_data(G_OBJECT(widget), kNameFollowsEntry, widget);
      g_signal_connect(widget, "changed", G_CALLBACK(EntryChanged), nullptr);
      EntryChanged(GTK_COMBO_BOX(widget), nullptr);
    }
    // A group box's title is a label of its frame.
    if (widget && GTK_IS_FRAME(widget)) widget = gtk_frame_get_label_widget(GTK_FRAME(widget));
    if (widget && GTK_IS_LABEL(widget) && !g_object_get_data(G_OBJECT(widget), kLabelWatched)) {
      g_object_set_data(G_OBJECT(widget), kLabelWatched, widget);
      g_signal_connect(widget, "notify::mnemonic-widget", G_CALLBACK(LabelWidgetSet), nullptr);
      LabelWidgetSet(G_OBJECT(widget), nullptr, nullptr);
      ++kept;
    }
    kept += KeepLabelsToWordlessControlsAndNameLists(child);
  }
  return kept;
}

bool SetAccessibleDescription(wxWindow* window, const wxString& description) {
  AtkObject* accessible = AccessibleOf(WidgetOf(window));
  if (!accessible) return false;
  atk_object_set_description(accessible, description.utf8_str());
  return true;
}

std::string AccessibleDescription(wxWindow* window) {
  AtkObject* accessible = AccessibleOf(WidgetOf(window));
  const char* description = accessible ? atk_object_get_description(accessible) : nullptr;
  return description ? description : "";
}

bool MakeLabel(wxWindow* window) {
  return SetRole(window, ATK_ROLE_LABEL);
}

bool MakeNotification(wxWindow* window) {
  return SetRole(window, ATK_ROLE_NOTIFICATION);
}

namespace {

constexpr const char* kReadWholeKey = "zt-read-whole";

// The text's words in one line: line ends and runs of blanks as one blank.
std::string WordsOf(GtkTextBuffer* buffer) {
  GtkTextIter start;
  GtkTextIter end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string words;
  bool blank = false;
  for (const char* c = text; c && *c; ++c) {
    if (*c == ' ' || *c == '\n' || *c == '\r' || *c == '\t') {
      blank = !words.empty();
      continue;
    }
    if (blank) words += ' ';
    blank = false;
    words += *c;
  }
  g_free(text);
  return words;
}

// Names the view's accessible object by the words of the buffer it shows.
void NameAfterText(GtkTextBuffer* buffer, gpointer view) {
  if (gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)) != buffer) return;
  if (AtkObject* accessible = AccessibleOf(GTK_WIDGET(view)))
    atk_object_set_name(accessible, WordsOf(buffer).c_str());
}

// Follows the buffer the view shows: a frozen text control shows a buffer
// of its own until it is thawed, then its own again with the text written
// meanwhile.
void FollowBuffer(GtkWidget* view) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  if (!g_object_get_data(G_OBJECT(buffer), kReadWholeKey)) {
    g_object_set_data(G_OBJECT(buffer), kReadWholeKey, buffer);
    g_signal_connect_object(buffer, "changed", G_CALLBACK(NameAfterText), view, GConnectFlags(0));
  }
  NameAfterText(buffer, view);
}

void BufferReplaced(GObject* view, GParamSpec*, gpointer) {
  FollowBuffer(GTK_WIDGET(view));
}

}  // namespace

bool ReadWholeWhenReached(wxWindow* multiLineText) {
  GtkWidget* widget = ReadWidgetOf(multiLineText);
  if (!widget || !GTK_IS_TEXT_VIEW(widget) || gtk_text_view_get_editable(GTK_TEXT_VIEW(widget))) return false;
  AtkObject* accessible = AccessibleOf(widget);
  if (!accessible) return false;
  if (g_object_get_data(G_OBJECT(widget), kReadWholeKey)) return true;
  g_object_set_data(G_OBJECT(widget), kReadWholeKey, widget);
  atk_object_set_role(accessible, ATK_ROLE_LABEL);
  g_signal_connect(widget, "notify::buffer", G_CALLBACK(BufferReplaced), nullptr);
  FollowBuffer(widget);
  return true;
}

namespace {

// A spin button's caret is put at the start of its selected text: a step
// (Up, Down) rewrites the text and leaves the caret at the start, and a
// caret that moves then is read as a line moved to, the new value said
// once more beside the value the step tells. Other fields keep the caret
// at the end, as the toolkit puts it.
gboolean SelectIfStillFocused(gpointer data) {
  GtkWidget* field = GTK_WIDGET(data);
  if (!gtk_widget_has_focus(field)) return G_SOURCE_REMOVE;
  if (GTK_IS_SPIN_BUTTON(field)) {
    gtk_editable_select_region(GTK_EDITABLE(field), -1, 0);
  } else {
    gtk_editable_select_region(GTK_EDITABLE(field), 0, -1);
  }
  return G_SOURCE_REMOVE;
}

// Whether the event the toolkit handles now is a click (a focus it brings
// puts the caret where the pointer is).
bool HandlingAClick() {
  GdkEvent* event = gtk_get_current_event();
  if (!event) return false;
  const GdkEventType type = gdk_event_get_event_type(event);
  gdk_event_free(event);
  return type == GDK_BUTTON_PRESS || type == GDK_2BUTTON_PRESS || type == GDK_3BUTTON_PRESS ||
         type == GDK_BUTTON_RELEASE || type == GDK_TOUCH_BEGIN;
}

// Runs as a widget is given the keyboard: an editable field's text is
// selected once the toolkit has told of the focus both times. Its second
// telling waits for two idle turns of the toolkit; an idle call of lower
// priority runs after both.
gboolean SelectAfterFocusTold(GSignalInvocationHint* /*hint*/, guint count, const GValue* values,
                              gpointer /*data*/) {
  GObject* object = count > 0 ? static_cast<GObject*>(g_value_get_object(&values[0])) : nullptr;
  if (!object || !GTK_IS_ENTRY(object)) return TRUE;
  GtkWidget* field = GTK_WIDGET(object);
  if (!gtk_editable_get_editable(GTK_EDITABLE(field)) || HandlingAClick()) return TRUE;
  g_idle_add_full(G_PRIORITY_LOW, SelectIfStillFocused, g_object_ref(field), g_object_unref);
  return TRUE;
}

// Runs as the toolkit changes a widget's state flags, which it does for
// every widget inside one it enables or disables: a widget enabled or
// disabled by its holder (its own flag unchanged, set) tells readers, as
// the toolkit does only for the widget whose own flag changed.
gboolean TellEnablingByHolder(GSignalInvocationHint* /*hint*/, guint count, const GValue* values,
                              gpointer /*data*/) {
  GObject* object = count > 1 ? static_cast<GObject*>(g_value_get_object(&values[0])) : nullptr;
  if (!object || !GTK_IS_WIDGET(object)) return TRUE;
  GtkWidget* widget = GTK_WIDGET(object);
  const auto before = static_cast<GtkStateFlags>(g_value_get_flags(&values[1]));
  const bool wasEnabled = (before & GTK_STATE_FLAG_INSENSITIVE) == 0;
  const bool enabled = gtk_widget_is_sensitive(widget) != FALSE;
  if (enabled == wasEnabled || !gtk_widget_get_sensitive(widget)) return TRUE;
  if (AtkObject* accessible = gtk_widget_get_accessible(widget)) {
    atk_object_notify_state_change(accessible, ATK_STATE_SENSITIVE, enabled);
    atk_object_notify_state_change(accessible, ATK_STATE_ENABLED, enabled);
  }
  return TRUE;
}

}  // namespace

void SelectFieldsAfterTheirFocusIsTold() {
  static bool installed = false;
  if (installed) return;
  GtkSettings* settings = gtk_settings_get_default();
  const guint grab = g_signal_lookup("grab-focus", GTK_TYPE_WIDGET);
  if (!settings || grab == 0) return;
  g_object_set(settings, "gtk-entry-select-on-focus", FALSE, nullptr);
  g_signal_add_emission_hook(grab, 0, SelectAfterFocusTold, nullptr, nullptr);
  installed = true;
}

void TellEnablingOfInnerControls() {
  static bool installed = false;
  if (installed) return;
  g_type_class_ref(GTK_TYPE_WIDGET);
  const guint changed = g_signal_lookup("state-flags-changed", GTK_TYPE_WIDGET);
  if (changed == 0) return;
  g_signal_add_emission_hook(changed, 0, TellEnablingByHolder, nullptr, nullptr);
  installed = true;
}

FieldCaret CaretOf(wxWindow* field) {
  FieldCaret where;
  GtkWidget* widget = WidgetOf(field);
  if (!widget || !GTK_IS_EDITABLE(widget)) return where;
  GtkEditable* editable = GTK_EDITABLE(widget);
  where.caret = gtk_editable_get_position(editable);
  gint from = 0;
  gint to = 0;
  if (!gtk_editable_get_selection_bounds(editable, &from, &to)) from = to = where.caret;
  where.from = from;
  where.to = to;
  return where;
}

namespace {

// The class above a scale's accessible class: it gives a description set,
// or the tooltip, where the scale's class gives the value it draws.
AtkObjectClass* gScaleParentClass = nullptr;

const gchar* ScaleDescription(AtkObject* accessible) {
  return gScaleParentClass->get_description(accessible);
}

}  // namespace

void SayScaleValuesOnce() {
  if (gScaleParentClass) return;
  g_type_class_ref(GTK_TYPE_SCALE);
  const GType accessibleType = g_type_from_name("GtkScaleAccessible");
  if (accessibleType == 0) return;
  auto* scaleClass = static_cast<AtkObjectClass*>(g_type_class_ref(accessibleType));
  auto* parentClass = static_cast<AtkObjectClass*>(g_type_class_peek_parent(scaleClass));
  if (!parentClass || !parentClass->get_description) return;
  gScaleParentClass = parentClass;
  scaleClass->get_description = ScaleDescription;
}

bool RelateAsLabel(wxWindow* label, wxWindow* control) {
  GtkWidget* from = WidgetOf(label);
  GtkWidget* to = ReadWidgetOf(control);
  AtkObject* labelling = from ? gtk_widget_get_accessible(from) : nullptr;
  AtkObject* labelled = to ? gtk_widget_get_accessible(to) : nullptr;
  if (!labelling || !labelled) return false;
  atk_object_add_relationship(labelled, ATK_RELATION_LABELLED_BY, labelling);
  atk_object_add_relationship(labelling, ATK_RELATION_LABEL_FOR, labelled);
  return true;
}

int RelateAsGroup(const std::vector<wxWindow*>& members) {
  std::vector<AtkObject*> accessibles;
  for (wxWindow* member : members) {
    if (AtkObject* accessible = AccessibleOf(WidgetOf(member))) accessibles.push_back(accessible);
  }
  for (AtkObject* member : accessibles) {
    for (AtkObject* other : accessibles) atk_object_add_relationship(member, ATK_RELATION_MEMBER_OF, other);
  }
  return static_cast<int>(accessibles.size());
}

int AccessibleGroupSize(wxWindow* window) {
  AtkObject* accessible = AccessibleOf(WidgetOf(window));
  AtkRelationSet* set = accessible ? atk_object_ref_relation_set(accessible) : nullptr;
  if (!set) return 0;
  AtkRelation* relation = atk_relation_set_get_relation_by_type(set, ATK_RELATION_MEMBER_OF);
  GPtrArray* targets = relation ? atk_relation_get_target(relation) : nullptr;
  const int size = targets ? static_cast<int>(targets->len) : 0;
  g_object_unref(set);
  return size;
}

bool ShowFocusOfMessageBoxes() {
  bool shown = false;
  GList* windows = gtk_window_list_toplevels();
  for (GList* link = windows; link; link = link->next) {
    GtkWidget* window = GTK_WIDGET(link->data);
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(window)) {
      gtk_window_set_focus_visible(GTK_WINDOW(window), TRUE);
      shown = true;
    }
  }
  g_list_free(windows);
  return shown;
}

std::vector<bool> MessageBoxesShowingFocus() {
  std::vector<bool> boxes;
  GList* windows = gtk_window_list_toplevels();
  for (GList* link = windows; link; link = link->next) {
    GtkWidget* window = GTK_WIDGET(link->data);
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(window))
      boxes.push_back(gtk_window_get_focus_visible(GTK_WINDOW(window)) != FALSE);
  }
  g_list_free(windows);
  return boxes;
}

namespace {

// Each label of a message box's message area (its primary and secondary
// text).
template <typename Visit>
void ForMessageLabels(GtkWidget* box, Visit visit) {
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
  GList* children = area ? gtk_container_get_children(GTK_CONTAINER(area)) : nullptr;
  for (GList* link = children; link; link = link->next) {
    if (GTK_IS_LABEL(link->data)) visit(GTK_LABEL(link->data));
  }
  g_list_free(children);
}

// A label that wraps a word longer than a line between two characters,
// with no hyphen drawn at the break (a hyphen would read as part of a path).
void BreakLongWords(GtkLabel* label) {
  if (gtk_label_get_line_wrap_mode(label) == PANGO_WRAP_WORD_CHAR) return;
  gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
  PangoAttrList* shown = gtk_label_get_attributes(label);
  PangoAttrList* attributes = shown ? pango_attr_list_copy(shown) : pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
  gtk_label_set_attributes(label, attributes);
  pango_attr_list_unref(attributes);
}

// Runs as any widget is about to be realized or shown, before the toolkit
// sizes it: a message box's labels break words longer than a line.
gboolean BreakWordsOfMessageBox(GSignalInvocationHint* /*hint*/, guint count, const GValue* values,
                                gpointer /*data*/) {
  GObject* widget = count > 0 ? static_cast<GObject*>(g_value_get_object(&values[0])) : nullptr;
  if (widget && GTK_IS_MESSAGE_DIALOG(widget)) ForMessageLabels(GTK_WIDGET(widget), BreakLongWords);
  return TRUE;
}

}  // namespace

void BreakLongWordsInMessageBoxes() {
  static bool installed = false;
  if (installed) return;
  // The toolkit may size a box as it is realized, before it is shown.
  for (const char* signal : {"realize", "show"}) {
    const guint id = g_signal_lookup(signal, GTK_TYPE_WIDGET);
    if (id != 0) g_signal_add_emission_hook(id, 0, BreakWordsOfMessageBox, nullptr, nullptr);
  }
  installed = true;
}

std::vector<std::string> MessageBoxTexts() {
  std::vector<std::string> texts;
  GList* windows = gtk_window_list_toplevels();
  for (GList* link = windows; link; link = link->next) {
    GtkWidget* window = GTK_WIDGET(link->data);
    if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_visible(window)) continue;
    ForMessageLabels(window, [&](GtkLabel* label) {
      const char* text = gtk_label_get_text(label);
      if (text && *text) texts.emplace_back(text);
    });
  }
  g_list_free(windows);
  return texts;
}

std::vector<WXWidget> FocusChain(wxTopLevelWindow* top) {
  std::vector<WXWidget> chain;
  GtkWidget* widget = WidgetOf(top);
  if (!widget || !GTK_IS_WINDOW(widget)) return chain;
  for (GtkWidget* holder = gtk_window_get_focus(GTK_WINDOW(widget)); holder;
       holder = gtk_widget_get_parent(holder))
    chain.push_back(holder);
  return chain;
}

int WrappedTextHeight(wxWindow* multiLineText, const wxString& text, int width) {
  GtkWidget* widget = WidgetOf(multiLineText);
  GtkWidget* inside = widget && GTK_IS_SCROLLED_WINDOW(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : widget;
  if (!inside || !GTK_IS_TEXT_VIEW(inside)) return -1;
  GtkTextView* view = GTK_TEXT_VIEW(inside);
  PangoLayout* layout = gtk_widget_create_pango_layout(inside, text.utf8_str());
  const int wrapWidth = width - gtk_text_view_get_left_margin(view) - gtk_text_view_get_right_margin(view);
  pango_layout_set_width(layout, std::max(1, wrapWidth) * PANGO_SCALE);
  switch (gtk_text_view_get_wrap_mode(view)) {
    case GTK_WRAP_CHAR:
      pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
      break;
    case GTK_WRAP_WORD:
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
      break;
    case GTK_WRAP_NONE:
      pango_layout_set_width(layout, -1);
      break;
    default:
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      break;
  }
  int textWidth = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &textWidth, &height);
  g_object_unref(layout);
  return height + gtk_text_view_get_top_margin(view) + gtk_text_view_get_bottom_margin(view);
}

bool ShowScrollBarWhenNeeded(wxWindow* scrolled) {
  GtkWidget* widget = WidgetOf(scrolled);
  if (!widget || !GTK_IS_SCROLLED_WINDOW(widget)) return false;
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
  return true;
}

void LayOutPending(wxWindow* window) {
  GtkWidget* widget = WidgetOf(window);
  GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
  if (!top || !GTK_IS_WINDOW(top) || !gtk_widget_get_visible(top)) return;
  gtk_container_check_resize(GTK_CONTAINER(top));
}

namespace {

// The first widget inside the widget (a composite's own parts too) that
// takes the focus, visible and sensitive, else the widget itself where it
// takes it; null for none. Inside first: a panel's first control rather
// than the panel, a choice's button rather than the choice.
GtkWidget* FocusTaker(GtkWidget* widget) {
  if (!gtk_widget_get_visible(widget) || !gtk_widget_is_sensitive(widget)) return nullptr;
  GtkWidget* found = nullptr;
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
          auto* taker = static_cast<GtkWidget**>(data);
          if (!*taker) *taker = FocusTaker(child);
        },
        &found);
  }
  if (!found && gtk_widget_get_can_focus(widget)) found = widget;
  return found;
}

}  // namespace

wxWindow* FocusedControl(wxTopLevelWindow* top) {
  GtkWidget* widget = WidgetOf(top);
  if (!widget || !GTK_IS_WINDOW(widget)) return nullptr;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
  if (!focus) return nullptr;
  std::vector<wxWindow*> windows{top};
  for (size_t i = 0; i < windows.size(); ++i) {
    for (wxWindow* child : windows[i]->GetChildren()) {
      if (!child->IsTopLevel()) windows.push_back(child);
    }
  }
  // The innermost window whose widget is the focus widget or holds it.
  for (GtkWidget* holder = focus; holder && holder != widget; holder = gtk_widget_get_parent(holder)) {
    for (wxWindow* window : windows) {
      if (window != top && window->GetHandle() == holder) return window;
    }
  }
  return nullptr;
}

bool FocusControl(wxWindow* control) {
  GtkWidget* widget = WidgetOf(control);
  GtkWidget* taker = widget ? FocusTaker(widget) : nullptr;
  if (!taker) return false;
  gtk_widget_grab_focus(taker);
  return true;
}

std::string ChosenFile(wxWindow* fileDialog) {
  GtkWidget* widget = WidgetOf(fileDialog);
  if (!widget || !GTK_IS_FILE_CHOOSER(widget)) return std::string();
  gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(widget));
  const std::string chosen = name ? name : "";
  g_free(name);
  return chosen;
}

void RespondToDialog(wxWindow* dialog, bool accept) {
  GtkWidget* widget = WidgetOf(dialog);
  if (!widget || !GTK_IS_DIALOG(widget)) return;
  gtk_dialog_response(GTK_DIALOG(widget), accept ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
}

namespace {

constexpr const char* kRenameKey = "zt-filter-rename";

// Whether the name typed names a folder (which the chooser opens on
// Return, as a user typing a folder's name expects).
bool NamesFolder(GtkFileChooser* chooser, const std::string& name) {
  if (name.empty()) return false;
  gchar* folder = gtk_file_chooser_get_current_folder(chooser);
  const std::string path = name[0] == '/' || !folder ? name : std::string(folder) + "/" + name;
  g_free(folder);
  return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR);
}

void NoteEntryOfText(GtkWidget* widget, gpointer data) {
  auto* wanted = static_cast<std::pair<const char*, GtkWidget*>*>(data);
  if (wanted->second) return;
  if (GTK_IS_ENTRY(widget) && g_strcmp0(gtk_entry_get_text(GTK_ENTRY(widget)), wanted->first) == 0) {
    wanted->second = widget;
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), NoteEntryOfText, data);
  }
}

// The chooser's name field made to read renamed from name, only the end of
// it that differs replaced: the toolkit's own way to set the name empties
// the field first, and a name with a folder part ("reports/plain") then
// has its folder read anew, which the chooser waits for, so that the Return
// that accepted it saves nothing.
void RenameTypedName(GtkFileChooser* chooser, const std::string& name, const std::string& renamed) {
  std::pair<const char*, GtkWidget*> wanted{name.c_str(), nullptr};
  gtk_container_forall(GTK_CONTAINER(chooser), NoteEntryOfText, &wanted);
  if (!wanted.second) {
    gtk_file_chooser_set_current_name(chooser, renamed.c_str());
    return;
  }
  size_t same = 0;
  while (same < name.size() && same < renamed.size() && name[same] == renamed[same]) ++same;
  // Back to the start of a character.
  while (same > 0 && (static_cast<unsigned char>(name[same]) & 0xC0) == 0x80) --same;
  GtkEditable* field = GTK_EDITABLE(wanted.second);
  const gint from = static_cast<gint>(g_utf8_strlen(name.c_str(), static_cast<gssize>(same)));
  gtk_editable_delete_text(field, from, -1);
  gint at = from;
  gtk_editable_insert_text(field, renamed.c_str() + same, static_cast<gint>(renamed.size() - same), &at);
  gtk_editable_set_position(field, -1);
}

// The chooser's name as its rename makes it for the filter chosen; as the
// chooser is accepted, the name field is only changed where the name
// changes, the chooser saving it on that same Return.
void FollowFilter(GtkFileChooser* chooser, bool accepting) {
  const auto* rename = static_cast<const FilterRename*>(g_object_get_data(G_OBJECT(chooser), kRenameKey));
  if (!rename || gtk_file_chooser_get_action(chooser) != GTK_FILE_CHOOSER_ACTION_SAVE) return;
  gchar* typed = gtk_file_chooser_get_current_name(chooser);
  const std::string name = typed ? typed : "";
  g_free(typed);
  if (NamesFolder(chooser, name)) return;
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  const int filter = g_slist_index(filters, gtk_file_chooser_get_filter(chooser));
  g_slist_free(filters);
  const std::string renamed = (*rename)(name, filter);
  if (renamed == name) return;
  if (accepting) {
    RenameTypedName(chooser, name, renamed);
  } else {
    gtk_file_chooser_set_current_name(chooser, renamed.c_str());
  }
}

void OnFilterChosen(GObject* chooser, GParamSpec* /*property*/, gpointer /*data*/) {
  FollowFilter(GTK_FILE_CHOOSER(chooser), false);
}

// Runs before any handler of a dialog's response: an accepted chooser with
// a rename names its file before the toolkit checks whether it exists and
// before the program reads it.
gboolean RenameOnAccept(GSignalInvocationHint* /*hint*/, guint count, const GValue* values,
                        gpointer /*data*/) {
  GObject* dialog = count > 1 ? static_cast<GObject*>(g_value_get_object(&values[0])) : nullptr;
  if (!dialog || !GTK_IS_FILE_CHOOSER(dialog) || !g_object_get_data(dialog, kRenameKey)) return TRUE;
  const int response = g_value_get_int(&values[1]);
  if (response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_OK)
    FollowFilter(GTK_FILE_CHOOSER(dialog), true);
  return TRUE;
}

void DeleteRename(gpointer rename) {
  delete static_cast<FilterRename*>(rename);
}

}  // namespace

bool RenameWithFilter(wxWindow* fileDialog, FilterRename rename) {
  GtkWidget* widget = WidgetOf(fileDialog);
  if (!widget || !GTK_IS_FILE_CHOOSER(widget) ||
      gtk_file_chooser_get_action(GTK_FILE_CHOOSER(widget)) != GTK_FILE_CHOOSER_ACTION_SAVE)
    return false;
  static const gulong hook = g_signal_add_emission_hook(g_signal_lookup("response", GTK_TYPE_DIALOG), 0,
                                                        RenameOnAccept, nullptr, nullptr);
  (void)hook;
  const bool connected = g_object_get_data(G_OBJECT(widget), kRenameKey) != nullptr;
  g_object_set_data_full(G_OBJECT(widget), kRenameKey, new FilterRename(std::move(rename)), DeleteRename);
  if (!connected) g_signal_connect(widget, "notify::filter", G_CALLBACK(OnFilterChosen), nullptr);
  return true;
}

ThemeRule::ThemeRule(const char* css) : mProvider(gtk_css_provider_new()) {
  gtk_css_provider_load_from_data(mProvider, css, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(mProvider),
                                            GTK_STYLE_PROVIDER_PRIORITY_USER);
}

ThemeRule::~ThemeRule() {
  gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(mProvider));
  g_object_unref(mProvider);
}

}  // namespace ZtwxToolkit
