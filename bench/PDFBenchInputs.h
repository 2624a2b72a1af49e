#ifndef BENCH_PDFBENCHINPUTS_H
#define BENCH_PDFBENCHINPUTS_H

// What the PDF file benchmarks share: our document of many small objects,
// saved into memory, for the peers to rewrite (object streams, encryption)
// before the reading is measured.

#include <string>

#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"

// A catalog whose array refers to objects - 2 small dictionaries (a number,
// a name, a rectangle and a string each), as our writer saves it.
inline std::string OursItemsPDF(int objects) {
  PDFDocInterface* doc = NewPDFDoc();
  const PDFObj catalog = doc->NewDict(true, 3);
  doc->SetRoot(catalog);
  catalog.DictPut(gNames[PDFN::Type], doc->NewName(false, gNames[PDFN::Catalog], true), true);
  PDFObj all = doc->NewArray(false, objects);
  for (int i = 0; i < objects - 2; ++i) {
    const std::string text = "<< /N " + std::to_string(i) + " /Name /Item /Rect [0 0 " +
                             std::to_string(i % 612) + " 792] /Text (object " + std::to_string(i) + ") >>";
    all.ArrayAppend(doc->MakeIndirect(doc->Text2Object(text.c_str()), 0, 0));
  }
  catalog.DictPut(PDFString2Name("All", false), all, true);
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  doc->Save(&out, false, false, false);
  doc->Delete();
  const ZtString bytes = out.GetString();
  return std::string(bytes.c_str(), static_cast<size_t>(bytes.length()));
}

#endif
