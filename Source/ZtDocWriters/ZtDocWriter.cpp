/*
 * Holds what report writers share: a stack of option sets, the named styles, the text buffer and
 * the operations that can be built from simpler ones. A back end supplies Begin, Text, the table
 * calls and the other pure virtual operations; TextEx, TableCell, Headline and Section call those
 * between SaveState and RestoreState where they set options, so a setting ends with the piece of
 * text it was made for. Text reaches the buffer through Append and Insert and leaves it through
 * GetText, which WriteToFile saves. The static functions at the end prepare report text before it
 * is laid out or put into markup.
 */
#include "ZtDocWriters/ZtDocWriter.h"

#include <cstdint>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTextEncoding.h"
#include "ZtCore/ZtUTF8.h"
#include "ZtDocWriters/ZtDocWriterRecorder.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFileReplacement.h"
#include "ZtMath/ZtVector.h"

ZtDocWriterCallback::~ZtDocWriterCallback() = default;
void ZtDocWriterCallback::OnPageBegin(ZtDocWriter* /*writer*/, int /*page*/) {}
void ZtDocWriterCallback::OnPageEnd(ZtDocWriter* /*writer*/, int /*page*/) {}

namespace {

// A colour argument counts when it is an RGB triple.
bool IsRGBColor(const ZtVector& colour) {
  // A vector of another dimension or colour space stands for "no colour given": ColoredTableCell
  // then leaves that colour out instead of raising an error.
  return colour.GetDim() == 3 && colour.GetType() == ZtSpace::RGB;
}

int RoundedComponent(double value) {
  return static_cast<int>(value + 0.5);
}

ZtString RGBTriple(const ZtVector& colour) {
  ZtString text;
  text.printf("%d %d %d", RoundedComponent(colour[0]), RoundedComponent(colour[1]),
              RoundedComponent(colour[2]));
  return text;
}

constexpr uint32_t kReplacementCharacter = 0xFFFD;

}  // namespace

ZtDocWriter::ZtDocWriter() = default;
ZtDocWriter::~ZtDocWriter() = default;

// --- File and text ----------------------------------------------------------------------

// Every kind is written as the writer gives it: text files too stay UTF-8,
// the encoding the platform's tools read.
void ZtDocWriter::WriteToFile(const ZtFileSpec& file) {
  // Goes through the virtual GetText and not through mBuffer, so a back end that overrides GetText
  // has the same text written to its file.
  WriteWholeFile(file, GetText());
}

void ZtDocWriter::WriteWholeFile(const ZtFileSpec& file, const ZtString& bytes) {
  // The length is passed beside the pointer, so a zero byte inside the content does not end it
  // early.
  ZtFileReplacement::WriteWholeFile(file, bytes.c_str(), static_cast<unsigned long>(bytes.length()));
}

ZtString ZtDocWriter::GetText() {
  return mBuffer;
}

// --- Options ----------------------------------------------------------------------------

bool ZtDocWriter::IsWriterPrefix(const ZtString& prefix) {
  // Each prefix is paired with the class this object must cast to. "HTML" is thus a prefix for an
  // object that casts to ZtHTMLWriter and an ordinary part of the name for the others.
  static constexpr const char* kPrefixes[][2] = {
      {"PDF", "ZtPDFWriter"}, {"HTML", "ZtHTMLWriter"}, {"Text", "ZtTextWriter"}, {"XML", "ZtXMLWriter"}};
  for (const auto& [name, className] : kPrefixes) {
    if (prefix.cmpIgnoreCase(name) == 0 && Cast(className)) return true;
  }
  return false;
}

void ZtDocWriter::SetOption(const ZtString& name, const ZtString& value) {
  // Pushed here, not through SaveState: a recorder would record a state that
  // nothing restores.
  if (mOptionSets.GetCount() == 0) PushOptionSet();
  // The first dot splits the name. On an HTML writer "HTML.TextSize" becomes "TextSize", and
  // "HTML.Style.Quote.Bold" becomes "Style.Quote.Bold", which the second call sends to the style
  // "Quote". On a text writer "HTML.TextSize" matches no prefix and is stored whole, so a read of
  // "TextSize" does not find it.
  const long dot = name.find('.');
  if (dot >= 0) {
    const ZtString prefix = name.substr(0, dot);
    const ZtString rest = name.substr(dot + 1);
    if (prefix.cmpIgnoreCase("Style") == 0) {
      // Words after the option name are ignored.
      SetStyleOption(rest.ReadWord(0, false, "."), rest.ReadWord(1, false, "."), value);
      return;
    }
    if (IsWriterPrefix(prefix)) {
      SetOption(rest, value);
      return;
    }
  }
  mOptionSets.Front()->SetString(name, value);
}

ZtString ZtDocWriter::GetOption(const ZtString& name, const ZtString& defaultValue) {
  // The newest set that has the name wins, even when its value is empty: an option set to empty
  // text hides an older value and does not bring back the default.
  const int count = mOptionSets.GetCount();
  for (int i = 0; i < count; ++i) {
    const ZtDataBase* set = mOptionSets[i];
    int index = -1;
    const ZtDataBase* level = set->GetEntry(name, index);
    if (level && index >= 0) return level->GetIndexedValue(index);
  }
  return defaultValue;
}

ZtString ZtDocWriter::GetIndexedOption(const ZtString& name, int index, const ZtString& defaultValue) {
  // An option set to empty text counts as unset here, unlike in GetOption. With the value "10 20
  // 30", index 1 skips "10" and returns "20", while index 3 finds no word left and returns the
  // default.
  const ZtString value = GetOption(name, ZtString());
  if (value.isEmpty()) return defaultValue;
  if (index < 0) return ZtString();
  long pos = 0;
  for (int i = 0; i < index; ++i) value.ReadString(pos);
  const ZtString word = value.ReadString(pos);
  return word.isEmpty() ? defaultValue : word;
}

void ZtDocWriter::SetStyleOption(const ZtString& style, const ZtString& option, const ZtString& value) {
  // Styles lie outside the option stack, so RestoreState does not take back what is set here. The
  // sub-base of a new style is created on its first option.
  mStyles.GetDB(style, true)->SetString(option, value);
}

void ZtDocWriter::SetStyle(const ZtString& style) {
  if (const ZtDataBase* options = mStyles.GetDB(style)) {
    // A copy: applying an option may change the styles (a style holding
    // "Style.Other.X" entries).
    const ZtDataBase entries(*options);
    for (int i = 0; i < entries.GetCount(); ++i)
      SetOption(entries.GetIndexedName(i), entries.GetIndexedValue(i));
  }
  // Set last, so it replaces a plain "Style" entry among the style's own options, and set also
  // when no such style exists.
  SetOption("Style", style);
}

void ZtDocWriter::SaveState() {
  PushOptionSet();
}

void ZtDocWriter::PushOptionSet() {
  ZtSmartPtr<ZtDataBase> set;
  set.Set(new ZtDataBase, true);
  mOptionSets.AddFront(set);
}

void ZtDocWriter::RestoreState() {
  // The stack may become empty: GetOption then returns its defaults, and the next SetOption pushes
  // a new set.
  if (mOptionSets.GetCount() == 0) return;
  // The list keeps the slot's value until it is reused: release the set now.
  mOptionSets.Front() = nullptr;
  mOptionSets.RmvFront();
}

void ZtDocWriter::SetCallback(ZtDocWriterCallback* callback) {
  // Kept as a plain pointer without a reference, so the callback must live as long as the writer
  // may call it.
  mCallback = callback;
}
void ZtDocWriter::Cmd(const ZtString& /*command*/, const ZtString& /*argument*/) {}

// --- Composed operations ------------------------------------------------------------------

void ZtDocWriter::TextEx(const ZtString& text, const ZtString& name1, const ZtString& value1,
                         const ZtString& name2, const ZtString& value2, const ZtString& name3,
                         const ZtString& value3) {
  SaveState();
  // Only the first name can apply a style. "Style" as the second or third name just stores the
  // option, without the settings of that style.
  if (name1 == "Style") {
    SetStyle(value1);
  } else if (!name1.isEmpty()) {
    SetOption(name1, value1);
  }
  if (!name2.isEmpty()) SetOption(name2, value2);
  if (!name3.isEmpty()) SetOption(name3, value3);
  Text(text);
  RestoreState();
}

void ZtDocWriter::ComplexTableCell(ZtDocWriterRecorder* recording, bool release) {
  // Checked before BeginTableCell, so a null recording leaves no cell open.
  if (!recording) ZT_THROW(ZtErr::ArgErr);
  try {
    BeginTableCell();
    recording->Playback(this);
    EndTableCell();
  } catch (...) {
    if (release) recording->Delete();
    throw;
  }
  if (release) recording->Delete();
}

void ZtDocWriter::TableCell(const ZtString& text) {
  BeginTableCell();
  Text(text);
  EndTableCell();
}

void ZtDocWriter::ColoredTableCell(const ZtString& text, const ZtVector& textColor,
                                   const ZtVector& cellColor) {
  // The played "Color" option lands in this writer's own options, since the recording holds no
  // SaveState. The set pushed here receives it and the cell colour, and RestoreState drops both.
  SaveState();
  ZtDocWriterRecorder* cell = new ZtDocWriterRecorder;
  try {
    if (IsRGBColor(textColor)) {
      cell->SetOption("Color", "RGB " + RGBTriple(textColor));
      // The cell colour is set on this writer, so it is in force before BeginTableCell runs; the
      // text colour is recorded and takes effect only inside the cell.
      if (IsRGBColor(cellColor)) SetOption("TableCellColor", RGBTriple(cellColor));
    } else if (IsRGBColor(cellColor)) {
      SetOption("TableCellColor", RGBTriple(cellColor));
      const ZtVector lab = ZtColorConversion(ZtSpace::Lab, cellColor);
      cell->SetOption("Color", lab[0] > 50 ? "RGB 0 0 0" : "RGB 255 255 255");
    }
    cell->Text(text);
  } catch (...) {
    cell->Delete();
    throw;
  }
  // From here ComplexTableCell deletes the recording, also on an error, which is why this call
  // stands outside the try block.
  ComplexTableCell(cell, true);
  RestoreState();
}

void ZtDocWriter::Headline(const ZtString& text) {
  SaveState();
  // "Bold" and "TextSize" are in force while Text runs, so a back end that asks HeadingLevel there
  // gets 1. The line end too is sent before the options are dropped, whereas Section restores them
  // first.
  SetOption("Bold", "1");
  SetOption("TextSize", ZtString().printf("%d", kHeadlineSize));
  SetOption("Font", "sans-serif");
  Text(text);
  Text("\n");
  RestoreState();
}

void ZtDocWriter::Section(const ZtString& text, bool label) {
  SaveState();
  SetOption("Bold", "1");
  SetOption("TextSize", ZtString().printf("%d", kSectionSize));
  SetOption("Font", "sans-serif");
  if (label) Label(text, text);
  Text(text);
  RestoreState();
  Text("\n");
}

void ZtDocWriter::NewLine() {
  Text("\n");
}

// --- Operations without meaning here --------------------------------------------------------

void ZtDocWriter::BeginGraphic(double, double, double, double) {}
void ZtDocWriter::DrawRect(double, double, double, double) {}
void ZtDocWriter::DrawText(const ZtString&, double, double) {}
void ZtDocWriter::FillRect(double, double, double, double) {}
void ZtDocWriter::DrawCircle(double, double, double) {}
void ZtDocWriter::FillCircle(double, double, double) {}
void ZtDocWriter::Move(double, double) {}
void ZtDocWriter::Line(double, double) {}
void ZtDocWriter::Clip(double, double, double, double) {}
void ZtDocWriter::Unclip() {}
void ZtDocWriter::EndGraphic(int) {}
void ZtDocWriter::ImageFile(const ZtFileSpec&, double, double, double, double, const ZtString&) {}
void ZtDocWriter::Image(ZtPixMap*, double, double, double, double, const ZtString&) {}
// Writes the path in full where its neighbours do nothing, so the report does not lose it.
void ZtDocWriter::ShortenPath(const ZtString& path) {
  Text(path);
}
void ZtDocWriter::Label(const ZtString&, const ZtString&) {}
void ZtDocWriter::Link(const ZtString&, const ZtString&) {}
double ZtDocWriter::GetX() {
  return 0;
}
double ZtDocWriter::GetY() {
  return 0;
}
void ZtDocWriter::SetX(double) {}
void ZtDocWriter::SetY(double) {}
void ZtDocWriter::SaveXY() {}
void ZtDocWriter::RestoreXY() {}
void ZtDocWriter::BeginBox(double, double, double, double) {}
void ZtDocWriter::EndBox(int) {}
void ZtDocWriter::BeginLayer(const ZtString&) {}
void ZtDocWriter::EndLayer(const ZtString&) {}
void ZtDocWriter::BeginForm(const ZtString&) {}
void ZtDocWriter::EndForm() {}
void ZtDocWriter::PlaceForm(const ZtString&) {}

// --- The document buffer --------------------------------------------------------------------

void ZtDocWriter::Append(const ZtString& text) {
  mBuffer += text;
}

void ZtDocWriter::Insert(long position, const ZtString& text) {
  // Clipping keeps both substr calls within the buffer. For "abcd", position 2 puts the text
  // between "b" and "c", -5 puts it in front and 99 behind. Positions count bytes, so one inside a
  // UTF-8 sequence would split the character.
  if (position < 0) position = 0;
  if (position > mBuffer.length()) position = mBuffer.length();
  mBuffer = mBuffer.substr(0, position) + text + mBuffer.substr(position);
}

void ZtDocWriter::Clear() {
  mBuffer = ZtString();
}

ZtVector ZtDocWriter::GetColor(const ZtString& name, const ZtVector& defaultColor) {
  const ZtString value = GetOption(name, ZtString());
  if (value.isEmpty()) return defaultColor;
  long pos = 0;
  const ZtString first = value.ReadString(pos);
  unsigned long type = ZtSpace::RGB;
  // Only a leading digit marks bare RGB numbers. For "RGB 255 0 0" the first word gives the type
  // and reading goes on at 255; for "255 0 0" the position goes back to 0, so the first number is
  // read again as a component.
  if (first.isEmpty() || first[0L] < '0' || first[0L] > '9') {
    type = first.ToSig();
  } else {
    pos = 0;
  }
  const int dim = ZtColorType::GetDim(type);
  ZtVector colour(dim, type);
  for (int i = 0; i < dim; ++i) colour[i] = value.ReadString(pos).atof();
  return colour;
}

long ZtDocWriter::HeadingLevel() {
  // With the thresholds below, 24 gives level 1, 23 and 16 give 2, and 15 gives 3. An unset size
  // counts as 10 and so gives 3.
  const long size = GetOption("TextSize", "10").atol();
  return size >= 24 ? 1 : size >= 16 ? 2 : 3;
}

void ZtDocWriter::CheckColumns(int columns) {
  if (columns < 1) ZT_THROW_DETAIL(ZtErr::ArgErr, "a table needs at least one column");
}

ZtString ZtDocWriter::ReportCharacters(const ZtString& text) {
  const long length = text.length();
  ZtString out(length + 16);
  // A byte that is no UTF-8 is the Latin-1 character of its value.
  for (long i = 0; i < length;) {
    const ZtUTF8Char c = ZtUTF8::At(text.c_str(), length, i);
    i += c.length;
    out.AppendUTF8Char(ZtTextEncoding::IsControlOrNonCharacter(c.code) ? kReplacementCharacter : c.code);
  }
  return out;
}

ZtString ZtDocWriter::ReportLines(const ZtString& text) {
  // The characters are replaced first, so adjustLineFeed meets no NUL that it could drop.
  return ReportCharacters(text).adjustLineFeed("\n");
}

ZtString ZtDocWriter::EscapeMarkup(const ZtString& text) {
  const char* bytes = text.c_str();
  const long length = text.length();
  ZtString out(length + 16);
  // One pass over the source, so the ampersands written here are not escaped again; a second call
  // on the result would escape them. Bytes of multi-byte UTF-8 characters are 0x80 or above and
  // match no case.
  for (long i = 0; i < length; ++i) {
    switch (bytes[i]) {
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += bytes[i];
        break;
    }
  }
  return out;
}
