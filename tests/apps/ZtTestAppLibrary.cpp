// A small application library for the tests: the six entry functions, an
// application object that reads its string table from its own tree, asks the
// GUI a question through a collector and loads the plug-ins beside it.
#include <string>

#include "Platform/ZtMacTools.h"
#include "ZtAppClasses/ZtAppEntry.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtExport.h"
#include "ZtTools/ZtModuleMgr.h"

namespace {

enum : long {
  kAsk = 2001,
  kAnswered = 2002,
  kGreet = 2003,
  kGreeting = 2004,
  kLoadPlugins = 2005,
  kPluginsLoaded = 2006,
  kQuestion = 1003,
};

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
      case kAsk: {
        ZtMessageCollector collector;
        CallUI(ZtMessage(kQuestion, 0, collector.GetRefID(), "Continue?"));
        const long answer = collector.GetCount() > 0 ? collector.GetMessage(0).GetData() : -1;
        CallUI(ZtMessage(kAnswered, 0, answer, "answered"));
        break;
      }
      case kGreet:
        CallUI(ZtMessage(kGreeting, 0, 0, ZtLanguage::Instance()->GetString("Greeting", "Hello", false)));
        break;
      case kLoadPlugins: {
        ZtModuleMgr* modules = ZtModuleMgr::Instance();
        modules->LoadLibraries(ZtFileSpec(ZtMacGetModuleFolder() + ZtString("/PlugIns/")), 1);
        CallUI(ZtMessage(kPluginsLoaded, 0, modules->GetObjCount(), ZtString()));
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
    ZtAppEntry::CallUI(1002, 0, e.what(), 0, 0);
    return static_cast<long>(e.GetErr());
  }
}

ZT_APP_LIBRARY_EXPORTS()
