#include "ZtDocWriters/ZtNullWriter.h"

ZtNullWriter::~ZtNullWriter() = default;

void ZtNullWriter::Begin() {
  Clear();
}
void ZtNullWriter::End() {}
void ZtNullWriter::Text(const ZtString& /*text*/) {}
// A bad table is refused here as in the writers that lay tables out, so a
// report that runs through the null writer first fails there already.
void ZtNullWriter::BeginTable(int columns) {
  CheckColumns(columns);
}
void ZtNullWriter::BeginTableCell() {}
void ZtNullWriter::EndTableCell() {}
void ZtNullWriter::EndTable() {}
void ZtNullWriter::NewPage(int /*needed*/) {}
