// The recorder's files: the log in the data-base form and in the simple
// text form, and the recording written out as a finished document.

#include <array>
#include <cstring>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtDocWriters/ZtDocWriterRecorder.h"
#include "ZtDocWriters/ZtHTMLWriter.h"
#include "ZtDocWriters/ZtNewDocWriter.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "ZtDocWriters/ZtTextWriter.h"
#include "ZtIO/ZtFile.h"

namespace {

// Command and arguments 1 to 6 of one entry.
using Fields = std::array<ZtString, 7>;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// One field as a word of the simple form. A word that begins with "#" is
// quoted too: the reader skips bare words that begin with it.
ZtString SimpleWord(const ZtString& field) {
  const bool quote = field.containsChar(" \t\r\n") >= 0 || field[0L] == '#';
  ZtString word;
  if (quote) word += '"';
  word += field.replace("\"", "\\\"");
  if (quote) word += '"';
  return word;
}

// The reader of the simple form over the text of a file.
class SimpleFormatReader {
 public:
  SimpleFormatReader(const char* text, long length) : mText(text), mLength(length) {}

  // Every complete line as an entry; "ZtIndexError" for a line of more than
  // seven words.
  std::vector<Fields> ReadEntries() {
    std::vector<Fields> entries;
    Fields fields;
    int fieldIndex = 0;
    ZtString word;
    while (NextWord(word)) {
      const bool lineEnded = LineEndsHere();
      if (Store(word)) {
        if (fieldIndex >= 7) ZT_THROW_DETAIL(ZtErr::IndexError, LineDetail(entries.size()).c_str());
        fields[fieldIndex++] = word;
      }
      // A line also ends after a skipped word, once it holds a command.
      if (lineEnded && fieldIndex > 0) {
        entries.push_back(fields);
        fields = Fields();
        fieldIndex = 0;
      }
    }
    return entries;
  }

 private:
  // The next word with its quotes, or false at the end of the text. A
  // quoted word runs to the next unescaped double quote, which it keeps; any
  // other word runs to a blank, tab or line end.
  bool NextWord(ZtString& word) {
    while (mPos < mLength && (IsBlank(mText[mPos]) || IsLineEnd(mText[mPos]))) ++mPos;
    if (mPos >= mLength) return false;
    const long start = mPos;
    if (mText[mPos] == '"') {
      ++mPos;
      while (mPos < mLength && mText[mPos] != '"') mPos += mText[mPos] == '\\' ? 2 : 1;
      if (mPos < mLength) ++mPos;
      if (mPos > mLength) mPos = mLength;
      mEndedBy = 0;
    } else {
      while (mPos < mLength && !IsBlank(mText[mPos]) && !IsLineEnd(mText[mPos])) ++mPos;
      mEndedBy = mPos < mLength ? mText[mPos] : 0;
      if (mPos < mLength) ++mPos;
    }
    word = ZtString(mText + start, (mEndedBy ? mPos - 1 : mPos) - start, false);
    return true;
  }

  // Whether the line ends after the word just read: it was ended by a line
  // end, or only blanks and tabs stand before the next one.
  bool LineEndsHere() const {
    if (IsLineEnd(mEndedBy)) return true;
    long pos = mPos;
    while (pos < mLength && IsBlank(mText[pos])) ++pos;
    return pos < mLength && IsLineEnd(mText[pos]);
  }

  // Turns a word into its field; false for a word that is not stored (one
  // that begins with "#", or that is empty once unquoted). One enclosing
  // pair of quotes goes, then each escaped quote becomes a quote.
  static bool Store(ZtString& word) {
    if (word[0L] == '#') return false;
    const long length = word.length();
    if (word[0L] == '"') {
      const bool closed = length >= 2 && word[length - 1] == '"';
      word = word.substr(1, closed ? length - 2 : length - 1);
    }
    word = word.replace("\\\"", "\"");
    return !word.isEmpty();
  }

  static ZtString LineDetail(size_t entry) {
    ZtString detail;
    detail.printf("entry %ld: more than seven words on a line", static_cast<long>(entry));
    return detail;
  }

  const char* mText;
  long mLength;
  long mPos = 0;
  char mEndedBy = 0;
};

ZtString ReadWholeFile(const ZtFileSpec& file) {
  ZtFile in(file, kZtReadAccess);
  in.Open(kZtReadAccess);
  ZtString text = in.ReadString();
  in.Close();
  return text;
}

}  // namespace

void ZtDocWriterRecorder::WriteToFile(const ZtFileSpec& file) {
  const ZtFileType type = file.GetType();
  if (type == kZtFileTypeText && ZtDocWriterRecordsText()) {
    SaveToFile(file, 1);
    return;
  }
  ZtSmartPtr<ZtDocWriter> target;
  if (type == kZtFileTypePDF) {
    target.Set(new ZtPDFWriter, true);
  } else if (type == kZtFileTypeHTML) {
    target.Set(new ZtHTMLWriter, true);
  } else {
    target.Set(new ZtTextWriter, true);
  }
  Playback(target);
  WriteWholeFile(file, target->GetText());
}

void ZtDocWriterRecorder::SaveToFile(const ZtFileSpec& file, int form) {
  if (form == 0) {
    mLog.WriteToFile(file);
  } else if (form == 1) {
    WriteSimpleFormat(file);
  }
}

void ZtDocWriterRecorder::LoadFromFile(const ZtFileSpec& file, int form) {
  // Read aside first, so that a failing file leaves the recording whole.
  ZtDataBase old(mLog);
  const bool oldInOrder = mLogInOrder;
  mLog.Clear();
  mLogInOrder = true;
  try {
    if (form == 0) {
      mLog.ReadFromFile(file);
      mLogInOrder = LogKeysInOrder();
    } else if (form == 1) {
      ReadSimpleFormat(file);
    }
  } catch (...) {
    mLog = old;
    mLogInOrder = oldInOrder;
    throw;
  }
  mCount = mLog.GetCount();
}

bool ZtDocWriterRecorder::LogKeysInOrder() const {
  ZtString key;
  for (int i = 0; i < mLog.GetCount(); ++i) {
    if (mLog.GetIndexedName(i) != key.ltoa(i)) return false;
  }
  return true;
}

void ZtDocWriterRecorder::ReadSimpleFormat(const ZtFileSpec& file) {
  const ZtString text = ReadWholeFile(file);
  // The text up to its first NUL byte.
  const void* nul = std::memchr(text.c_str(), 0, static_cast<size_t>(text.length()));
  const long length = nul ? static_cast<const char*>(nul) - text.c_str() : text.length();
  // Every line is read before the first entry is set: a bad line changes
  // nothing.
  const std::vector<Fields> entries = SimpleFormatReader(text.c_str(), length).ReadEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const Fields& f = entries[i];
    SetLog(static_cast<long>(i), f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
  }
}

void ZtDocWriterRecorder::WriteSimpleFormat(const ZtFileSpec& file) {
  ZtString bytes;
  Fields fields;
  for (long i = 0; i < mCount; ++i) {
    GetLog(i, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]);
    for (size_t k = 0; k < fields.size() && !fields[k].isEmpty(); ++k) {
      if (k > 0) bytes += ' ';
      bytes += SimpleWord(fields[k]);
    }
    bytes += '\n';
  }
  WriteWholeFile(file, bytes);
}
