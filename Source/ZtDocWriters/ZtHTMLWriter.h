#ifndef ZTTOOLS_ZTHTMLWRITER_H
#define ZTTOOLS_ZTHTMLWRITER_H

#include "ZtDocWriters/ZtDocWriter.h"

// One UTF-8 HTML page. The mode is chosen at Begin: with the option
// "StyleSheet" set, the sheet is embedded and text, tables, links and images
// carry only class names ("class", "table_class", "tr_class", "td_class",
// "link_class", "img_class", "hr_class"); otherwise (plain mode) their look
// is written inline from "TextSize", "Bold", "Font", "Color", "TableWidth",
// "TableBorder", "CellWidths", "CellAlign", "CellAlignV" and
// "TableCellColor".
//
// Every text from a report (titles, link texts, anchor names, image paths,
// class names) is escaped; the command "HTMLCode" inserts its argument raw.
class ZtHTMLWriter : public ZtDocWriter {
  ZT_DECLARE_CAST(ZtHTMLWriter, ZtDocWriter)

 public:
  ZtHTMLWriter() = default;
  ~ZtHTMLWriter() override;

  // "Separator" writes a rule, "HTMLCode" its argument unchanged.
  void Cmd(const ZtString& command, const ZtString& argument) override;
  void Begin() override;
  void End() override;
  void Text(const ZtString& text) override;
  void BeginTable(int columns) override;
  // Plain mode: a "TableCellColor" that is not three numbers raises
  // "ZtArgErr". A cell outside a table raises "ZtIndexError".
  void BeginTableCell() override;
  void EndTableCell() override;
  // An incomplete last row gets empty cells, so that every row is closed.
  void EndTable() override;
  // -1 writes a line break, other values nothing.
  void NewPage(int needed) override;
  // A missing size (-1) is taken from the image's proportions when the other
  // is given and the image's pixel size is known; otherwise it is left out.
  void ImageFile(const ZtFileSpec& file, double width, double height, double x, double y,
                 const ZtString& options) override;
  void Label(const ZtString& name, const ZtString& text) override;
  void Link(const ZtString& target, const ZtString& text) override;

  // Text made safe for HTML content: the quotation mark, ampersand, less-than
  // and greater-than become entities, a line feed "<br>\n".
  virtual ZtString Process(const ZtString& text);

 protected:
  // The pixel size of an image file, false when it cannot be told.
  virtual bool ImagePixelSize(const ZtFileSpec& file, double& width, double& height);

 private:
  bool IsPlain() const { return !mStyleSheet; }
  void AppendClass(const ZtString& className);

  int mColumns = 0;
  int mCellCount = 0;  // cells ended
  bool mInTable = false;
  bool mStyleSheet = false;
};

#endif
