#ifndef TESTS_MCLIB_MCPROFILEPAGESRIG_H
#define TESTS_MCLIB_MCPROFILEPAGESRIG_H

// The rig of the profile pages (selection, information, 3D LUT): the guide
// host with the recording controller doubles, display 0 ("Left", sRGB at
// 120 cd/m², EDID "Left Test" / "L-0001") whose assigned profile can be a
// writable copy of a Debian display profile in a temporary folder, and a
// profile registry over a second temporary folder the test fills. A test
// guide of a chosen type and mode holds the page under test.

#include <filesystem>
#include <string>
#include <vector>

#include "MCLib/MCGuideTestGuide.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtData/ZtList.h"
#include "ZtICC/ZtICCProfileServices.h"
#include "ZtICC/ZtProfileList.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtGuideHost.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace mcprofilepages_test {

namespace fs = std::filesystem;

constexpr const char* kAdobeRGB = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
constexpr const char* kColordSRGB = "/usr/share/color/icc/colord/sRGB.icc";
constexpr const char* kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// The folders exist before the host reads its simulation.
struct ProfileFolders {
  ProfileFolders() {
    fs::create_directories(folder.Path("display"));
    fs::create_directories(folder.Path("profiles"));
  }
  zttest::TempFolder folder;
};

class ProfilePagesRig : public zttest::QuietTest, protected ProfileFolders {
 protected:
  using Message = zttest::DeviceHost::Message;

  ProfilePagesRig()
      : mHost({ZT_VIRTUAL_DEVICE_PLUGIN, std::string(zttest::PluginDir()) + "/ZtTestGuideDevicesPlugin.so",
               std::string(zttest::PluginDir()) + "/ZtTestControllersPlugin.so"},
              zttest::GuideHost::Description()),
        mDataDirs("XDG_DATA_DIRS", folder.Path("none")) {
    // As the application's start does: display tables come from profiles.
    ZtInstallICCServices();
    ZtProfileList::ProfileFolders().Clear();
    ZtProfileListMgr::DeleteInstance();
    ZtList<ZtFileSpec> folders;
    ZtFileSpec registry;
    registry.SetPath(zttest::Text(folder.Path("profiles")));
    folders.AddBack(registry);
    ZtProfileListMgr::Instance()->SetProfileFolders(folders);
    guide = new mcguide_test::TestGuide();
  }
  ~ProfilePagesRig() override {
    guide->Delete();
    ZtProfileListMgr::DeleteInstance();
    ZtProfileList::ProfileFolders().Clear();
  }

  // Display 0's assigned profile.
  std::string DisplayProfile() const { return folder.Path("display/display.icc"); }
  // A copy of the file becomes display 0's assigned profile.
  void UseDisplayProfile(const std::string& source) const {
    fs::copy_file(source, DisplayProfile(), fs::copy_options::overwrite_existing);
    ZtMonitorMgr::SetIndexedMonitorProfile(ZtFileSpec(zttest::Text(DisplayProfile())), 0);
  }
  // Registers a copy of the file under the name.
  std::string Register(const std::string& source, const std::string& name) const {
    const std::string path = folder.Path("profiles/" + name);
    fs::copy_file(source, path, fs::copy_options::overwrite_existing);
    ZtProfileListMgr::Instance()->SetDirty(true);
    return path;
  }

  template <class Page>
  Page& Add(Page* page) {
    guide->AppendPanel(page, true);
    return *page;
  }

  void Send(long cmd, long data = 0, const std::string& text = std::string(), long data2 = 0) {
    zttest::GuideHost::Deliver(cmd, guide->GetRefID(), data, text, data2);
  }
  std::vector<Message> SentOf(long cmd) const { return mHost.SentOf(cmd); }
  std::vector<std::string> TextsOf(long cmd) const {
    std::vector<std::string> texts;
    for (const Message& m : mHost.SentOf(cmd)) texts.push_back(m.text);
    return texts;
  }
  // The NEC double's calls ("Open 0 0", "SetEmulation transform", …).
  std::vector<std::string> NECCalls() const {
    std::vector<std::string> calls;
    for (const std::string& e : mHost.Devices().Events()) {
      if (e.rfind("ZtNECDevice:", 0) == 0) calls.push_back(e.substr(12));
    }
    return calls;
  }
  void ConfigureNEC(const std::string& key, const std::string& value) {
    mHost.Devices().Configure("ZtNECDevice", key, value);
  }

  zttest::GuideHost mHost;
  zttest::ScopedEnv mDataDirs;
  mcguide_test::TestGuide* guide = nullptr;
};

}  // namespace mcprofilepages_test

#endif
