/*
 * Runs the library's application object, which takes messages from the GUI, passes them to the
 * object list and answers the standard ones itself. The first object constructed registers
 * MessageFunc as the entry; each call is packed into a ZtMessage there, and what handlers throw is
 * turned into an alert and a return code. Preferences are loaded on first use and saved by the
 * destructor, to a file or back to the GUI depending on mPreferencesMode. Init has to come before
 * the first use of the preferences, because it sets the name their file is built from.
 */
#include "ZtAppClasses/ZtApplication.h"

#include <cstring>
#include <exception>
#include <string>

#include "ZtAppClasses/ZtAppEntry.h"
#include "ZtAppClasses/ZtErrorAlert.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCharts/IT8FormatReader.h"
#include "ZtCore/ZtBuildVersion.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtProcessRecord.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDevices/ZtMeasureCorrection.h"
#include "ZtICC/ZtICCProfileServices.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "ZtIO/ZtASCII85Filter.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtDebugOutputStream.h"
#include "ZtIO/ZtDebugStreamOutput.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFileReplacement.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtModuleMgr.h"
#include "ZtTools/ZtObjectMgr.h"
#include "ZtTools/ZtResourceMgr.h"

namespace {

// Set by the first object constructed and cleared by that same object's destructor. A second
// object leaves it alone and does not register with ZtAppEntry.
ZtApplication* gInstance = nullptr;
// Has static storage because GetApplicationStruct hands out its address.
ApplicationStruct gApp{};

// Written at the start of each run's section in the debug log. InitDebugFile searches for the same
// text to cut an old log at a section start, so changing it would leave the sections of existing
// logs unfound.
const char kSeparator[] = "-------------------------------------------";  // 43 hyphens
const char kDefaultHelpBase[] = "https://docs.orvane.example/pmwiki/pmwiki.php?n=OnlineDoku.";

// Reference-counted: the record holds one.
void DropDebugStream(ZtDebugOutputStream* stream) {
  stream->Delete();
}

// constinit guarantees that no run-time initialisation is needed, so the record does not depend on
// the order in which other files' static objects are constructed.
constinit ZtProcessRecord<ZtDebugOutputStream, DropDebugStream> gDebugStream;

ZtStream* DebugStream() {
  return &gDebugStream.Get();
}

ZtString FileName(const ZtString& path) {
  return ZtFileSpec(path).GetName();
}

// The whole content of a file as a binary string.
ZtString ReadAll(const ZtFileSpec& spec) {
  ZtFile file(spec, kZtReadAccess);
  ZtString content = file.ReadString();
  file.Close();
  return content;
}

// The first word of text (blanks, tabs and line ends around it skipped; the
// character that ends it consumed) and the rest.
void SplitFirstWord(const ZtString& text, ZtString& word, ZtString& rest) {
  const char* s = text.c_str();
  const long n = text.length();
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  long start = 0;
  while (start < n && isSpace(s[start])) ++start;
  long end = start;
  while (end < n && !isSpace(s[end])) ++end;
  word = text.substr(start, end - start);
  // Just one separator is dropped: "Main  10" with two blanks gives "Main" and " 10". A text of
  // blanks alone gives two empty strings.
  rest = end < n ? text.substr(end + 1) : ZtString();
}

}  // namespace

ZtApplication::ZtApplication() : ZtCommObject(0, true), mName("ZeltraApp"), mPreferencesName("ZeltraApp") {
  if (!gInstance) {
    gInstance = this;
    ZtAppEntry::SetAppCommFunc(MessageFunc);
  }
}

// Saving comes first, while the preferences still exist and the instance is still registered. No
// exception may leave a destructor, so a failed save is only logged.
ZtApplication::~ZtApplication() {
  try {
    SavePreferences();
  } catch (const ZtError& e) {
    ZtDebugPrintfImpl(0, "Preferences not saved: %s\n", e.what());
  } catch (...) {
    ZtDebugPrintfImpl(0, "Preferences not saved\n");
  }
  if (mPreferences) mPreferences->Delete();
  mPreferences = nullptr;
  if (gInstance == this) {
    ZtAppEntry::SetAppCommFunc(nullptr);
    gInstance = nullptr;
  }
}

ZtApplication* ZtApplication::Instance() {
  return gInstance;
}

void ZtApplication::DeleteInstance() {
  if (gInstance) gInstance->Delete();
}

void ZtApplication::DeleteLibraryManagers() {
  ZtMeasDeviceMgr::DeleteInstance();
  ZtModuleMgr::DeleteInstance();
  ZtMeasureCorrection::DeleteInstance();
  ZtProfileListMgr::DeleteInstance();
  ZtResourceMgr::DeleteInstance();
  ZtObjectMgr::Instance()->DeleteObject(static_cast<ZtObject*>(nullptr));
  // Has to stay last, because the line above still calls ZtObjectMgr::Instance.
  ZtObjectMgr::Delete();
}

ApplicationStruct* ZtApplication::GetApplicationStruct() {
  gApp.version = 2;
  gApp.createObject = ZtModuleMgr::CreateObjectFunc;
  gApp.debugStream = DebugStream();
  gApp.readWrite = ApplicationReadWriteFunc;
  return &gApp;
}

// Answers two commands by copying a value into the caller's buffer. An unknown key counts as found
// and gives an empty string. Exceptions are swallowed here so that none reaches the caller through
// the function pointer.
char* ZtApplication::ApplicationReadWriteFunc(const char* command, const char* data, char* out, long maxLen) {
  try {
    bool found = false;
    ZtString value;
    if (command && data && std::strcmp(command, "GetGlobalData") == 0) {
      value = ZtGlobalData::GetString(data, ZtString());
      found = true;
    } else if (command && data && std::strcmp(command, "GetApplicationData") == 0 && gInstance) {
      value = gInstance->GetApplicationData()->GetString(data, ZtString());
      found = true;
    }
    // The strict comparison leaves room for the terminating zero: with maxLen 8, a value of 7
    // characters is copied as 8 bytes and one of 8 characters is refused, not cut.
    if (found && out && value.length() < maxLen) {
      std::memcpy(out, value.c_str(), static_cast<size_t>(value.length()) + 1);
      return out;
    }
  } catch (...) {
    // Answered below like any request that cannot be handled.
  }
  ZtDebugPrintfImpl(0, "Couldn't handle ReadWrite request: cmdStr = %s, cmdDataStr = %s, maxLen = %d",
                    command ? command : "NULL", data ? data : "NULL", static_cast<int>(maxLen));
  // A refused request also returns out, now holding an empty string, so the return value alone
  // does not tell the caller that it failed.
  if (maxLen > 0 && out) out[0] = '\0';
  return out;
}

// Returns 0 when the message was processed, 1 without an application object, the error's own code
// for a ZtError and -1 for other exceptions.
long ZtApplication::MessageFunc(long cmd, long data2, const char* text, long data, long target) {
  ZtApplication* application = gInstance;
  if (!application) return 1;
  try {
    // The argument orders differ: the callback receives data2 second and target last, while
    // ZtMessage takes target second and data2 last. A null text becomes an empty one.
    ZtMessage message(cmd, target, data, text ? text : "", data2);
    application->ProcessMessage(message);
    return 0;
  } catch (const ZtError& e) {
    // A cancelled action raises no alert, but its code still goes back to the caller.
    if (e.GetErr() != 0 && e.GetErr() != ZtErr::Cancel) application->ReportError(e, 0);
    return static_cast<long>(e.GetErr());
  } catch (const std::exception& e) {
    application->ReportError(ZtError(ZtErr::UnexpectedErr, e.what(), __FILE__, __LINE__), 0);
  } catch (...) {
    application->ReportError(ZtError(ZtErr::UnexpectedErr, "Unknown error", __FILE__, __LINE__), 0);
  }
  return -1;
}

void ZtApplication::ReportError(const ZtError& error, long target) {
  const unsigned long code = error.GetErr();
  // Code 42 is sent as 10042. Codes above 9999 and ZtErr::Message are sent as 0; the unchanged
  // code travels as the message's last value in either case.
  const long data = code <= 9999 && code != ZtErr::Message ? 10000 + static_cast<long>(code) : 0;
  // The user reads what went wrong in words; the code and the raising place
  // are in the debug log already.
  CallUI(ZtMessage(ZtAlertBox, target, data, ZtErrorAlert::Text(error), static_cast<long>(code)));
}

void ZtApplication::ProcessMessage(ZtMessage& message) {
  ProcessObjectList(message);
}

// --- Start -----------------------------------------------------------------------------------

void ZtApplication::Init(const ZtString& name) {
  // The name is set before the steps below because InitLanguage compares it and PreferencesFile
  // builds the file name from it.
  mName = name;
  mPreferencesName = name;
  ZtGlobalData::SetString("ApplicationName", name);
  ZtModuleMgr::SetApplicationStruct(GetApplicationStruct());
  // Matrix resources (LoadMatrix) are read as IT8/CGATS files.
  IT8RegisterMatrixReader();
  // Display transforms and video-card tables of the display manager come
  // from ICC profiles.
  ZtInstallICCServices();
  try {
    InitFolders();
  } catch (...) {
    // Moving files of older products is optional.
  }
  InitLanguage();
  InitApplicationData();
}

void ZtApplication::InitFolders() {}

// The calibration application's string tables; other applications load
// theirs themselves.
void ZtApplication::InitLanguage() {
  if (!(mName == "Orvane3")) return;
  try {
    ZtLanguage* language = ZtLanguage::Instance();
    language->Load("ZtStrings-UTF8.txt", "OrvaneStrings-UTF8.txt", ZtString(), true);
    language->SetEncoding(ZtLanguage::kEncodingUTF8);
  } catch (...) {
    ZtDebugWriteImpl(0, "Language support not loaded");
  }
}

void ZtApplication::InitApplicationData() {
  const ZtFileSpec file("ApplicationData.txt", kZtFolderResources);
  // The file is optional; without it mApplicationData stays as it is.
  if (!ZtSystem::FileExists(file)) return;
  ZtDataBase shipped;
  shipped.ReadFromFile(file);
  mApplicationData.MergeDB(&shipped, false);
}

// --- Preferences -------------------------------------------------------------------------------

ZtFileSpec ZtApplication::PreferencesFile() const {
  ZtFileSpec file;
  file.SetLegalName(mPreferencesName + ZtString(".prefs"));
  file.SetPath(kZtFolderPreferences);
  return file;
}

// The application keeps ownership of the result and releases it in its destructor, so callers must
// not delete it.
ZtDataBase* ZtApplication::GetPreferences() {
  if (!mPreferences) {
    mPreferences = new ZtDataBase();
    LoadPreferences();
  }
  return mPreferences;
}

void ZtApplication::LoadPreferences() {
  if (!mPreferences) mPreferences = new ZtDataBase();
  // Only mode 0 reads the file. In mode 1 the GUI supplies the preferences as text, and loading
  // here would overwrite them.
  if (mPreferencesMode != 0) return;
  // Cleared before the file is looked for, so a missing file gives empty preferences and not the
  // earlier ones.
  mPreferences->Clear();
  const ZtFileSpec file = PreferencesFile();
  if (!ZtSystem::FileExists(file)) return;
  try {
    mPreferences->ReadFromFile(file);
  } catch (const ZtError& e) {
    // The next save would replace the user's settings with what could be
    // read: the file is kept beside it first.
    ZtFileSpec backup(file);
    // "ZeltraApp.prefs" is kept as "ZeltraApp.prefs.unreadable". The read error goes no further
    // than the log, and the run continues with whatever mPreferences then holds.
    backup.SetName(file.GetName() + ZtString(".unreadable"));
    try {
      ZtSystem::CopyFile(file, backup);
      ZtDebugPrintfImpl(0, "Preferences %s could not be read (%s); kept as %s\n", file.GetFullName().c_str(),
                        e.what(), backup.GetFullName().c_str());
    } catch (const ZtError& copyError) {
      ZtDebugPrintfImpl(0, "Preferences %s could not be read (%s) nor kept (%s)\n",
                        file.GetFullName().c_str(), e.what(), copyError.what());
    }
  }
}

void ZtApplication::SavePreferences() {
  // Preferences that were never asked for are not written, which leaves an existing file
  // untouched.
  if (!mPreferences) return;
  if (mPreferencesMode == 0) {
    const ZtFileSpec file = PreferencesFile();
    // The folder may not exist yet, for instance on a first run, and the file cannot be created
    // without it.
    ZtSystem::CreateDirRecursive(ZtFileSpec(file.GetPath()));
    mPreferences->WriteToFile(file);
  } else if (mPreferencesMode == 1) {
    // The counterpart of receiving ZtPreferencesText in DoMessage: whoever supplied the
    // preferences gets them back as text and stores them.
    CallUI(ZtMessage(ZtPreferencesText, 0, 0, mPreferences->WriteToString(), 0));
  }
}

// --- Texts and settings --------------------------------------------------------------------------

ZtString ZtApplication::Translate(const ZtString& text) {
  // Preset with the original, so a GUI that does not answer leaves the text untranslated. The
  // answer is a ZtTranslate message that DoMessage stores in mTranslation, and it counts only if
  // it arrives before CallUI returns.
  mTranslation = text;
  CallUI(ZtMessage(ZtTranslate, 0, 0, text, 0));
  return mTranslation;
}

ZtString ZtApplication::TranslateWithArgs(const ZtString& text, const ZtString& first,
                                          const ZtString& second) {
  // The arguments go in after the translation, so the GUI is asked for the sentence with its
  // placeholders and not for a different text per argument.
  return Translate(text).replace("%1", first).replace("%2", second);
}

ZtString ZtApplication::TranslatedSentence(const ZtString& english, const ZtString& argument) {
  if (ZtApplication* application = Instance())
    return application->TranslateWithArgs(english, argument, ZtString());
  // Without an application object nothing can be translated, so the English sentence is used as
  // given.
  return english.replace("%1", argument);
}

// Mode 0 stores, a positive mode sends one entry back and -1 sends all of them; lower modes are
// ignored. Storing "Main 10 20 300 200" puts "10 20 300 200" under "Main", and a later request for
// "Main" is answered with the same full text.
void ZtApplication::DoGUISettings(long mode, const ZtString& text) {
  if (mode < -1) return;
  ZtDataBase* gui = GetPreferences()->GetDB("GUI", true);
  ZtString key;
  ZtString value;
  SplitFirstWord(text, key, value);
  if (mode == 0) {
    gui->SetString(key, value);
  } else if (mode > 0) {
    CallUI(ZtMessage(ZtWindowGeometry, 0, 0, key + ZtString(" ") + gui->GetString(key, ZtString()), 0));
  } else {
    CallUI(ZtMessage(ZtWindowGeometry, 0, -1, gui->WriteToString(), 0));
  }
}

// Serves preferences, application data and global data alike: data 0 asks for a value, 1 sets it
// and other numbers do nothing. The answer goes out under the command that asked, which tells the
// GUI which store it came from.
void ZtApplication::GetOrSetValue(const ZtMessage& message, ZtDataBase* db) {
  const long data = message.GetData();
  if (data != 0 && data != 1) return;
  const ZtString text = message.str;
  const long separator = text.find(ZtString(" = "));
  const ZtString key = separator >= 0 ? text.substr(0, separator) : text;
  if (data == 1) {
    // In "Lang = de" the separator is at 4, so the key is "Lang" and the value starts at 7. A text
    // without a separator is all key and stores an empty value.
    const ZtString value = separator > 0 ? text.substr(separator + 3) : ZtString();
    db->SetString(key, value);
    return;
  }
  const ZtString stored = db->GetString(key, ZtString());
  CallUI(ZtMessage(message.GetCmd(), 0, 0, key + ZtString(" = ") + stored, 0));
}

// --- Support data --------------------------------------------------------------------------------

void ZtApplication::SaveSupportData(ZtDataBase& out) {
  out.SetString("SupportDataVersion", "1");
  out.SetString("Name", mName);
  out.SetString("BuildVersion", ZtGetBuildVersion());
  out.SetString("System", ZtSystem::GetSystemVersionStr());
  const ZtString debugFile = ZtGlobalData::GetString("DebugFile", ZtString());
  out.SetString("DebugFile", debugFile);
  // A file's bytes as hexadecimal text; a file that cannot be read gives its
  // bare name with the error's text.
  const auto addFile = [&out](const ZtString& name, const ZtFileSpec& file) {
    try {
      const ZtString bytes = ReadAll(file);
      ZtString hex;
      hex.Bin2Str(bytes.c_str(), bytes.length());
      out.SetString(ZtString("HexFile:") + name, hex);
    } catch (const ZtError& e) {
      out.SetString(name, e.what());
    }
  };
  if (!debugFile.isEmpty()) addFile(FileName(debugFile), ZtFileSpec(debugFile));
  out.SetString("PreferencesName", mPreferencesName);
  // A copy is handed over, so the report does not share the live database. GetPreferences loads
  // the preferences first if nothing has used them yet.
  out.SetDB("Current Preferences", new ZtDataBase(*GetPreferences()), true);
  // The file is added beside the preferences in memory, so changes that were not saved show as a
  // difference between the two.
  if (!mPreferencesName.isEmpty()) addFile(mPreferencesName + ZtString(".prefs"), PreferencesFile());
  for (int i = 0; i < mApplicationData.GetCount(); ++i) {
    // The prefix keeps these entries apart from the report's own keys, such as "Name".
    out.SetString(ZtString("ApplicationData.") + mApplicationData.GetIndexedName(i),
                  mApplicationData.GetIndexedValue(i));
  }
}

void ZtApplication::WriteSupportData(const ZtString& path) {
  ZtDataBase support;
  SaveSupportData(support);
  const ZtString text = support.WriteToString();
  ZtBuffer encoded;
  ASCII85Encode encoder;
  encoder.Attach(&encoded, false);
  encoder.Write(text.c_str(), static_cast<unsigned long>(text.length()), nullptr);
  // ASCII85 turns groups of 4 bytes into 5 characters, so End is needed to write out a last,
  // shorter group before the buffer is read.
  encoder.End();
  unsigned long size = 0;
  const char* bytes = encoded.GetBuffer(&size);
  ZtFileSpec file(path);
  // A text file's name is written as chosen (the GUI names the file it
  // asked for); another is given the text type's extension.
  if (file.GetType() != kZtFileTypeText) file.SetType(kZtFileTypeText);
  // Beside and renamed: a write that fails leaves the earlier file whole.
  ZtFileReplacement::WriteWholeFile(file, bytes, size);
}

// --- Standard messages ------------------------------------------------------------------------------

void ZtApplication::CloseAndQuit() {
  // The library's objects are told to close first, while the GUI is still there to receive their
  // own closing messages; ZtQuit follows.
  CallApp(ZtMessage(ZtClose, 0, 0, ZtString(), 0));
  CallUI(ZtMessage(ZtQuit, 0, 0, ZtString(), 0));
}

void ZtApplication::OpenHelp(const ZtString& topic) {
  std::string cleaned;
  const ZtString spaced = topic.replace(" ", "%20").replace("\t", "%20");
  for (long i = 0; i < spaced.length(); ++i) {
    const auto c = static_cast<signed char>(spaced.c_str()[i]);
    // As a signed char, a byte above 127 is negative and fails the first test, so only the
    // characters 33 to 126 remain. "Test Chart" followed by a line end becomes "Test%20Chart".
    if (c > 32 && c != 127) cleaned += static_cast<char>(c);
  }
  if (cleaned.empty()) return;
  // An "OnlineDokuBaseURL" entry in the global data replaces the built-in base.
  const ZtString base = ZtGlobalData::GetString("OnlineDokuBaseURL", kDefaultHelpBase);
  ZtSystem::LaunchURL(base + ZtString(cleaned.c_str()));
}

void ZtApplication::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      if (mQuitRequested) CloseAndQuit();
      break;
    case ZtQuit:
      mQuitRequested = true;
      // With data 1 the request is only noted and the next heartbeat carries it out; otherwise
      // quitting starts at once, inside this message.
      if (message.GetData() != 1) CloseAndQuit();
      break;
    case ZtDiagnostics:
      if (message.GetData() == 3) CallUI(ZtMessage(ZtDiagnostics, 0, 3, GetDiagnostic(), 0));
      break;
    case ZtSaveSupportData:
      WriteSupportData(message.str);
      break;
    case ZtOpenDebugLog:
      ZtSystem::LaunchFile(ZtFileSpec(ZtGlobalData::GetString("DebugFile", ZtString())));
      break;
    case ZtWindowGeometry:
      DoGUISettings(message.GetData(), message.str);
      break;
    case ZtPreferencesText:
      // From here on the preferences file is neither read nor written. The existing database
      // object is cleared and refilled, not replaced, so a pointer obtained from GetPreferences
      // stays valid.
      mPreferencesMode = 1;
      if (!mPreferences) mPreferences = new ZtDataBase();
      mPreferences->Clear();
      mPreferences->ReadFromString(message.str);
      break;
    case ZtSavePreferences:
      SavePreferences();
      break;
    case ZtPreferenceValue:
      GetOrSetValue(message, GetPreferences());
      break;
    case ZtApplicationValue:
      GetOrSetValue(message, &mApplicationData);
      break;
    case ZtGlobalValue:
      GetOrSetValue(message, ZtGlobalData::DB());
      break;
    case ZtTranslate:
      // Completes a Translate call that is still waiting in CallUI.
      mTranslation = message.str;
      break;
    case ZtHelpTopic:
      OpenHelp(message.str);
      break;
    default:
      ZtCommObject::DoMessage(message);
      break;
  }
}

// --- Debug log -------------------------------------------------------------------------------------

void ZtApplication::InitDebugFile(const ZtString& name, const ZtString& folder, int maxSize) {
  // An empty name sets an empty output path and leaves the global "DebugFile" entry unchanged.
  if (name.isEmpty()) {
    ZtSetDebugOutputFileImpl(ZtString());
    return;
  }
  ZtFileSpec file;
  file.SetLegalName(name + ZtString("Log.txt"));
  if (folder.isEmpty()) {
    file.SetPath(kZtFolderSharedData);
  } else {
    file.SetPath(folder);
  }
  if (!ZtSystem::FileExists(file)) {
    ZtFile created(file, kZtWriteAccess);
    created.Open(kZtWriteAccess);
    created.Close();
  } else if (maxSize > 0) {
    const ZtString content = ReadAll(file);
    if (content.length() > maxSize) {
      // Cutting to half of maxSize leaves room to grow before the next cut. With maxSize 1000 and
      // 1500 characters, the search starts at 1000; a separator at 1100 keeps the last 400, and
      // without one the last 500 stay.
      long start = content.length() - maxSize / 2;
      const long separator = content.find(ZtString(kSeparator), start);
      if (separator >= 0) start = separator;
      const ZtString tail = content.substr(start);
      // The tail replaces the log whole: a cut that cannot be written (a
      // full disk) leaves the log as it was, and the run logs on.
      try {
        ZtFileReplacement::WriteWholeFile(file, tail.c_str(), static_cast<unsigned long>(tail.length()));
      } catch (const ZtError&) {
      }
    }
  }
  // Logging is directed to the file only after the cut, which would otherwise replace a file
  // already being written to.
  ZtSetDebugOutputFileImpl(file.GetFullName());
  // SaveSupportData and the ZtOpenDebugLog command find the log through this entry.
  ZtGlobalData::SetString("DebugFile", file.GetFullName());
  ZtDebugWriteImpl(0, ZtString("\n") + ZtString(kSeparator) + ZtString("\n"));
  ZtDebugWriteImpl(0, name + ZtString(", build ") + ZtString(ZtGetBuildVersion()) + ZtString(", ") +
                          ZtSystem::GetDate().GetString() + ZtString("\n"));
}
