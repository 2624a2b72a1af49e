#ifndef TESTS_SUPPORT_ZTGUISTANDIN_H
#define TESTS_SUPPORT_ZTGUISTANDIN_H

// The GUI program's side of an application library, for end-to-end tests:
// loads the library by path with dlopen, resolves its six entry functions,
// installs its own message function, records every message the library
// sends, answers the standard requests from a script (questions 1003/1004,
// file dialogs 1007/1008, translation 1014, choices 1015, translated texts
// 3004) and sends heartbeats on demand (there is no timer). One stand-in at a
// time.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "support/ZtUIRecorder.h"

namespace zttest {

class GuiStandIn {
 public:
  using CommFunc = long (*)(long, long, const char*, long, long);

  using Message = GuiMessage;

  explicit GuiStandIn(const std::string& libraryPath) {
    mHandle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!mHandle) {
      ADD_FAILURE() << "cannot load " << libraryPath << ": " << dlerror();
      return;
    }
    mAppInit = Resolve<long (*)(const char*)>("AppInit");
    mAppDeInit = Resolve<long (*)()>("AppDeInit");
    mSetUICommFunc = Resolve<CommFunc (*)(CommFunc)>("SetUICommFunc");
    mCallUI = Resolve<CommFunc>("CallUI");
    mSetAppCommFunc = Resolve<CommFunc (*)(CommFunc)>("SetAppCommFunc");
    mCallApp = Resolve<CommFunc>("CallApp");
    Current() = this;
    if (mSetUICommFunc) mSetUICommFunc(&GuiStandIn::Receive);
  }

  ~GuiStandIn() {
    if (mSetUICommFunc) mSetUICommFunc(nullptr);
    if (mAppDeInit && mStarted) mAppDeInit();
    if (Current() == this) Current() = nullptr;
    if (mHandle) dlclose(mHandle);
  }
  GuiStandIn(const GuiStandIn&) = delete;
  GuiStandIn& operator=(const GuiStandIn&) = delete;

  bool Loaded() const {
    return mCallApp && mCallUI && mAppInit && mAppDeInit && mSetUICommFunc && mSetAppCommFunc;
  }

  long AppInit(const std::string& name) {
    mStarted = true;
    return mAppInit(name.c_str());
  }
  long AppDeInit() {
    mStarted = false;
    return mAppDeInit();
  }
  // Removes (or restores) the GUI's message function in the library.
  void Detach() { mSetUICommFunc(nullptr); }
  void Attach() { mSetUICommFunc(&GuiStandIn::Receive); }

  long CallApp(long cmd, long data = 0, const std::string& text = std::string(), long target = 0,
               long data2 = 0) {
    return mCallApp(cmd, data2, text.c_str(), data, target);
  }
  void Heartbeat(int count = 1) {
    for (int i = 0; i < count; ++i) CallApp(ZtHeartbeat);
  }

  // --- The script --------------------------------------------------------------------------
  void AnswerQuestions(long answer) { mQuestionAnswer = answer; }
  void AnswerFileDialogs(const std::string& path, long type) {
    mFilePath = path;
    mFileType = type;
  }
  void AnswerChoices(long index, const std::string& item) {
    mChoiceIndex = index;
    mChoiceItem = item;
  }
  void Translate(const std::string& text, const std::string& translation) {
    mTranslations[text] = translation;
  }

  // --- What the library sent -----------------------------------------------------------------
  const std::vector<Message>& Received() const { return mReceived; }
  std::vector<Message> ReceivedOf(long cmd) const { return MessagesOf(mReceived, cmd); }
  // The messages that 3004 delivered to the GUI's own objects.
  const std::vector<Message>& Delivered() const { return mDelivered; }
  void Clear() {
    mReceived.clear();
    mDelivered.clear();
  }

 private:
  template <class F>
  F Resolve(const char* name) {
    auto symbol = reinterpret_cast<F>(dlsym(mHandle, name));
    if (!symbol) ADD_FAILURE() << "the library does not export " << name;
    return symbol;
  }

  static GuiStandIn*& Current() {
    static GuiStandIn* current = nullptr;
    return current;
  }

  static long Receive(long cmd, long data2, const char* text, long data, long target) {
    GuiStandIn* gui = Current();
    if (!gui) return 1;
    const Message message{cmd, target, data, text ? text : "", data2};
    gui->mReceived.push_back(message);
    return gui->Answer(message);
  }

  std::string Translated(const std::string& text) const {
    const auto found = mTranslations.find(text);
    return found == mTranslations.end() ? text : found->second;
  }

  // Answers are sent from inside the call that carried the request, as the
  // GUI program does.
  long Answer(const Message& m) {
    switch (m.cmd) {
      case ZtQuestion:
      case ZtQuestionOKCancel:
        return CallApp(ZtAnswer, mQuestionAnswer, std::string(), m.data);
      case ZtSaveFileDialog:
      case ZtOpenFileDialog:
        return CallApp(ZtAnswer, mFilePath.empty() ? 0 : 1, mFilePath, m.data, mFileType);
      case ZtTranslate:
        return CallApp(ZtTranslate, 0, Translated(m.text));
      case ZtChoiceDialog:
        return CallApp(ZtAnswer, mChoiceIndex < 0 ? 0 : 1, mChoiceIndex < 0 ? std::string() : mChoiceItem,
                       m.data, mChoiceIndex < 0 ? 0 : mChoiceIndex);
      case ZtTranslationString: {
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
          const size_t tab = m.text.find('\t', start);
          fields.push_back(m.text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
          if (tab == std::string::npos) break;
          start = tab + 1;
        }
        std::string result = Translated(fields[0]);
        for (size_t i = 1; i < fields.size(); ++i) {
          // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "%" + std::string.
          std::string marker(1, '%');
          marker += std::to_string(i);
          for (size_t at = result.find(marker); at != std::string::npos;
               at = result.find(marker, at + fields[i].size())) {
            result.replace(at, marker.size(), fields[i]);
          }
        }
        mDelivered.push_back(Message{m.data, m.target, m.data2, result, 0});
        return 0;
      }
      default:
        return 0;
    }
  }

  void* mHandle = nullptr;
  long (*mAppInit)(const char*) = nullptr;
  long (*mAppDeInit)() = nullptr;
  CommFunc (*mSetUICommFunc)(CommFunc) = nullptr;
  CommFunc mCallUI = nullptr;
  CommFunc (*mSetAppCommFunc)(CommFunc) = nullptr;
  CommFunc mCallApp = nullptr;
  bool mStarted = false;

  long mQuestionAnswer = 0;
  std::string mFilePath;
  long mFileType = 0;
  long mChoiceIndex = -1;
  std::string mChoiceItem;
  std::map<std::string, std::string> mTranslations;
  std::vector<Message> mReceived;
  std::vector<Message> mDelivered;
};

// Whether a library (or plug-in) is still in this process.
inline bool IsLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

// Points this process's HOME and XDG folders at home (made when missing),
// unsets the X display and the resources override and points the system
// bus at none, so that the simulated displays never reach the machine's
// colord: the environment a road program (the main job's drivers, the road
// benchmarks) runs a library in.
inline void UsePrivateHome(const std::string& home) {
  std::filesystem::create_directories(home);
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/dev/null/no-system-bus-on-the-road", 1);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  unsetenv("DISPLAY");
  unsetenv("ZT_RESOURCES_DIR");
}

// A new temporary folder (a mkdtemp pattern) with its "home" in use; answers
// the folder.
inline std::string NewPrivateHome(const std::string& pattern) {
  std::string root = pattern;
  root = mkdtemp(root.data());
  UsePrivateHome(root + "/home");
  return root;
}

}  // namespace zttest

#endif
