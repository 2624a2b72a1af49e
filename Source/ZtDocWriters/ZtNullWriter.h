#ifndef ZTTOOLS_ZTNULLWRITER_H
#define ZTTOOLS_ZTNULLWRITER_H

#include "ZtDocWriters/ZtDocWriter.h"

// The writer that writes nothing: reports run through it for their computed
// results only. Options and styles are kept as in every writer, so code that
// reads them back behaves the same; Begin empties the buffer, which stays
// empty unless a caller appends to it.
class ZtNullWriter : public ZtDocWriter {
  ZT_DECLARE_CAST(ZtNullWriter, ZtDocWriter)

 public:
  ZtNullWriter() = default;
  ~ZtNullWriter() override;

  void Begin() override;
  void End() override;
  void Text(const ZtString& text) override;
  void BeginTable(int columns) override;
  void BeginTableCell() override;
  void EndTableCell() override;
  void EndTable() override;
  void NewPage(int needed) override;
};

#endif
