#ifndef ZTAPPCLASSES_ZTAPPLICATION_H
#define ZTAPPCLASSES_ZTAPPLICATION_H

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtApplicationStruct.h"

class ZtError;

// The single application object of an application library: a registered
// communication object with id 0 (it receives every message addressed to
// 0). It installs the library's application message function, owns the
// preferences and the application data, answers the standard messages of
// the GUI, translates texts through the GUI, collects support data and fills
// the record that plug-ins receive. Each library derives its own class.
class ZtApplication : public ZtCommObject {
 public:
  // The first application object becomes the instance and installs
  // MessageFunc.
  ZtApplication();
  // Saves the preferences; the instance removes MessageFunc.
  ~ZtApplication() override;

  // The application object, or null; creates nothing.
  static ZtApplication* Instance();
  static void DeleteInstance();
  // Frees the process-wide managers an application library made, for its
  // application object's end: the measuring devices while the plug-ins
  // that made them are still loaded, then the plug-ins, the corrections, the
  // profile list, the resources and the shared objects (the font metrics).
  // The host unloads the library next; a new start makes them afresh.
  static void DeleteLibraryManagers();
  // The process-wide record for plug-ins, filled anew on every call.
  static ApplicationStruct* GetApplicationStruct();
  // The request function of plug-ins: "GetGlobalData" and
  // "GetApplicationData" copy the value named by data into out when it fits
  // (length below maxLen); every other case writes a debug line and leaves
  // out empty. Never throws; answers out.
  static char* ApplicationReadWriteFunc(const char* command, const char* data, char* out, long maxLen);
  // The application message function behind CallApp: delivers the message
  // and turns every exception into a result (and an alert, see ReportError).
  static long MessageFunc(long cmd, long data2, const char* text, long data, long target);
  // Opens the debug log name + "Log.txt" in folder (or the shared user-data
  // folder), cutting it back to its last part when longer than maxSize (0:
  // no limit), and writes the header of a new run. An empty name switches
  // the file log off.
  static void InitDebugFile(const ZtString& name, const ZtString& folder, int maxSize);

  void DoMessage(const ZtMessage& message) override;

  // Name, plug-in record, folders, language, application data.
  virtual void Init(const ZtString& name);
  virtual ZtString GetName() const { return mName; }
  virtual ZtDataBase* GetApplicationData() { return &mApplicationData; }
  // Made and loaded on first use.
  virtual ZtDataBase* GetPreferences();
  // 0: a file; 1: the GUI keeps them; others: neither loaded nor saved.
  virtual void SetPreferencesMode(int mode) { mPreferencesMode = mode; }
  virtual void LoadPreferences();
  virtual void SavePreferences();
  virtual ZtString GetPreferencesName() const { return mPreferencesName; }
  virtual void SetPreferencesName(const ZtString& name) { mPreferencesName = name; }
  // Message 1001 to the GUI: data 10000 + code (0 for 72 and codes above
  // 9999), the error's text for the user (ZtErrorAlert), data2 the code.
  virtual void ReportError(const ZtError& error, long target);
  // The GUI's translation (message 1014), or the text itself without one.
  virtual ZtString Translate(const ZtString& text);
  virtual ZtString TranslateWithArgs(const ZtString& text, const ZtString& first, const ZtString& second);
  // A sentence of the library's own, its English its key: the application's
  // TranslateWithArgs with "%1" the argument; the English sentence so filled
  // where no application runs.
  static ZtString TranslatedSentence(const ZtString& english, const ZtString& argument = ZtString());
  virtual void SaveSupportData(ZtDataBase& out);
  // Window geometry in the preferences' "GUI": mode 0 stores "key value",
  // mode > 0 asks for key, mode -1 sends all (message 1005).
  virtual void DoGUISettings(long mode, const ZtString& text);
  virtual void ProcessMessage(ZtMessage& message);
  virtual void InitApplicationData();
  virtual void InitFolders();
  virtual void InitLanguage();

  bool QuitRequested() const { return mQuitRequested; }
  // The preferences file: preferences name + ".prefs" in the preferences
  // folder.
  ZtFileSpec PreferencesFile() const;

 private:
  void CloseAndQuit();
  void GetOrSetValue(const ZtMessage& message, ZtDataBase* db);
  void WriteSupportData(const ZtString& path);
  void OpenHelp(const ZtString& topic);

  ZtString mName;
  ZtString mPreferencesName;
  ZtDataBase* mPreferences = nullptr;
  ZtDataBase mApplicationData;
  int mPreferencesMode = 0;
  ZtString mTranslation;
  bool mQuitRequested = false;
};

#endif
