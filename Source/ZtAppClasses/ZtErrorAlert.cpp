/*
 * Turns an error into the text a user reads. The code selects a plain sentence from a fixed table,
 * which goes through ZtLanguage under a key built from the same code; Text then adds a line for
 * the file concerned, and both Text and Reason add what the raising place said, if that tells more
 * than the sentence does. Errors with the code Message skip all this, since their name is already
 * the finished text.
 */
#include "ZtAppClasses/ZtErrorAlert.h"

#include <cstring>
#include <string>

#include "ZtAppClasses/ZtLanguage.h"
#include "ZtCore/ZtError.h"

namespace {

// One table row, pairing an error code with its English sentence. A code added to the table also
// needs an entry under its key in the string tables to be translated.
struct Sentence {
  unsigned long code;
  const char* text;
};

// What went wrong, for each code a user can meet; the string tables hold the
// same texts under "ErrorText<code>".
constexpr Sentence kSentences[] = {
    {ZtErr::UndefProc, "This function is not available with the present instrument, display or settings."},
    {ZtErr::UnexpectedErr, "An unexpected error occurred."},
    {ZtErr::ArgErr, "A value is outside the range this function accepts."},
    {ZtErr::MemFullErr, "There is not enough memory."},
    {ZtErr::BufferError, "The data is incomplete or damaged."},
    {ZtErr::BufferTooSmall, "The data is larger than the space reserved for it."},
    {ZtErr::IndexError, "An entry that was asked for does not exist."},
    {ZtErr::EOFReached, "The data ends too early: the file may be cut short."},
    {ZtErr::NotFound, "Something that was asked for was not found."},
    {ZtErr::WrongDataType, "The data is of another kind than expected."},
    {ZtErr::FileNotOpen, "The file could not be opened."},
    {ZtErr::FileLengthFailed, "The size of the file could not be read."},
    {ZtErr::FileSeekFailed, "The file could not be read at the position asked for."},
    {ZtErr::FilePosFailed, "The position in the file could not be read."},
    {ZtErr::FileWriteFailed, "The file could not be written."},
    {ZtErr::FileAccessErr,
     "The file or folder cannot be used: check that it exists and that you may write to it."},
    {ZtErr::FormatErr, "The data is not in the expected format, or it is damaged."},
    {ZtErr::PtrInvalid, "Something this function needs is missing."},
    {ZtErr::FormulaErr, "A formula could not be evaluated."},
    {ZtErr::DivZero, "A calculation divided by zero."},
    {ZtErr::DimMismatch, "The number of values does not match."},
    {ZtErr::SingularMatrixErr, "A calculation has no solution for these values."},
    {ZtErr::LibraryNLoadErr, "A part of the program could not be loaded."},
    {ZtErr::CreateObjectErr, "A part of the program is missing."},
    {ZtErr::IllegalMeasurementData, "The measurements are not plausible."},
    {ZtErr::InvalidGammaTable, "The video card's calibration table is not valid."},
    {ZtErr::InvalidICCTag, "The ICC profile is damaged: a part of it is missing or not valid."},
    {ZtErr::MissingICCTag, "The ICC profile lacks information this function needs."},
    {ZtErr::MissingICCTagData, "The ICC profile lacks data this function needs."},
    {ZtErr::InvalidTrafo, "A colour conversion could not be used."},
    {ZtErr::TrafoCreationErr, "A colour conversion could not be made."},
    {ZtErr::IllegalMeasureMode, "The instrument cannot measure in this mode."},
    {ZtErr::MeasDeviceNotFound, "No measuring instrument was found."},
    {ZtErr::VideocardHasNoGammaTable, "The video card has no calibration table."},
    {ZtErr::CalibrationFailed, "The calibration failed."},
    {ZtErr::IOErr, "Reading or writing failed."},
    {ZtErr::MathErr, "A calculation failed."},
    {ZtErr::OutOfRange, "A value is out of range."},
    {ZtErr::ScriptVariableErr, "A script uses a value that is not defined."},
    {ZtErr::Cancel, "The operation was cancelled."},
    {ZtErr::ResourceErr, "A resource of the program is missing."},
    {ZtErr::NoMeasurementData, "There are no measurements."},
    {ZtErr::MeasureCommunicationError, "The instrument does not communicate."},
    {ZtErr::MeasureUnexpectedReply, "The instrument gave an unexpected answer."},
    {ZtErr::PDFErr, "The PDF document could not be made or read."},
    {ZtErr::VersionErr, "The data is of a version this program cannot read."},
    {ZtErr::DecodeErr, "The data could not be decoded."},
    {ZtErr::MonitorNotFound, "The display was not found."},
    {ZtErr::SystemError, "The operating system reported an error."},
    {ZtErr::DirCreationError, "A folder could not be created."},
};

// Serves twice: alone it is the key of the general sentence, and with a code appended it is the
// key of that code's own sentence.
constexpr const char* kGeneralKey = "ErrorText";
constexpr const char* kGeneralSentence = "The operation failed.";
constexpr const char* kFileLine = "File: %1";

// Null means that the code has no sentence of its own; both the key and the English text take
// their general form from that. The pointer leads into the constant table, so it stays valid for
// the whole run.
const Sentence* SentenceOf(unsigned long code) {
  for (const Sentence& s : kSentences) {
    if (s.code == code) return &s;
  }
  return nullptr;
}

// Whether the name is the code's own or begins with it, as a technical
// "FileNotOpen (for reading): <path>" does (ZtError drops a leading "Zt"
// before a consonant, so either spelling may be stored).
bool RestatesTheCode(unsigned long code, const std::string& name) {
  const char* own = ZtErrorName(code);
  // A code without a name has nothing to restate, so the stored name counts as a message of its
  // own.
  if (!own) return false;
  const std::string shortName = std::strncmp(own, "Zt", 2) == 0 ? own + 2 : own;
  // Finding the text at position 0 makes this a test of the beginning only: a name that mentions
  // the code further on is kept as a message.
  return name.rfind(own, 0) == 0 || name.rfind(shortName, 0) == 0;
}

// What the raising place said in place of the code's name, unless it only
// restates the code or the file, or is one of the placeholders some raising
// places give ("err", "Unknown").
std::string OwnMessage(const ZtError& error) {
  const std::string name = error.GetErrName();
  // The length test drops an empty name as well as "err", so no placeholder reaches the user.
  if (name.size() <= 3 || name == "Unknown" || RestatesTheCode(error.GetErr(), name)) return {};
  const std::string file = error.GetConcernedFile();
  // A message that contains the file's path is dropped whole, also for Reason, which has no file
  // line.
  if (!file.empty() && name.find(file) != std::string::npos) return {};
  return name;
}

}  // namespace

// Takes the same table lookup as DefaultSentence, so key and English text always belong together:
// a listed code gives "ErrorText" and its decimal number, any other the bare "ErrorText" with the
// general sentence.
ZtString ZtErrorAlert::SentenceKey(unsigned long code) {
  if (!SentenceOf(code)) return ZtString(kGeneralKey);
  return ZtString((std::string(kGeneralKey) + std::to_string(code)).c_str());
}

const char* ZtErrorAlert::DefaultSentence(unsigned long code) {
  const Sentence* s = SentenceOf(code);
  return s ? s->text : kGeneralSentence;
}

namespace {

// What the raising place said: its own message and the detail.
ZtString Said(const ZtError& error) {
  std::string said = OwnMessage(error);
  if (*error.GetDetail()) said += (said.empty() ? "" : ": ") + std::string(error.GetDetail());
  return ZtString(said.c_str());
}

// Passes the key together with the English sentence, which is the default for that key.
ZtString Sentence(const ZtError& error) {
  return ZtLanguage::Text(ZtErrorAlert::SentenceKey(error.GetErr()),
                          ZtErrorAlert::DefaultSentence(error.GetErr()));
}

}  // namespace

// Builds up to three parts, each on a new line: the sentence, the file, and what the raising place
// said. A FileNotOpen error for "a.txt" with detail "in use" and no message of its own gives,
// untranslated, "The file could not be opened.", "File: a.txt" and "in use". Parts that are empty
// add no line.
ZtString ZtErrorAlert::Text(const ZtError& error) {
  if (error.GetErr() == ZtErr::Message) return ZtString(error.GetErrName());
  ZtString text = Sentence(error);
  const ZtString file(error.GetConcernedFile());
  // The path is put in after the translation, so the string tables hold one "File: %1" pattern,
  // and a translation must keep its "%1" for the path to appear.
  if (!file.isEmpty())
    text +=
        ZtString("\n") + ZtLanguage::Text(ZtString(ZtErrorAlert::kFileKey), kFileLine).replace("%1", file);
  const ZtString said = Said(error);
  if (!said.isEmpty()) text += ZtString("\n") + said;
  return text;
}

// The same text as Text gives but without the file line, for places where the file is not to be
// repeated. The Message case must come first here too, or a finished text would get the general or
// a table sentence in front of it.
ZtString ZtErrorAlert::Reason(const ZtError& error) {
  if (error.GetErr() == ZtErr::Message) return ZtString(error.GetErrName());
  ZtString text = Sentence(error);
  const ZtString said = Said(error);
  if (!said.isEmpty()) text += ZtString("\n") + said;
  return text;
}
