#ifndef ZTTOOLS_ZTDOCWRITER_H
#define ZTTOOLS_ZTDOCWRITER_H

#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtList.h"

class ZtDocWriter;
class ZtDocWriterRecorder;
class ZtFileSpec;
class ZtPixMap;
class ZtVector;

// Page decorations: the owner of a report draws its page headers and
// footers here. Only writers with pages (PDF) call it; both operations do
// nothing by default.
class ZtDocWriterCallback {
 public:
  virtual ~ZtDocWriterCallback();
  virtual void OnPageBegin(ZtDocWriter* writer, int page);
  virtual void OnPageEnd(ZtDocWriter* writer, int page);
};

// The one interface through which reports are written. A report generator
// calls Begin, the content operations and End; the back end decides what they
// become (plain text, HTML, XML, a recording, PDF) and leaves the document in
// its buffer, for GetText or WriteToFile.
//
// Options are name/value texts kept in a stack of option sets (newest first):
// SaveState pushes a set, RestoreState drops it, reading searches from the
// newest set down. A name "Prefix.rest" with the prefix of this writer's kind
// ("HTML", "Text", "XML", "PDF", any case) sets rest; with another writer's
// prefix the whole name is stored and nothing reads it. "Style.Name.Option"
// sets an option of a named style, which SetStyle later applies.
//
// The virtual operations stand in the order report code and the back ends
// rely on; operations a back end cannot express do nothing here.
class ZtDocWriter : public ZtObject {
  ZT_DECLARE_CAST(ZtDocWriter, ZtObject)

 public:
  ZtDocWriter();
  ~ZtDocWriter() override;
  ZtDocWriter(const ZtDocWriter&) = delete;
  ZtDocWriter& operator=(const ZtDocWriter&) = delete;

  // Writes GetText() to the file (created or replaced) unchanged, so text
  // files are UTF-8 as the buffer is.
  virtual void WriteToFile(const ZtFileSpec& file);
  // Writes the bytes as the file's whole content: into a new file beside it,
  // renamed over it once every byte is written, so a write that fails (a
  // full disk) leaves the earlier file as it was. "ZtFileWriteFailed" then.
  static void WriteWholeFile(const ZtFileSpec& file, const ZtString& bytes);
  virtual ZtString GetText();

  // --- Options and styles -------------------------------------------------------------
  virtual void SetOption(const ZtString& name, const ZtString& value);
  virtual ZtString GetOption(const ZtString& name, const ZtString& defaultValue);
  // Word index (0-based, blank-separated) of the option's value; the default
  // when the option is unset or has too few words, empty for a negative index.
  virtual ZtString GetIndexedOption(const ZtString& name, int index, const ZtString& defaultValue);
  virtual void SetStyleOption(const ZtString& style, const ZtString& option, const ZtString& value);
  // Sets each option of the style (when it exists), then "Style" = style.
  virtual void SetStyle(const ZtString& style);
  virtual void SaveState();
  // Nothing when no option set is left.
  virtual void RestoreState();
  virtual void SetCallback(ZtDocWriterCallback* callback);
  virtual void Cmd(const ZtString& command, const ZtString& argument);

  // --- The document -------------------------------------------------------------------
  virtual void Begin() = 0;
  virtual void End() = 0;
  virtual void Text(const ZtString& text) = 0;
  // Columns below 1 raise "ZtArgErr" in every writer.
  virtual void BeginTable(int columns) = 0;
  virtual void BeginTableCell() = 0;
  virtual void EndTableCell() = 0;
  virtual void EndTable() = 0;
  // -1: a page break in any case; otherwise one when less than needed points
  // are left.
  virtual void NewPage(int needed) = 0;

  // Text with up to three temporary options; a first name "Style" applies
  // the style value1.
  virtual void TextEx(const ZtString& text, const ZtString& name1 = ZtString(),
                      const ZtString& value1 = ZtString(), const ZtString& name2 = ZtString(),
                      const ZtString& value2 = ZtString(), const ZtString& name3 = ZtString(),
                      const ZtString& value3 = ZtString());
  // One cell with the recording played into it; with release the recording
  // is this writer's and is deleted afterwards. A null recording raises
  // "ZtArgErr".
  virtual void ComplexTableCell(ZtDocWriterRecorder* recording, bool release);

  // --- Graphics, images, positions (PDF); nothing here ----------------------------------
  virtual void BeginGraphic(double width, double height, double x, double y);
  virtual void DrawRect(double x, double y, double width, double height);
  virtual void DrawText(const ZtString& text, double posX, double posY);
  virtual void FillRect(double x, double y, double width, double height);
  virtual void DrawCircle(double x, double y, double radius);
  virtual void FillCircle(double x, double y, double radius);
  virtual void Move(double x, double y);
  virtual void Line(double x, double y);
  virtual void Clip(double x, double y, double width, double height);
  virtual void Unclip();
  virtual void EndGraphic(int kind);
  // A size or position of -1 is left to the writer.
  virtual void ImageFile(const ZtFileSpec& file, double width, double height, double x, double y,
                         const ZtString& options);
  virtual void Image(ZtPixMap* image, double width, double height, double x, double y,
                     const ZtString& options);
  // Text(path) here, unshortened.
  virtual void ShortenPath(const ZtString& path);
  virtual void Label(const ZtString& name, const ZtString& text);
  virtual void Link(const ZtString& target, const ZtString& text);
  virtual double GetX();
  virtual double GetY();
  virtual void SetX(double value);
  virtual void SetY(double value);
  virtual void SaveXY();
  virtual void RestoreXY();
  virtual void BeginBox(double width, double height, double posX, double posY);
  virtual void EndBox(int kind);
  virtual void BeginLayer(const ZtString& name);
  virtual void EndLayer(const ZtString& name);
  virtual void BeginForm(const ZtString& name);
  virtual void EndForm();
  virtual void PlaceForm(const ZtString& name);

  // --- Composed operations ------------------------------------------------------------
  virtual void TableCell(const ZtString& text);
  // A colour is given when it is an RGB vector of three components (0..255).
  // Without a text colour on a given cell colour the text is black on light
  // cells (L* above 50) and white on dark ones.
  virtual void ColoredTableCell(const ZtString& text, const ZtVector& textColor, const ZtVector& cellColor);
  // A headline in bold sans-serif of kHeadlineSize points on a line of its
  // own; a section heading of kSectionSize points, with a label of its text
  // where asked.
  virtual void Headline(const ZtString& text);
  virtual void Section(const ZtString& text, bool label);
  static constexpr int kHeadlineSize = 24;
  static constexpr int kSectionSize = 16;
  virtual void NewLine();

  // --- The document buffer ------------------------------------------------------------
  virtual void Append(const ZtString& text);
  // The first position bytes (clipped to the buffer), text, then the rest.
  virtual void Insert(long position, const ZtString& text);
  virtual void Clear();
  // A colour option: "R G B" (bare numbers) or a colour-type name followed by
  // its components; unreadable numbers read as 0; unset gives defaultColor.
  virtual ZtVector GetColor(const ZtString& name, const ZtVector& defaultColor);

  // The characters of a report's text as every writer takes them, as
  // UTF-8: a byte that begins no valid UTF-8 sequence (such as a Latin-1
  // "é" of an older profile's description or file name) is taken as the
  // Latin-1 character of its value, and a control character (NUL and the
  // others below the blank but tab, line feed and carriage return; DEL and
  // U+0080 to U+009F) or a non-character (U+FFFE, U+FFFF) becomes U+FFFD,
  // the replacement character, so that none reaches a file or a terminal
  // raw. Every other character is kept; each writer shows it as far as its
  // own encoding can (the PDF writer through WinAnsiEncoding).
  static ZtString ReportCharacters(const ZtString& text);
  // ReportCharacters with every line end (CR, LF or CR LF) made one LF: how
  // the writers take a text they lay out in lines. A NUL is a control
  // character like the others (U+FFFD), not dropped as
  // ZtString::adjustLineFeed alone would drop it.
  static ZtString ReportLines(const ZtString& text);
  // The quotation mark, ampersand, less-than and greater-than as entities:
  // safe in markup content and in attribute values in double quotes.
  static ZtString EscapeMarkup(const ZtString& text);

 protected:
  // "ZtArgErr" for a table of fewer than one column.
  static void CheckColumns(int columns);
  // The level of the heading a bold text outside a table makes, by the
  // "TextSize" in force: 1 from 24 on (a headline), 2 from 16 on (a
  // section), 3 below (a heading within a section).
  long HeadingLevel();

  ZtDocWriterCallback* GetCallback() const { return mCallback; }

 private:
  bool IsWriterPrefix(const ZtString& prefix);
  void PushOptionSet();

  ZtString mBuffer;
  ZtList<ZtSmartPtr<ZtDataBase>> mOptionSets;  // newest first
  ZtDataBase mStyles;                          // one sub-base per style
  ZtDocWriterCallback* mCallback = nullptr;    // not owned
};

#endif
