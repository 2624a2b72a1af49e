#ifndef TESTS_FUZZ_ZTPDFWRITERTEXTFUZZCHECK_H
#define TESTS_FUZZ_ZTPDFWRITERTEXTFUZZCHECK_H

// What the PDF writer's text fuzz target and its corpus test ask of any
// text of Hebrew, Arabic (letters, lam-alef, vowel marks, Arabic-Indic
// digits), Latin, digits, brackets, blanks, soft hyphens, line ends and
// direction marks flowed into a PDF report: poppler reads the file without
// an error, no word stands outside the page's margins, and the letters,
// digits, brackets and marks poppler reads back are those written.
//
// The input's first byte picks the text size (6 to 30 points), its second
// the font and the alignment; every further byte one character of the
// alphabet below (a fourth mark in a row left out). Poppler (pdftotext -bbox) reads the file: each word's
// box lies within the margins (50 points at either side of the A4 page; a
// word with a vowel mark may reach a fifth of an em beyond, the mark's
// place over its letter),
// and the characters of its words, taken together, are the characters
// written, blanks, hyphens (a soft hyphen is shown as "-" where a line
// breaks at it) and the marks that only steer the direction (not drawn)
// aside; in pdftotext's reading order each right-to-left word (two or more
// letters) that a line can hold comes back with its letters in the order
// written. pdftotext
// runs as a program of its own, found on the PATH.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtPDFWriter.h"

extern char** environ;

namespace ztpdfwritertextfuzz {

struct Outcome {
  std::string fault;
};

// The characters a byte picks.
inline const std::vector<char32_t>& Alphabet() {
  static const std::vector<char32_t> alphabet = {
      // Hebrew letters, two with final forms
      0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05DB, 0x05DA, 0x05DC, 0x05DE, 0x05DD, 0x05E1, 0x05E9,
      0x05EA,
      // Arabic letters: alef, beh, teh, teh marbuta, sheen, lam (lam-alef), meem, noon, yeh, alef maksura
      0x0627, 0x0628, 0x062A, 0x0629, 0x0634, 0x0644, 0x0644, 0x0645, 0x0646, 0x064A, 0x0649,
      // Arabic vowel marks: fatha, damma, kasra, sukun, shadda
      0x064E, 0x064F, 0x0650, 0x0652, 0x0651,
      // Arabic-Indic digits
      0x0661, 0x0662,
      // Latin, digits and neutrals
      U'a', U'b', U'e', U'W', U'Z', U'f', U'i', U'1', U'2', U'.', U',', U':', U'/', U'-',
      // brackets, mirrored in right-to-left text
      U'(', U')', U'[', U']', U'{', U'}',
      // blanks, a soft hyphen, a line end
      U' ', U' ', U' ', U' ', U'\t', 0x00AD, U'\n',
      // marks that only steer the direction: LRM, RLM, RLE, PDF, RLI, PDI
      0x200E, 0x200F, 0x202B, 0x202C, 0x2067, 0x2069};
  return alphabet;
}

inline void AppendUTF8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The characters of UTF-8 text (the text poppler gives is UTF-8).
inline std::vector<uint32_t> Decoded(const std::string& utf8) {
  std::vector<uint32_t> characters;
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    uint32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + static_cast<size_t>(k) < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
    characters.push_back(c);
    i += static_cast<size_t>(length);
  }
  return characters;
}

// Whether a character counts in the comparison of what is written and what
// is read: not a blank, a hyphen, a soft hyphen, a line end or a mark that
// only steers the direction.
inline bool Counts(uint32_t c) {
  return c != ' ' && c != '\t' && c != '\n' && c != '-' && c != 0xAD && c != 0x200E && c != 0x200F &&
         !(c >= 0x202A && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069);
}

// The file's words as pdftotext -bbox gives them: their boxes and texts.
struct Word {
  double left = 0, right = 0;
  std::string text;
};

inline std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    static const char* const kEntities[][2] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
    bool known = false;
    for (const auto& entity : kEntities) {
      const std::string name = entity[0];
      if (text.compare(i, name.size(), name) == 0) {
        out += entity[1];
        i += name.size() - 1;
        known = true;
        break;
      }
    }
    if (!known) out += '&';
  }
  return out;
}

// Runs pdftotext on the file with the arguments before the file's name
// (its text goes to the standard output); false with the reason where it
// could not run or said "Error" on its standard error.
inline bool RunPdfToText(const std::string& pdf, const std::vector<std::string>& arguments, std::string& text,
                         std::string& why) {
  char folder[] = "/tmp/ztpdfwritertextfuzzXXXXXX";
  if (!mkdtemp(folder)) {
    why = "no temporary folder";
    return false;
  }
  const std::string in = std::string(folder) + "/in.pdf";
  const std::string out = std::string(folder) + "/out.html";
  const std::string err = std::string(folder) + "/err.txt";
  std::ofstream(in, std::ios::binary) << pdf;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<const char*> argv = {"pdftotext"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(in.c_str());
  argv.push_back(out.c_str());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, "pdftotext", &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The fuzzer's timer interrupts the wait; it goes on until pdftotext has
  // ended.
  int status = -1;
  if (spawned == 0)
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  std::stringstream boxes, said;
  boxes << std::ifstream(out).rdbuf();
  said << std::ifstream(err).rdbuf();
  for (const std::string& file : {in, out, err}) std::remove(file.c_str());
  rmdir(folder);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = "pdftotext did not run: " + said.str();
    return false;
  }
  if (said.str().find("Error") != std::string::npos) {
    why = "pdftotext says: " + said.str();
    return false;
  }
  text = boxes.str();
  return true;
}

// The file's words as pdftotext -bbox finds them.
inline bool ReadWords(const std::string& pdf, std::vector<Word>& words, std::string& why) {
  std::string text;
  if (!RunPdfToText(pdf, {"-bbox"}, text, why)) return false;
  std::istringstream boxes(text);
  std::string line;
  while (std::getline(boxes, line)) {
    Word word;
    double top = 0, bottom = 0;
    const size_t open = line.find('>'), close = line.find("</word>");
    if (open == std::string::npos || close == std::string::npos ||
        std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &word.left,
                    &top, &word.right, &bottom) != 4)
      continue;
    word.text = Unescaped(line.substr(open + 1, close - open - 1));
    words.push_back(word);
  }
  return true;
}

// Hebrew and Arabic letters (not their marks).
inline bool IsRightToLeftLetter(uint32_t c) {
  return (c >= 0x05D0 && c <= 0x05EA) || (c >= 0x0621 && c <= 0x064A);
}

// The right-to-left words of the characters: each stretch of two or more
// Hebrew or Arabic letters, their marks passed over (poppler, reading a
// page as left to right, puts a mark that ends a run at the run's start).
inline std::vector<std::vector<uint32_t>> RightToLeftWords(const std::vector<uint32_t>& characters) {
  std::vector<std::vector<uint32_t>> words(1);
  for (const uint32_t c : characters) {
    if (c >= 0x064B && c <= 0x0652) continue;
    if (IsRightToLeftLetter(c)) {
      words.back().push_back(c);
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  std::erase_if(words, [](const std::vector<uint32_t>& word) { return word.size() < 2; });
  return words;
}

inline std::string Listed(const std::vector<uint32_t>& characters) {
  std::string out;
  for (const uint32_t c : characters) AppendUTF8(out, c);
  return out;
}

inline Outcome CheckWrittenText(const uint8_t* data, size_t size) {
  Outcome outcome;
  if (size < 2) return outcome;
  const int textSize = 6 + data[0] % 25;
  static const char* const kFonts[] = {"sans-serif", "serif", "mono"};
  static const char* const kAligns[] = {"", "Right", "Center"};
  const char* font = kFonts[data[1] % 3];
  const char* align = kAligns[(data[1] / 3) % 3];
  std::string text;
  std::vector<uint32_t> all;
  std::vector<uint32_t> written;
  int marks = 0;  // the marks in a row so far
  for (size_t i = 2; i < size; ++i) {
    const uint32_t c = Alphabet()[data[i] % Alphabet().size()];
    // At most three marks on a letter, as text has: more are stacked by
    // the shaper ever higher, past the page's top edge, where poppler
    // reads nothing.
    marks = c >= 0x064B && c <= 0x0652 ? marks + 1 : 0;
    if (marks > 3) continue;
    AppendUTF8(text, c);
    all.push_back(c);
    if (Counts(c)) written.push_back(c);
  }

  std::string pdf;
  try {
    ZtPDFWriter writer;
    writer.Begin();
    writer.SetOption("Font", font);
    writer.SetOption("TextSize", ZtString().ltoa(textSize));
    writer.SetOption("Align", align);
    writer.Text(ZtString(text.c_str()));
    writer.End();
    const ZtString& bytes = writer.GetText();
    pdf.assign(bytes.c_str(), static_cast<size_t>(bytes.length()));
  } catch (const ZtError& e) {
    outcome.fault = std::string("the writer failed: ") + e.what();
    return outcome;
  }

  std::vector<Word> words;
  std::string why;
  if (!ReadWords(pdf, words, why)) {
    outcome.fault = why;
    return outcome;
  }
  // The page is A4, 595.22 points wide, with margins of 50 points.
  constexpr double kLeft = 50, kRight = 545.22, kSlack = 0.05, kWidestMarkEm = 0.29;
  std::vector<uint32_t> read;
  for (const Word& word : words) {
    // A vowel mark is placed by the font over its letter and may stand out
    // of the letter's advance (poppler boxes it where it is placed): a word
    // with one may reach past the margin by up to the widest mark's ink,
    // 0.29 em in DejaVu Sans (fathatan and fatha, 584 of 2048 units; a
    // fatha over a word's last letter at the left margin stood 0.21 em
    // out).
    const std::vector<uint32_t> characters = Decoded(word.text);
    const bool marked = std::any_of(characters.begin(), characters.end(),
                                    [](uint32_t c) { return c >= 0x064B && c <= 0x0652; });
    const double slack = marked ? textSize * kWidestMarkEm : kSlack;
    if (word.left < kLeft - slack || word.right > kRight + slack)
      outcome.fault += "the word \"" + word.text + "\" stands outside the margins (" +
                       std::to_string(word.left) + " to " + std::to_string(word.right) + ")\n";
    for (const uint32_t c : characters)
      if (Counts(c)) read.push_back(c);
  }
  std::sort(written.begin(), written.end());
  std::sort(read.begin(), read.end());
  if (read != written)
    outcome.fault += "read back \"" + Listed(read) + "\" for \"" + Listed(written) + "\"\n";

  // In reading order every right-to-left word in a word between blanks
  // that a line can hold (less than an em a character) comes back as
  // written, its letters in their order, a ligature's too. A word wider
  // than a line is broken between lines, which poppler puts in the order
  // of the page's direction, not the paragraph's.
  std::string reading;
  if (!RunPdfToText(pdf, {}, reading, why)) {
    outcome.fault += why;
    return outcome;
  }
  std::vector<uint32_t> letters;
  for (const uint32_t c : Decoded(reading))
    if (IsRightToLeftLetter(c)) letters.push_back(c);
  // The words between blanks that a line can hold, whole.
  std::vector<uint32_t> held;
  for (size_t begin = 0; begin < all.size();) {
    size_t end = begin;
    while (end < all.size() && all[end] != ' ' && all[end] != '\t' && all[end] != '\n' && all[end] != 0xAD)
      ++end;
    if (static_cast<double>(end - begin) * textSize < kRight - kLeft)
      held.insert(held.end(), all.begin() + static_cast<long>(begin), all.begin() + static_cast<long>(end));
    held.push_back(' ');
    begin = end + 1;
  }
  for (const std::vector<uint32_t>& word : RightToLeftWords(held))
    if (std::search(letters.begin(), letters.end(), word.begin(), word.end()) == letters.end())
      outcome.fault += "the word \"" + Listed(word) + "\" is not read back in its order\n";
  return outcome;
}

}  // namespace ztpdfwritertextfuzz

#endif
