// A small application library for the tests: the six entry functions, an
// application object that reads its string table from its own tree, asks the
// GUI a question through a collector and loads the plug-ins beside it.
#include <string>

#include "Platform/ZtMacTools.h"
#include "ZtAppClasses/ZtAppEntry.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtExport.h"
#include "ZtTools/ZtModuleMgr.h"

namespace {

// Sends a request through a collector and answers the GUI with what came
// back: (data, data2, text) of the answer, or data -1 without one.
void Relay(ZtCommObject& sender, long request, const ZtString& text, long data2, long relay) {
  ZtMessageCollector collector;
  sender.CallUI(ZtMessage(request, 0, collector.GetRefID(), text, data2));
  const ZtMessage answer = collector.GetCount() > 0 ? collector.GetMessage(0) : ZtMessage(0, 0, -1);
  sender.CallUI(ZtMessage(relay, 0, answer.GetData(), answer.GetStr(), answer.GetData2()));
}

class TestApp : public ZtApplication {
 public:
  ~TestApp() override { ZtModuleMgr::DeleteInstance(); }

  void Init(const ZtString& name) override {
    ZtApplication::Init(name);
    ZtLanguage* language = ZtLanguage::Instance();
    language->Load("TestAppStrings-UTF8.txt", "", "", true);
    language->SetEncoding(ZtLanguage::kEncodingUTF8);
  }

  void DoMessage(const ZtMessage& message) override {
    switch (message.GetCmd()) {
      case ZtTestAsk: {
        ZtMessageCollector collector;
        CallUI(ZtMessage(ZtQuestion, 0, collector.GetRefID(), "Continue?"));
        const long answer = collector.GetCount() > 0 ? collector.GetMessage(0).GetData() : -1;
        CallUI(ZtMessage(ZtTestAnswered, 0, answer, "answered"));
        break;
      }
      case ZtTestAskFile:
        Relay(*this, ZtSaveFileDialog, "Save\tname.txt\tText (*.txt)|*.txt\t", 0, ZtTestFileAnswer);
        break;
      case ZtTestAskChoice:
        Relay(*this, ZtChoiceDialog, "red\tgreen\tblue", 1, ZtTestChoiceAnswer);
        break;
      case ZtTestSendTranslated:
        CallUI(ZtMessage(ZtTranslationString, 5, ZtSimpleText, "Hello %1, %2\tWorld\tyou", 0));
        break;
      case ZtTestGreet:
        CallUI(
            ZtMessage(ZtTestGreeting, 0, 0, ZtLanguage::Instance()->GetString("Greeting", "Hello", false)));
        break;
      case ZtTestLoadPlugins: {
        ZtModuleMgr* modules = ZtModuleMgr::Instance();
        modules->LoadLibraries(ZtFileSpec(ZtMacGetModuleFolder() + ZtString("/PlugIns/")), 1);
        CallUI(ZtMessage(ZtTestPluginsLoaded, 0, modules->GetObjCount(), ZtString()));
        break;
      }
      default:
        ZtApplication::DoMessage(message);
        break;
    }
  }
};

}  // namespace

extern "C" ZT_EXPORT long AppInit(const char* name) {
  try {
    if (!ZtApplication::Instance()) {
      auto* app = new TestApp();
      app->Init(name ? name : "ZtTestApp");
    }
    return 0;
  } catch (const ZtError& e) {
    ZtAppEntry::CallUI(ZtErrorBox, 0, e.what(), 0, 0);
    return static_cast<long>(e.GetErr());
  }
}

ZT_APP_LIBRARY_EXPORTS()
