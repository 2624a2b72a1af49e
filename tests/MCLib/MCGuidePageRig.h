#ifndef TESTS_MCLIB_MCGUIDEPAGERIG_H
#define TESTS_MCLIB_MCGUIDEPAGERIG_H

// The rig of the adjustment-page tests: the guide host (Virtual Device and
// the guide's test devices over two simulated displays, no waiting), a test
// guide of a chosen type with one page of the test's class, shown, and the
// messages the GUI got since. Heartbeats and GUI requests are delivered as
// the GUI's call would.

#include <string>
#include <vector>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideTestGuide.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "support/ZtGuideHost.h"
#include "support/ZtTestKit.h"

namespace mcguide_test {

constexpr const char* kTestMeter = "TORVIK Test Meter";
constexpr const char* kAmbientMeter = "Ambient Test Meter";
constexpr const char* kVirtualDevice = "Virtual Device";

class PageRig : public zttest::QuietTest {
 protected:
  using Message = zttest::DeviceHost::Message;

  PageRig() { guide = new TestGuide(); }
  ~PageRig() override { guide->Delete(); }

  // A page of class Page on a guide of the type, shown, the instrument
  // open, the sent messages cleared.
  template <class Page>
  Page& Show(int guideType = MCGuideColorimeter, const char* device = kTestMeter) {
    guide->CloseDevice();
    zttest::GuideHost::UseDevice(device);
    guide->SetGuideType(guideType);
    auto* page = new Page(*guide, guide->GetRefID());
    guide->AppendPanel(page, true);
    page->Activate();
    // The instrument open, so that its search texts are not the page's.
    guide->GetDevice(true);
    host.ClearSent();
    return *page;
  }

  void Beat(int count = 1) {
    for (int i = 0; i < count; ++i) zttest::GuideHost::Deliver(ZtHeartbeat, 0);
  }
  void Send(long cmd, long data = 0, const std::string& text = std::string()) {
    zttest::GuideHost::Deliver(cmd, guide->GetRefID(), data, text);
  }

  // The data of every message of the command, in order.
  std::vector<long> DataOf(long cmd) const {
    std::vector<long> data;
    for (const Message& m : host.SentOf(cmd)) data.push_back(m.data);
    return data;
  }
  std::vector<std::string> TextsOf(long cmd) const {
    std::vector<std::string> texts;
    for (const Message& m : host.SentOf(cmd)) texts.push_back(m.text);
    return texts;
  }
  // The text ids of the status messages (1000) to the page.
  std::vector<long> Statuses() const {
    std::vector<long> ids;
    for (const Message& m : host.SentOf(ZtInfoBox)) {
      if (m.target == guide->GetRefID()) ids.push_back(m.data);
    }
    return ids;
  }
  // Sets one of the simulated display's controls, as the user turning it.
  static void Turn(const char* control, double value, int display = 0) {
    ZtMonitorSimulation().SetString(ZtString(control), ZtString(std::to_string(value).c_str()), display);
  }

  zttest::GuideHost host;
  TestGuide* guide = nullptr;
};

}  // namespace mcguide_test

#endif
