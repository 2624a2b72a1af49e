/*
 * Tests the plug-in interface from both ends: registering modules through a host callback, setting
 * up the plug-in's application record and debug output, and loading a real plug-in library through
 * ZtModuleMgr. The callbacks below write into two global lists, which the tests compare and
 * TearDown empties. The loading test sets the application record first, then gets the manager,
 * loads the library, and creates, uses and deletes its devices. The last test checks which symbols
 * the library exports.
 */
#include "ZtDevices/ZtPluginFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtDevices/ZtApplicationStruct.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtIO/ZtDebugStreamOutput.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtTestKit.h"

namespace ztpluginframe_test {

// Names of the devices the plug-in reports as deleted, in the order of deletion.
std::vector<std::string> gDeleted;

// Host request callback for the application record. It notes deletions and returns the output
// buffer untouched for any command. For a deletion, data must not be null, because it is turned
// into a string.
char* HostRequest(const char* command, const char* data, char* out, long) {
  if (std::string(command) == "TestDeviceDeleted") gDeleted.push_back(data);
  return out;
}

std::vector<std::pair<std::string, std::string>> gRegistered;
// Registration callback that keeps name and category and ignores the two function pointers, so no
// object is ever created through it.
void Record(ZtPluginCreateFunc, ZtPluginDestroyFunc, const char* name, const char* category) {
  gRegistered.emplace_back(name, category);
}

void* NewNothing(long) {
  return nullptr;
}

// ZT_TEST_PLUGIN_DIR has to be defined by the build as a string naming the directory of the
// plug-in.
std::string PluginFile() {
  return std::string(ZT_TEST_PLUGIN_DIR) + "/ZtTestMeasDevicePlugin.so";
}

class ZtPluginFrameTest : public zttest::QuietTest {
 protected:
  // The record given to the manager is a local of the test and no longer exists at this point, so
  // the pointer to it must be dropped before the next test.
  void TearDown() override {
    ZtModuleMgr::DeleteInstance();
    ZtModuleMgr::SetApplicationStruct(nullptr);
    gDeleted.clear();
    gRegistered.clear();
  }
};

TEST_F(ZtPluginFrameTest, RegisterModuleCallsTheHostOnce) {
  ZtRegisterModule(Record, NewNothing, ZtMeasDevice::Delete, "Meter", kZtMeasDeviceCategory);
  // A null registration callback is ignored; the count of 1 below shows that this call added
  // nothing.
  ZtRegisterModule(nullptr, NewNothing, ZtMeasDevice::Delete, "Meter", kZtMeasDeviceCategory);
  ASSERT_EQ(gRegistered.size(), 1u);
  EXPECT_EQ(gRegistered[0].first, "Meter");
  EXPECT_EQ(gRegistered[0].second, "ZtMeasDevice");
}

TEST_F(ZtPluginFrameTest, DefaultInitPluginKeepsTheRecordAndRedirectsOutput) {
  ZtStream* before = ZtGetDebugOutputImpl();
  DefaultInitPlugin(nullptr);
  EXPECT_EQ(gApp, nullptr);
  EXPECT_EQ(ZtGetDebugOutputImpl(), before);

  zttest::ScopedDebugLevel level(0);
  std::string text;
  {
    zttest::DebugCapture capture;
    ApplicationStruct record{2, nullptr, ZtGetDebugOutputImpl(), nullptr};
    // Taken after the record is built, so that any later difference comes from DefaultInitPlugin
    // alone.
    const long refs = record.debugStream->RefCount();
    // A null record first, so that the next call has to set gApp anew.
    DefaultInitPlugin(nullptr);
    DefaultInitPlugin(&record);
    EXPECT_EQ(gApp, &record);
    EXPECT_EQ(ZtGetDebugOutputImpl(), record.debugStream);
    EXPECT_EQ(record.debugStream->RefCount(), refs);  // already the output: no reference left over
    ZtDebugWriteImpl(0, "from the plug-in");
    text = capture.Text();
  }
  // The record went out of scope with the block above; without this call gApp would keep pointing
  // at it.
  DefaultInitPlugin(nullptr);
  EXPECT_NE(text.find("from the plug-in"), std::string::npos);
}

TEST_F(ZtPluginFrameTest, PluginDevicesAreMadeAndFreedByThePlugin) {
  zttest::ScopedDebugLevel level(0);
  zttest::DebugCapture capture;
  ApplicationStruct record{2, ZtModuleMgr::CreateObjectFunc, ZtGetDebugOutputImpl(), HostRequest};
  ZtModuleMgr::SetApplicationStruct(&record);
  ZtModuleMgr* mgr = ZtModuleMgr::Instance();
  // Loading makes the plug-in register its two meters, which is why the count is checked before
  // anything is created.
  mgr->LoadLibrary(ZtFileSpec(ZtString(PluginFile().c_str())));

  // Registration order and category.
  ASSERT_EQ(mgr->GetObjCount(), 2);
  EXPECT_STREQ(mgr->GetObjName(0).c_str(), "Test Meter A");
  EXPECT_STREQ(mgr->GetObjName(1).c_str(), "Test Meter B");
  EXPECT_STREQ(mgr->GetObjType(1).c_str(), "ZtMeasDevice");

  auto* a = static_cast<ZtMeasDevice*>(mgr->CreateObj("Test Meter A"));
  char name[100];
  a->ReadWrite("Name", nullptr, name, sizeof name);
  EXPECT_STREQ(name, "Test Meter A");
  ZtVector reading;
  a->Measure(reading);
  a->GetData(reading);
  EXPECT_DOUBLE_EQ(reading[2], 3.0);
  // Input only: there is no output buffer. The message travels through the debug stream in the
  // record and ends up in the host's capture.
  a->ReadWrite("Log", "message of the plug-in", nullptr, 0);
  EXPECT_NE(capture.Text().find("message of the plug-in"), std::string::npos);

  // An error raised in the plug-in is caught here by its type.
  auto* b = static_cast<ZtMeasDevice*>(mgr->CreateObj("Test Meter B"));
  bool caught = false;
  try {
    b->Measure(reading);
  } catch (const ZtError& error) {
    caught = error.GetErr() == ZtErr::MeasureCommunicationError;
  }
  EXPECT_TRUE(caught);

  // Objects go back through the manager under the name they were created with, so that the plug-in
  // that allocated them also frees them.
  mgr->DeleteObj("Test Meter A", a);
  mgr->DeleteObj("Test Meter B", b);
  mgr->DeleteObj("Test Meter B", nullptr);  // the destroy function ignores null
  // Two entries for three calls: deleting null produced no notification.
  EXPECT_EQ(gDeleted, (std::vector<std::string>{"Test Meter A", "Test Meter B"}));
  // Done here while the record and the capture still exist; the call in TearDown comes after both
  // are gone.
  ZtModuleMgr::DeleteInstance();
}

TEST_F(ZtPluginFrameTest, PluginExportsOnlyTheEntryFunctions) {
  bool started = false;
  const std::vector<std::string> names = zttest::OwnExportedSymbols(PluginFile(), &started);
  // If nm cannot be started the list says nothing about the plug-in, so the test is skipped
  // instead of failing.
  if (!started) ZT_SKIP_WITHOUT_TOOL() << "nm could not be run";
  // The whole list is compared, so an additional export fails the test just as a missing one does.
  EXPECT_EQ(names, (std::vector<std::string>{"InitPlugin", "RegisterModules", "UnRegisterModules"}));
}

}  // namespace ztpluginframe_test
