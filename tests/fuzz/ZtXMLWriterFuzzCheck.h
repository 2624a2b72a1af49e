#ifndef TESTS_FUZZ_ZTXMLWRITERFUZZCHECK_H
#define TESTS_FUZZ_ZTXMLWRITERFUZZCHECK_H

// What the XML writer's fuzz target and its corpus test ask of any text
// written into a report: libxml2 parses the report, and every text reads
// back as it was written or as its documented replacement.
//
// The input is cut at the bytes 0x1E: the first piece (its first byte the
// column count, 1 to 4, of the table) is a paragraph, the second a bold
// heading, the rest the table's cells, row by row. The expected values are
// computed here from the writer's documented rules, not through its code:
// a byte sequence that is not UTF-8 (re-encoding its character does not
// give the same bytes back) is read as Latin-1 characters, one a byte; a
// character that XML 1.0 does not allow, and the control characters DEL and
// U+0080 to U+009F that it does, read as U+FFFD; paragraph lines
// (split at CR, LF or CR LF) lose their blanks and tabs at both ends and
// blank lines are left out; a heading is its lines so trimmed, their runs of
// blanks made one, joined by one blank; a cell's lines (split at LF) lose
// their blanks at both ends and their runs of blanks, its empty lines at
// either end are left out, and the key also loses a final colon; a row
// whose cells are all empty is not written.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ZtDocWriters/ZtXMLWriter.h"

namespace ztxmlwriterfuzz {

struct Outcome {
  std::string fault;
};

// --- The documented forms ------------------------------------------------------------------

inline void AppendCharacter(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The characters of the text: a sequence counts when its character, encoded
// again, gives exactly its bytes and is no surrogate; anything else is one
// Latin-1 character.
inline std::string Characters(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t count = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    uint32_t c = count == 1 ? lead : count == 2 ? lead & 0x1F : count == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = count > 0 && i + count <= text.size();
    for (size_t k = 1; valid && k < count; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next >> 6) == 2;
      c = (c << 6) | (next & 0x3F);
    }
    if (valid) {
      std::string again;
      AppendCharacter(again, c);
      valid = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF) && again == text.substr(i, count);
    }
    if (!valid) {
      c = lead;
      count = 1;
    }
    // XML 1.0's characters without the control characters DEL and C1 (a
    // Latin-1 byte 0x80 to 0x9F among them), which no report writes raw.
    const bool allowed = c == 9 || c == 10 || c == 13 || (c >= 0x20 && c < 0x7F) ||
                         (c >= 0xA0 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
    AppendCharacter(out, allowed ? c : 0xFFFD);
    i += count;
  }
  return out;
}

inline std::string Trimmed(const std::string& line, const char* blanks) {
  const size_t first = line.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

inline std::string OneBlankPerRun(const std::string& line) {
  std::string out;
  for (char c : line)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

inline std::vector<std::string> Lines(const std::string& text, bool carriageReturns) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (carriageReturns && text[i] == '\r')) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

inline std::vector<std::string> ParagraphLines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : Lines(Characters(text), true)) {
    const std::string kept = Trimmed(line, " \t");
    if (!kept.empty()) out.push_back(kept);
  }
  return out;
}

inline std::string Heading(const std::string& text) {
  std::string out;
  for (const std::string& line : ParagraphLines(text)) out += (out.empty() ? "" : " ") + OneBlankPerRun(line);
  return out;
}

inline std::string CellValue(const std::string& cell, bool key) {
  std::vector<std::string> lines;
  for (const std::string& line : Lines(Characters(cell), false))
    lines.push_back(Trimmed(OneBlankPerRun(line), " "));
  size_t first = 0, last = lines.size();
  while (first < last && lines[first].empty()) ++first;
  while (last > first && lines[last - 1].empty()) --last;
  std::string out;
  for (size_t i = first; i < last; ++i) out += (i > first ? "\n" : "") + lines[i];
  if (key && !out.empty() && out.back() == ':') out = Trimmed(out.substr(0, out.size() - 1), " ");
  return out;
}

// --- The report and its reading ------------------------------------------------------------

inline std::vector<std::string> Pieces(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0x1E) {
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char>(data[i]);
    }
  }
  return pieces;
}

inline ZtString Text(const std::string& bytes) {
  return ZtString(bytes.data(), static_cast<long>(bytes.size()), false);
}

// What a parser reads: each element of the document in order as its name
// and attribute values ("Text" and "Title" elements, then a table's rows).
inline std::vector<std::vector<std::string>> Read(xmlDocPtr doc) {
  std::vector<std::vector<std::string>> out;
  const auto attribute = [](xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "(none)";
    xmlFree(value);
    return text;
  };
  for (xmlNodePtr node = xmlDocGetRootElement(doc)->children; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    const std::string name = reinterpret_cast<const char*>(node->name);
    if (name != "Table") {
      out.push_back({name, attribute(node, "val")});
      continue;
    }
    for (xmlNodePtr row = node->children; row; row = row->next) {
      if (row->type != XML_ELEMENT_NODE) continue;
      std::vector<std::string> values = {reinterpret_cast<const char*>(row->name)};
      for (xmlAttrPtr a = row->properties; a; a = a->next)
        values.push_back(attribute(row, reinterpret_cast<const char*>(a->name)));
      out.push_back(values);
    }
  }
  return out;
}

inline void CollectError(void* context, const char* format, ...) {
  static_cast<std::string*>(context)->append(format);
}

inline Outcome CheckWrittenText(const uint8_t* data, size_t size) {
  Outcome outcome;
  std::vector<std::string> pieces = Pieces(data, size);
  const int columns = pieces[0].empty() ? 1 : 1 + static_cast<unsigned char>(pieces[0][0]) % 4;
  if (!pieces[0].empty()) pieces[0].erase(0, 1);
  while (pieces.size() < 2) pieces.emplace_back();

  ZtXMLWriter writer;
  writer.Begin();
  writer.Text(Text(pieces[0]));
  writer.SetOption("Bold", "1");
  writer.Text(Text(pieces[1]));
  writer.SetOption("Bold", "0");
  writer.BeginTable(columns);
  for (size_t i = 2; i < pieces.size(); ++i) writer.TableCell(Text(pieces[i]));
  writer.EndTable();
  writer.End();
  const ZtString report = writer.GetText();

  std::vector<std::vector<std::string>> expected;
  for (const std::string& line : ParagraphLines(pieces[0])) expected.push_back({"Text", line});
  if (!Heading(pieces[1]).empty()) expected.push_back({"Title", Heading(pieces[1])});
  std::vector<std::string> cells(pieces.begin() + 2, pieces.end());
  while (cells.size() % static_cast<size_t>(columns) != 0) cells.emplace_back();
  for (size_t row = 0; row < cells.size(); row += static_cast<size_t>(columns)) {
    std::vector<std::string> values = {"Entry"};
    bool any = false;
    for (int c = 0; c < columns; ++c) {
      const std::string& cell = cells[row + static_cast<size_t>(c)];
      any = any || !cell.empty();
      values.push_back(CellValue(cell, c == 0));
    }
    if (any) expected.push_back(values);
  }

  std::string errors;
  xmlSetGenericErrorFunc(&errors, CollectError);
  xmlDocPtr doc = xmlReadMemory(report.c_str(), static_cast<int>(report.length()), "report.xml", nullptr,
                                XML_PARSE_NONET);
  xmlSetGenericErrorFunc(nullptr, nullptr);
  if (!doc) {
    outcome.fault = "the report is not well-formed: " + errors;
    return outcome;
  }
  const std::vector<std::vector<std::string>> read = Read(doc);
  xmlFreeDoc(doc);
  if (read != expected) {
    outcome.fault = "read back otherwise than written:";
    for (size_t i = 0; i < read.size() || i < expected.size(); ++i) {
      const auto show = [](const std::vector<std::vector<std::string>>& rows, size_t at) {
        std::string line;
        if (at < rows.size())
          for (const std::string& v : rows[at]) line += "[" + v + "]";
        return line;
      };
      if (show(read, i) != show(expected, i))
        outcome.fault += "\n  read " + show(read, i) + "\n  expected " + show(expected, i);
    }
  }
  return outcome;
}

}  // namespace ztxmlwriterfuzz

#endif
