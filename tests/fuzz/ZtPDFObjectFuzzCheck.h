#ifndef TESTS_FUZZ_ZTPDFOBJECTFUZZCHECK_H
#define TESTS_FUZZ_ZTPDFOBJECTFUZZCHECK_H

// What the PDF object fuzz target and its corpus test ask of any bytes:
// read as a source text (Text2Object), as a run of tokens and objects
// (ReadObject), as a whole file by the tolerant reader (ReadEasy, then the
// page walks and a save of what was read), as a PDF date and as a text
// string (which reads as UTF-8 text whatever its form), they give
// values or raise a ZtError, never crash, hang or throw anything else, and
// leave no PDF value behind once the document is gone. A file read without
// an error and saved must read back from that output to the same objects.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtUTF8.h"
#include "ZtData/ZtDate.h"
#include "ZtData/ZtList.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFComplexObject.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"

namespace ztpdfobjectfuzz {

// Tokens and objects one after another, each kind of read in turn.
inline void ReadTokens(PDFDoc* doc, const uint8_t* data, size_t size) {
  ZtBuffer buffer(data, static_cast<unsigned long>(size));
  for (int i = 0;; ++i) {
    if (i % 3 == 0) {
      PDFObj token;
      if (!doc->ReadObject(&buffer, token, i % 6, false)) return;
      token.Destroy(true);
    } else {
      bool found = false;
      PDFObj obj =
          i % 3 == 1 ? doc->ReadObject(&buffer, false, &found) : doc->ReadDirectObject(&buffer, true);
      obj.Destroy(true);
      if (i % 3 == 1 && !found) return;
    }
  }
}

// Whether a value holds a keyword (a name without solidus). Keywords have
// no escapes in PDF syntax: one made of delimiters, which only damaged data
// give, cannot be written so that it reads back the same.
inline bool HoldsKeyword(PDFObj value) {
  const PDFObj v = value.IsReference() ? PDFObj::Null : value;
  switch (v.GetType()) {
    case kPDFName:
      return !v.GetSolidus();
    case kPDFArray:
      for (int i = 0; i < v.ArrayGetLength(); ++i) {
        if (HoldsKeyword(v.ArrayGet(i))) return true;
      }
      return false;
    case kPDFDict:
    case kPDFStream:
      for (int i = 0; i < v.DictGetLength(); ++i) {
        if (HoldsKeyword(v.DictGetValue(i))) return true;
      }
      return false;
    default:
      return false;
  }
}

inline bool HoldsKeyword(PDFDocInterface* doc) {
  for (int i = 1; i < doc->GetObjectCount(); ++i) {
    if (HoldsKeyword(doc->Resolve(i))) return true;
  }
  return false;
}

// The writer's text of every object of a document, in number order.
inline std::string ObjectsText(PDFDocInterface* doc) {
  std::string text;
  for (int i = 1; i < doc->GetObjectCount(); ++i) {
    const ZtString one = doc->Object2Text(doc->FindObject(i));
    text.append(one.c_str(), static_cast<size_t>(one.length()));
    text += '\n';
  }
  return text;
}

// The fault found in the tolerant reader's document of data, or "".
inline std::string ReadWholeFile(const uint8_t* data, size_t size) {
  PDFDocInterface* doc = NewPDFDoc();
  std::string fault;
  try {
    auto* source = new ZtBuffer(data, static_cast<unsigned long>(size));
    bool read = false;
    try {
      doc->ReadEasy(source);
      read = true;
    } catch (const ZtError&) {
    }
    source->Delete();
    try {
      ZtList<PDFObj> pages;
      PDFTools::GetPages(doc, pages);
      for (int i = 0; i < pages.GetCount(); ++i) {
        PDFTools::DictGetInherited(pages[i], gNames[PDFN::MediaBox]);
        PDFTools::FindResourceDict(pages[i]);
      }
    } catch (const ZtError&) {
    }
    ZtBuffer saved;
    saved.Open(kZtReadWriteAccess);
    bool wrote = false;
    try {
      doc->Save(&saved, false, false, false);
      wrote = true;
    } catch (const ZtError&) {
    }
    if (wrote && read && !HoldsKeyword(doc)) {
      // What was read whole and written reads back to the same objects.
      const std::string before = ObjectsText(doc);
      PDFDocInterface* again = NewPDFDoc();
      try {
        again->ReadEasy(&saved);
        if (ObjectsText(again) != before) fault = "the saved file reads back to other objects";
      } catch (const ZtError& e) {
        fault = std::string("the saved file does not read back: ") + e.what();
      }
      again->Delete();
    }
  } catch (const ZtError&) {
  }
  doc->Delete();
  return fault;
}

// The fault found for data, or "" when there is none.
inline std::string CheckObjectBytes(const uint8_t* data, size_t size) {
  const int liveBefore = PDFComplexObject::gCount.load();
  std::string fault;
  try {
    PDFDocInterface* doc = NewPDFDoc();
    try {
      PDFObj obj = doc->Text2Object(ZtString(data, static_cast<long>(size), true));
      try {
        doc->Object2Text(obj);  // a real beyond the float range has no text
      } catch (const ZtError&) {
      }
      obj.Destroy(true);
    } catch (const ZtError&) {
    }
    try {
      ReadTokens(static_cast<PDFDoc*>(doc), data, size);
    } catch (const ZtError&) {
    }
    doc->Delete();
    fault = ReadWholeFile(data, size);
    PDFTools::PDFDate2Date(ZtString(data, static_cast<long>(size), true));
    // Any bytes read as a text string give UTF-8 text.
    const ZtString text = PDFTools::TextStringToUTF8(ZtString(data, static_cast<long>(size), false));
    if (fault.empty() && ZtUTF8::FirstMalformed(text.c_str(), text.length()) >= 0)
      fault = "a text string read as no UTF-8";
  } catch (const ZtError&) {
  } catch (...) {
    return "an exception other than ZtError";
  }
  if (!fault.empty()) return fault;
  if (PDFComplexObject::gCount.load() != liveBefore) return "PDF values left alive";
  return "";
}

}  // namespace ztpdfobjectfuzz

#endif
