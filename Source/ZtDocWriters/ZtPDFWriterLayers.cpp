// ZtPDFWriter: layers (optional content), forms recorded and placed, links
// and labels, and what End makes of them: bookmarks, link annotations, the
// optional-content properties and the page mode.
#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFObj.h"
#include "ZtPDF/SimplePDF.h"

namespace ztpdfwriter {
int Round(double value);
}  // namespace ztpdfwriter

namespace ztpdfwriterlayers {

// A name as the file writes it (#xx for blanks, delimiters and bytes beyond
// ASCII), so that the operator and the resource key read back alike.
ZtString EscapeName(const ZtString& name) {
  return PDFEscapeName(std::string_view(name.c_str(), static_cast<size_t>(name.length()))).c_str();
}

// Sets a flag for a scope and puts its old value back on every way out.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : mFlag(flag), mOld(flag) { mFlag = value; }
  ~FlagScope() { mFlag = mOld; }
  // A copy would put the old value back a second time, possibly after the flag had been changed
  // again.
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  // Held by reference, so the flag must outlive the scope object.
  bool& mFlag;
  bool mOld;
};

}  // namespace ztpdfwriterlayers

// --- Layers ---------------------------------------------------------------------------------------

ZtString ZtPDFWriter::MakeLayerResourceName(const ZtString& name) {
  // "Base map (1)" becomes "Base_map__1_". Titles that differ only in the replaced characters lead
  // to the same layer, and the title seen first is the one kept.
  ZtString out = name;
  for (long i = 0; i < out.length(); ++i) {
    const char c = out[i];
    if (c == ' ' || c == '(' || c == ')' || c == '[' || c == ']' || c == '/') out[i] = '_';
  }
  return out;
}

void ZtPDFWriter::WriteBDC(const ZtString& resourceName) {
  // The name must match the key under which AddLayers stores the membership in "Properties".
  Append("/OC /" + ztpdfwriterlayers::EscapeName(resourceName) + " BDC\n");
}

void ZtPDFWriter::ActivateLayer(const ZtString& name) {
  const ZtString n = MakeLayerResourceName(name);
  // Beginning a layer that is already open writes nothing, so a single end by name closes it
  // however often it was begun.
  if (mActiveLayers.Find(n) >= 0) return;
  bool known = false;
  // mLayers collects each layer of the document once, while mActiveLayers is the stack of those
  // open now, outermost first.
  for (int i = 0; i < mLayers.GetCount() && !known; ++i) known = mLayers[i].resourceName.cmp(n) == 0;
  if (!known) mLayers.AddBack(LayerInfo{n, name});
  // Marked content stays outside text objects, so that it nests with them.
  EndTextObject();
  WriteBDC(n);
  mActiveLayers.AddBack(n);
}

void ZtPDFWriter::DeactivateLayer(const ZtString& name) {
  const int p = mActiveLayers.Find(MakeLayerResourceName(name));
  if (p < 0) return;
  EndTextObject();
  // EMC closes only the innermost marked content, so the layers above this one close with it and
  // are opened again afterwards. With A, B and C open, ending B writes two EMC and then BDC for C.
  for (int i = p; i < mActiveLayers.GetCount(); ++i) Append("EMC\n");
  // Removed between the two loops: the first still has to count this layer, the second must not
  // reopen it.
  mActiveLayers.Remove(p);
  for (int i = p; i < mActiveLayers.GetCount(); ++i) WriteBDC(mActiveLayers[i]);
}

void ZtPDFWriter::DeactivateLastLayer() {
  if (mActiveLayers.GetCount() == 0) ZT_THROW_DETAIL(ZtErr::IndexError, "EndLayer without open layer");
  EndTextObject();
  mActiveLayers.RmvBack();
  Append("EMC\n");
}

void ZtPDFWriter::DeactivateAllLayers() {
  EndTextObject();
  for (int i = 0; i < mActiveLayers.GetCount(); ++i) Append("EMC\n");
  // Unlike CloseLayersForBreak this forgets the layers, so nothing reopens them on the next page.
  mActiveLayers.Clear();
}

void ZtPDFWriter::CloseLayersForBreak() {
  // The list is kept for ReopenLayersAfterBreak. No text object is ended here; callers do that
  // first, as EndForm does.
  for (int i = 0; i < mActiveLayers.GetCount(); ++i) Append("EMC\n");
}

void ZtPDFWriter::ReopenLayersAfterBreak() {
  // Outermost first, which restores the nesting the layers had before the break.
  for (int i = 0; i < mActiveLayers.GetCount(); ++i) WriteBDC(mActiveLayers[i]);
}

void ZtPDFWriter::BeginLayer(const ZtString& name) {
  ActivateLayer(name);
}

void ZtPDFWriter::EndLayer(const ZtString& name) {
  // Without a name the innermost layer ends, and having none open is an error; a name that is not
  // open is ignored.
  if (name.isEmpty())
    DeactivateLastLayer();
  else
    DeactivateLayer(name);
}

// --- Labels and links -------------------------------------------------------------------------------

bool ZtPDFWriter::FormOpen() const {
  // A form is recorded as the last entry, so only that one is looked at.
  return mForms.GetCount() > 0 && mForms.Back().open;
}

int ZtPDFWriter::FindLabel(const ZtList<LabelInfo>& list, const ZtString& name) const {
  for (int i = 0; i < list.GetCount(); ++i)
    if (list[i].name.cmp(name) == 0) return i;
  return -1;
}

void ZtPDFWriter::StoreLabel(ZtList<LabelInfo>& list, const LabelInfo& label) {
  const int i = FindLabel(list, label.name);
  // A repeated name replaces the earlier label at its old position, so links lead to the latest
  // one and names stay unique.
  if (i >= 0)
    list[i] = label;
  else
    list.AddBack(label);
}

void ZtPDFWriter::Label(const ZtString& name, const ZtString& text) {
  const int size = OptionInt("TextSize", "10");
  LabelInfo label;
  label.name = name;
  label.text = text.strip(" \r\n");
  // mPages holds finished pages only, so its count is the zero-based index of the current page.
  // For a label inside a form this is provisional; PlaceForm sets the real page.
  label.page = mPages.GetCount();
  label.x = static_cast<int>(mX + 0.5);
  // Raised by the text size so that a jump shows the whole line: mY 700 with size 10 gives 710.
  label.y = static_cast<int>(mY + 0.5 + size);
  StoreLabel(FormOpen() ? mForms.Back().labels : mLabels, label);
}

void ZtPDFWriter::AddCurrentLink(double width) {
  const int size = OptionInt("TextSize", "10");
  LinkInfo link;
  link.target = mCurrentLink;
  link.page = mPages.GetCount();
  link.left = mX;
  link.right = mX + ztpdfwriter::Round(width);
  // The area spans the text with a little room below: size 10 at mY 700 gives bottom 698 and top
  // 708.
  link.top = mY + size - 2;
  link.bottom = mY - 2;
  (FormOpen() ? mForms.Back().links : mLinks).AddBack(link);
}

void ZtPDFWriter::Link(const ZtString& target, const ZtString& text) {
  // Underline and colour are changed only between this and RestoreState, so the text after the
  // link looks as before.
  SaveState();
  try {
    if (GetOption("LinkUnderline", "").cmp("1") == 0) SetOption("Underline", "1");
    const ZtString color = GetOption("LinkColor", "");
    if (!color.isEmpty()) SetOption("Color", color);
    // AddCurrentLink copies this as the target. It is cleared on both ways out, or later text
    // could still count as part of the link.
    mCurrentLink = target;
    Text(text);
  } catch (...) {
    mCurrentLink = ZtString();
    RestoreState();
    throw;
  }
  mCurrentLink = ZtString();
  RestoreState();
}

// --- Forms --------------------------------------------------------------------------------------------

void ZtPDFWriter::BeginForm(const ZtString& name) {
  // Inside a box no page can be set aside for the recording, and EndForm
  // would take back a page that never was.
  if (mBoxes.GetCount() > 0) ZT_THROW_DETAIL(ZtErr::ArgErr, "BeginForm inside a box");
  FormInfo form;
  form.open = true;
  form.name = name;
  // Kept because recording goes through a page change and content of its own; EndForm gives the
  // flag back to the interrupted page.
  form.pageEmptyBefore = mPageEmpty;
  // Added before the page change, so FormOpen already holds while the page is set aside.
  mForms.AddBack(form);
  SaveXY();
  // Recording is no page change for the owner: its callback stays silent.
  ztpdfwriterlayers::FlagScope silent(mInPageCallback, true);
  // The current page goes to mPages and the form is recorded on a fresh one; EndForm takes the
  // page back from there.
  NextPage(-1);
}

void ZtPDFWriter::EndForm() {
  if (!FormOpen() || mPages.GetCount() == 0) ZT_THROW_DETAIL(ZtErr::IndexError, "EndForm without open form");
  EndTextObject();
  CloseLayersForBreak();
  FormInfo& form = mForms.Back();
  // The recording began at the top of a fresh page, so the distance down to mY is its height.
  form.height = Top() - mY;
  form.width = Right() - Left();
  // Shifts the lower left corner of the recording to the origin, so that PlaceForm needs only one
  // translation. GetText has to be read before the Clear below.
  form.content = ZtString().printf("q 1 0 0 1 %.2f %.2f cm\n", -Left(), -mY) + GetText() + "Q\n";
  form.open = false;
  const bool pageEmpty = form.pageEmptyBefore;

  Clear();
  Append(mPages.Back());
  mPages.RmvBack();
  // The taken-back content continues with the same active layers, so their marked content is
  // opened again.
  ReopenLayersAfterBreak();
  mPageEmpty = pageEmpty;
  RestoreXY();
  if (mForms.Back().name.isEmpty()) {
    // A form without a name is used once: it is placed where it was begun and then dropped.
    PlaceForm("");
    mForms.RmvBack();
  }
}

void ZtPDFWriter::PlaceForm(const ZtString& name) {
  int index = -1;
  // Searched from the end, so the latest finished form of that name is used; an unknown name
  // places nothing.
  for (int i = mForms.GetCount() - 1; i >= 0 && index < 0; --i)
    if (!mForms[i].open && mForms[i].name.cmp(name) == 0) index = i;
  if (index < 0) return;
  EndTextObject();
  // A copy, so that it stays valid should the page change below alter mForms.
  const FormInfo form = mForms[index];
  // Breaks at most once; a form higher than the page is placed on the new page all the same.
  if (mY - form.height < Bottom()) NextPage(-1);

  // How far the form now sits below its recorded place. With Top 800 and mY 500 it is 300, so a
  // label recorded at 760 moves to 460. Computed after the possible break, which changes mY.
  const double d = Top() - mY;
  const int page = mPages.GetCount();
  for (int i = 0; i < form.labels.GetCount(); ++i) {
    LabelInfo label = form.labels[i];
    label.page = page;
    label.y = static_cast<int>(label.y - d);
    // Placing a form again moves its labels to the new place, whereas its links are added anew
    // each time.
    StoreLabel(mLabels, label);
  }
  for (int i = 0; i < form.links.GetCount(); ++i) {
    LinkInfo link = form.links[i];
    link.page = page;
    link.top -= d;
    link.bottom -= d;
    mLinks.AddBack(link);
  }
  // Puts the lower left corner of the form at the left margin, one form height below the text
  // position.
  Append(ZtString().printf("q 1 0 0 1 %.2f %.2f cm\n", Left(), mY - form.height) + form.content + "Q\n");
  mY -= form.height;
  mPageEmpty = false;
}

// --- Conversion at End ------------------------------------------------------------------------------------

void ZtPDFWriter::AddBookmarks(SimplePDF& pdf) {
  if (GetOption("Bookmarks", "").cmp("1") != 0) return;
  for (int i = 0; i < mLabels.GetCount(); ++i)
    if (!mLabels[i].text.isEmpty())
      pdf.AddBookmark(mLabels[i].text, mLabels[i].page, mLabels[i].x, mLabels[i].y);
}

void ZtPDFWriter::AddLinks(SimplePDF& pdf) {
  using ztpdfwriter::Round;
  for (int i = 0; i < mLinks.GetCount(); ++i) {
    const LinkInfo& link = mLinks[i];
    // Resolved only at End, so a link may point to a label set later. A target without label
    // leaves plain text without annotation.
    const int target = FindLabel(mLabels, link.target);
    if (target < 0) continue;
    const LabelInfo& label = mLabels[target];
    pdf.AddLink(link.page, Round(link.left), Round(link.bottom), Round(link.right), Round(link.top),
                label.page, label.x, label.y);
  }
}

void ZtPDFWriter::AddLayers(SimplePDF& pdf) {
  ZtList<int> groups;
  for (int i = 0; i < mLayers.GetCount(); ++i) {
    // The title goes in as a hex string, so none of its characters can end the string early.
    const PDFObj group =
        pdf.NewObj(true, "<</Type /OCG /Name <" + SimplePDF::String2String(mLayers[i].title) + ">>>");
    // The content refers to this membership object, which in turn points to the group; the group
    // numbers alone go on to MakeLayers.
    const PDFObj membership =
        pdf.NewObj(true, ZtString().printf("<</Type /OCMD /OCGs %d 0 R>>", group.GetObjNum()));
    pdf.AddResource("Properties", mLayers[i].resourceName, membership);
    groups.AddBack(group.GetObjNum());
  }
  MakeLayers(pdf, groups);
}

void ZtPDFWriter::MakeLayers(SimplePDF& pdf, const ZtList<int>& groups) {
  // Without layers the catalog gets no optional-content entry at all.
  if (groups.GetCount() == 0) return;
  // Every layer has a title of its own (equal titles make one layer), so
  // the order lists each group once.
  ZtString list;
  for (int i = 0; i < groups.GetCount(); ++i)
    list += ZtString().printf("%s%d 0 R", i > 0 ? " " : "", groups[i]);
  pdf.GetDoc()->GetRoot().DictPut(PDFString2Name("OCProperties", true),
                                  pdf.NewObj(false, "<</OCGs [" + list + "] /D <</Order [" + list + "]>>>>"),
                                  true);
}

void ZtPDFWriter::SetPageMode(SimplePDF& pdf) {
  // Outlines take precedence over the layer panel when both exist; with neither, the catalog gets
  // no page mode.
  const char* mode = nullptr;
  if (mLabels.GetCount() > 0 && GetOption("Bookmarks", "").cmp("1") == 0)
    mode = "/UseOutlines";
  else if (mLayers.GetCount() > 0)
    mode = "/UseOC";
  if (mode) pdf.GetDoc()->GetRoot().DictPut(PDFString2Name("PageMode", true), pdf.NewObj(false, mode), true);
}
