/*
 * Loads plug-ins into the ZtModuleMgr singleton and checks the registry it keeps, beside entries
 * made from plain host functions. Each fixture test copies built plug-ins into a temporary folder,
 * loads them from there and looks at the entries by count, index and name, or as one text through
 * the Dump helper. The manager and its application record are process-wide, so SetUp and TearDown
 * reset them around each test. Loading, creating, deleting and unloading must follow in that
 * order, since an object's code lives in its plug-in. Two tests at the end need no manager: they
 * pin the layout of ApplicationStruct and the symbols the plug-ins export.
 */
#include "ZtTools/ZtModuleMgr.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "../plugins/ZtTestShape.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtApplicationStruct.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtLibrary.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtTestKit.h"

namespace ztmodulemgr_test {

namespace fs = std::filesystem;

// The directory comes from the macro ZT_TEST_PLUGIN_DIR, which the build must define. Fixture
// tests load copies of these files; the export test reads the built files themselves.
std::string PluginFile(const std::string& name) {
  return std::string(ZT_TEST_PLUGIN_DIR) + "/" + name + ".so";
}

ZtFileSpec SpecOf(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

// Host objects created minus those destroyed. Its address also serves as the object that
// NewHostObject returns.
int gHostObjects = 0;
// The result only has to be non-null for CreateObj to succeed. It points to an int, so it must not
// be passed to the Create helper's cast nor freed.
void* NewHostObject(long) {
  ++gHostObjects;
  return &gHostObjects;
}
// Drives the path in which an entry is found but its create function yields no object.
void* NewNothing(long) {
  return nullptr;
}
// Ignores its argument; the tests see the call through the counter alone.
void DeleteHostObject(void*) {
  --gHostObjects;
}

// A manager of its own for each test, plug-ins copied into a temporary
// "PlugIns" folder.
class ZtModuleMgrTest : public zttest::QuietTest {
 protected:
  // The manager exists before this runs, because mgr is set while the fixture is constructed.
  void SetUp() override {
    ZtModuleMgr::SetApplicationStruct(nullptr);
    fs::create_directories(PlugIns());
  }
  // The record pointer is cleared because a test may have set it to one of its own locals. The
  // home member is still alive here, so the manager goes before the temporary folder object does.
  void TearDown() override {
    ZtModuleMgr::DeleteInstance();
    ZtModuleMgr::SetApplicationStruct(nullptr);
  }

  std::string PlugIns() const { return home.Path("PlugIns"); }
  // The name given in "as" may hold a subfolder: "Deeper/Nested.so" first creates PlugIns/Deeper,
  // as copy_file creates no folders. Returns the full path, ready for LoadLibrary.
  std::string Install(const std::string& plugin, const std::string& as = std::string()) const {
    const std::string target = PlugIns() + "/" + (as.empty() ? plugin + ".so" : as);
    fs::create_directories(fs::path(target).parent_path());
    fs::copy_file(PluginFile(plugin), target, fs::copy_options::overwrite_existing);
    return target;
  }
  // The empty default category does not filter by type. The text is built from pointer and size,
  // so it needs no terminating zero, and a null buffer reads as empty text.
  std::string Dump(const ZtString& category = ZtString()) {
    ZtBuffer out;
    mgr->Dump(out, category);
    unsigned long size = 0;
    const char* bytes = out.GetBuffer(&size);
    return bytes ? std::string(bytes, size) : std::string();
  }
  // The cast is unchecked, so use it only for names whose plug-in makes a ZtTestShape.
  ZtTestShape* Create(const char* name) { return static_cast<ZtTestShape*>(mgr->CreateObj(name)); }

  zttest::TempHome home;
  // A test that deletes the instance must fetch this pointer anew before using it.
  ZtModuleMgr* mgr = ZtModuleMgr::Instance();
};

TEST_F(ZtModuleMgrTest, HostRegistrationReplacesInPlace) {
  mgr->Register(NewHostObject, nullptr, "Alpha", "ZtPixMap");
  mgr->Register(NewHostObject, nullptr, "Beta", "ZtPixMap");
  // The same name replaces functions and type but keeps index 0, so Alpha and Beta remain two
  // entries.
  mgr->Register(NewHostObject, DeleteHostObject, "Alpha", "ZtOther");
  // This and the next two registrations are dropped without an error.
  mgr->Register(nullptr, DeleteHostObject, "Gamma", "ZtPixMap");  // no create function
  mgr->Register(NewHostObject, nullptr, "", "ZtPixMap");          // no name
  mgr->Register(NewHostObject, nullptr, nullptr, "ZtPixMap");
  ASSERT_EQ(mgr->GetObjCount(), 2);
  EXPECT_EQ(std::string(mgr->GetObjName(0).c_str()), "Alpha");
  EXPECT_EQ(std::string(mgr->GetObjType(0).c_str()), "ZtOther");
  EXPECT_EQ(mgr->GetObjLib(0), nullptr);
  // Index -1 answers null here, while GetObjName raises an error for it. So
  // GetObjLib(FindEntry(name)) gives null for an unknown name.
  EXPECT_EQ(mgr->GetObjLib(-1), nullptr);

  // The counter is shared by the whole process, so it starts from zero before the calls that are
  // counted.
  gHostObjects = 0;
  void* object = mgr->CreateObj("Alpha");
  EXPECT_EQ(gHostObjects, 1);
  mgr->DeleteObj("Alpha", object);
  EXPECT_EQ(gHostObjects, 0);
  mgr->DeleteObj("Beta", object);  // no destroy function: nothing
  mgr->DeleteObj("Unknown", object);
  EXPECT_EQ(gHostObjects, 0);

  mgr->UnregisterObj("Alpha");
  mgr->UnregisterObj("Unknown");
  EXPECT_EQ(mgr->GetObjCount(), 1);
  ZtString name;
  ZtString category;
  // Only Beta is left, at index 0, so 1 is the first index past the end.
  EXPECT_ZT_ERROR(mgr->GetObjInfo(1, name, category), ZtErr::IndexError);
  EXPECT_ZT_ERROR(mgr->GetObjName(-1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(mgr->GetObjLib(5), ZtErr::IndexError);
}

TEST_F(ZtModuleMgrTest, CreateObjFailuresNameTheObject) {
  // Both ways to fail, no entry and a null result, must give the same error code with the
  // requested name as its text.
  mgr->Register(NewNothing, nullptr, "Empty", "");
  for (const char* name : {"Unknown", "Empty"}) {
    const ZtError error = zttest::ErrorOf([&] { mgr->CreateObj(name); });
    EXPECT_EQ(error.GetErr(), ZtErr::CreateObjectErr);
    EXPECT_STREQ(error.GetErrName(), name);
  }
}

TEST_F(ZtModuleMgrTest, PluginsRegisterCreateAndDestroy) {
  ApplicationStruct record{2, ZtModuleMgr::CreateObjectFunc, nullptr, nullptr};
  // The record must be set before the load, because the plug-in receives it through InitPlugin
  // while loading.
  ZtModuleMgr::SetApplicationStruct(&record);
  // Takes index 0, which puts the plug-in's two entries at 1 and 2.
  mgr->Register(NewHostObject, nullptr, "HostShape", "ZtTestShape");
  const std::string file = Install("ZtTestShapesPlugin");
  mgr->LoadLibrary(SpecOf(file));
  ASSERT_EQ(mgr->GetObjCount(), 3);
  ASSERT_NE(mgr->GetObjLib(1), nullptr);
  EXPECT_EQ(std::string(mgr->GetObjLib(1)->GetSpec().GetFullName().c_str()), file);

  ZtTestShape* square = Create("TestSquare");
  EXPECT_EQ(square->Sides(), 4);
  EXPECT_EQ(square->Record(), &record);  // InitPlugin got the host's record
  int destroyed = 0;
  // The shape keeps this address until it is destroyed, so the int must outlive it.
  square->CountDestruction(&destroyed);
  mgr->DeleteObj("TestSquare", square);  // freed by the plug-in that made it
  EXPECT_EQ(destroyed, 1);

  // The record's create function reaches the same registry.
  auto* circle = static_cast<ZtTestShape*>(record.createObject("TestCircle"));
  EXPECT_EQ(circle->Sides(), 0);
  mgr->DeleteObj("TestCircle", circle);

  // Each line gives number, name, type and origin: "internal" for a host function, otherwise the
  // path of the library.
  EXPECT_EQ(Dump(),
            "0: HostShape ZtTestShape internal\n"
            "1: TestCircle ZtTestShape from " +
                file +
                "\n"
                "2: TestSquare ZtTestShape from " +
                file + "\n");
}

TEST_F(ZtModuleMgrTest, WithoutARecordInitPluginIsNotCalled) {
  // SetUp left the record null, so the load skips InitPlugin and the shape reports no record.
  mgr->LoadLibrary(SpecOf(Install("ZtTestShapesPlugin")));
  ZtTestShape* circle = Create("TestCircle");
  EXPECT_EQ(circle->Record(), nullptr);
  mgr->DeleteObj("TestCircle", circle);
}

TEST_F(ZtModuleMgrTest, UnloadingRemovesExactlyThatLibrarysEntries) {
  mgr->Register(NewHostObject, nullptr, "HostShape", "ZtTestShape");
  mgr->LoadLibrary(SpecOf(Install("ZtTestShapesPlugin")));
  mgr->LoadLibrary(SpecOf(Install("ZtTestFailingPlugin")));
  // One host entry, two shapes and two from the failing plug-in.
  ASSERT_EQ(mgr->GetObjCount(), 5);
  EXPECT_EQ(mgr->GetLibraryCount(), 2);

  // A library is reached through any entry it registered; both entries share one ZtLibrary.
  mgr->UnLoadLibrary(mgr->GetObjLib(mgr->FindEntry("TestSquare")));
  EXPECT_EQ(mgr->FindEntry("TestCircle"), -1);  // the plug-in unregistered it
  EXPECT_EQ(mgr->FindEntry("TestSquare"), -1);  // the loader removed the rest
  // 5 - 2 = 3: the host entry and the two of the failing plug-in.
  EXPECT_EQ(mgr->GetObjCount(), 3);
  EXPECT_EQ(mgr->FindEntry("HostShape"), 0);
  EXPECT_NE(mgr->GetObjLib(mgr->FindEntry("TestNull")), nullptr);  // the other library's entries keep theirs

  // The next library takes the freed slot.
  mgr->LoadLibrary(SpecOf(Install("ZtTestShapesPlugin", "Again.so")));
  EXPECT_EQ(mgr->GetLibraryCount(), 2);
  // With a category given, the numbers count the matching entries and are not registry indexes:
  // TestRaising below also gets 0, although HostShape holds index 0 in the registry.
  EXPECT_EQ(Dump("ZtTestShape"),
            "0: HostShape ZtTestShape internal\n"
            "1: TestCircle ZtTestShape from " +
                PlugIns() +
                "/Again.so\n"
                "2: TestSquare ZtTestShape from " +
                PlugIns() + "/Again.so\n");
  EXPECT_EQ(Dump("ZtTestFailing"), "0: TestRaising ZtTestFailing from " + PlugIns() +
                                       "/ZtTestFailingPlugin.so\n"
                                       "1: TestNull ZtTestFailing from " +
                                       PlugIns() + "/ZtTestFailingPlugin.so\n");
  // A null library is accepted and raises nothing.
  mgr->UnLoadLibrary(nullptr);
}

TEST_F(ZtModuleMgrTest, ASecondLoadTakesOverTheEntries) {
  const std::string file = Install("ZtTestShapesPlugin");
  mgr->LoadLibrary(SpecOf(file));
  ZtLibrary* first = mgr->GetObjLib(0);
  // The same path gives a second ZtLibrary beside the first. Names are unique, so the count stays
  // 2 and both entries now point to the new library.
  mgr->LoadLibrary(SpecOf(file));
  EXPECT_EQ(mgr->GetObjCount(), 2);
  EXPECT_EQ(mgr->GetLibraryCount(), 2);
  EXPECT_NE(mgr->GetObjLib(0), first);
  EXPECT_EQ(mgr->GetObjLib(0), mgr->GetObjLib(1));

  ZtString name("TestSquare");
  ZtLibrary* before = mgr->GetObjLib(1);
  // Takes the name of an object, not of a file, and replaces the library behind it. The entry is
  // looked up again afterwards because its index may have changed.
  mgr->ReLoadLibrary(name);
  EXPECT_EQ(mgr->GetObjCount(), 2);
  EXPECT_NE(mgr->FindEntry("TestSquare"), -1);
  // The old pointer is only compared, as the reload may have ended the library it pointed to.
  EXPECT_NE(mgr->GetObjLib(mgr->FindEntry("TestSquare")), before);
  ZtString unknown("Unknown");
  // An unknown name does nothing and raises nothing.
  mgr->ReLoadLibrary(unknown);
}

TEST_F(ZtModuleMgrTest, PluginErrorsPassThroughUnchanged) {
  mgr->LoadLibrary(SpecOf(Install("ZtTestFailingPlugin")));
  // A ZtError of the plug-in, caught by type in the host.
  const ZtError e = zttest::ErrorOf([&] { mgr->CreateObj("TestRaising"); });
  // CreateObj does not turn the plug-in's own code into CreateObjectErr.
  EXPECT_EQ(e.GetErr(), ZtErr::MeasDeviceNotFound);
  EXPECT_STREQ(e.GetErrName(), "no instrument attached");
  // A null result carries no error of its own, so the manager reports the object's name.
  EXPECT_STREQ(zttest::ErrorOf([&] { mgr->CreateObj("TestNull"); }).GetErrName(), "TestNull");
}

TEST_F(ZtModuleMgrTest, AFolderLoadsItsGoodLibrariesAndNamesTheBadOnes) {
  Install("ZtTestShapesPlugin");
  Install("ZtTestEmptyPlugin");
  home.WriteFile("PlugIns/Broken.so", "not a library");
  home.WriteFile("PlugIns/notes.txt", "a text file is no library");
  Install("ZtTestFailingPlugin", ".Hidden.so");
  Install("ZtTestFailingPlugin", "Deeper/Nested.so");  // levels 1: not visited
  // The error comes after the whole folder has been tried, so one bad file does not keep the good
  // ones out. The text file is not tried and therefore not named.
  const ZtError error = zttest::ErrorOf([&] { mgr->LoadLibraries(SpecOf(PlugIns() + "/"), 1); });
  EXPECT_EQ(error.GetErr(), ZtErr::LibraryNLoadErr);
  EXPECT_STREQ(error.GetErrName(), "Couldn't load librarie(s): Broken.so");
  EXPECT_EQ(mgr->GetObjCount(), 2);  // the shapes; the empty plug-in registers nothing
  // A library counts even if it registers nothing: shapes and empty make 2, while the broken one
  // is not kept.
  EXPECT_EQ(mgr->GetLibraryCount(), 2);
  EXPECT_EQ(Dump().find("Empty"), std::string::npos);
}

TEST_F(ZtModuleMgrTest, APluginsListNamesRelativeAndAbsolutePaths) {
  Install("ZtTestShapesPlugin", "Sub/Shapes.so");
  // Lies outside PlugIns, so only the list can lead to it.
  const std::string elsewhere = home.Path("elsewhere/Failing.so");
  fs::create_directories(home.Path("elsewhere"));
  fs::copy_file(PluginFile("ZtTestFailingPlugin"), elsewhere);
  ZtDataBase list;
  list.SetString("First", "Sub/Shapes.so");
  list.SetString("Second", elsewhere.c_str());
  // The list must be in the folder before LoadLibraries runs. Relative entries start from that
  // folder, and "Sub/Shapes.so" loads although a depth of 1 would not reach it.
  list.WriteToFile(SpecOf(PlugIns() + "/Plugins.txt"));
  mgr->LoadLibraries(SpecOf(PlugIns() + "/"), 1);
  EXPECT_EQ(mgr->GetObjCount(), 4);
  EXPECT_EQ(std::string(mgr->GetObjLib(mgr->FindEntry("TestCircle"))->GetSpec().GetFullName().c_str()),
            PlugIns() + "/Sub/Shapes.so");
  EXPECT_EQ(std::string(mgr->GetObjLib(mgr->FindEntry("TestNull"))->GetSpec().GetFullName().c_str()),
            elsewhere);
}

TEST_F(ZtModuleMgrTest, BlackListedLibrariesAreSkippedQuietly) {
  EXPECT_EQ(mgr->BlackList().GetCount(), 0);  // the black list starts empty here
  // The pattern takes wildcards and matches ZtTestShapesPlugin.so.
  mgr->BlackList().AddBack("*Shapes*");
  const std::string file = Install("ZtTestShapesPlugin");
  // Level and capture must be in place before the load, as the debug text is the only sign of a
  // skipped library; no error is raised.
  zttest::ScopedDebugLevel level(0);
  zttest::DebugCapture capture;
  mgr->LoadLibraries(SpecOf(PlugIns() + "/"), 1);
  EXPECT_EQ(mgr->GetObjCount(), 0);
  EXPECT_NE(capture.Text().find("Ignored library " + file), std::string::npos) << capture.Text();
}

TEST_F(ZtModuleMgrTest, DestroyingTheManagerUnloadsEverything) {
  mgr->LoadLibrary(SpecOf(Install("ZtTestShapesPlugin")));
  mgr->LoadLibrary(SpecOf(Install("ZtTestFailingPlugin")));
  ZtModuleMgr::DeleteInstance();
  // The old pointer is dead after DeleteInstance. TearDown later deletes this new manager.
  mgr = ZtModuleMgr::Instance();  // a fresh one
  EXPECT_EQ(mgr->GetObjCount(), 0);
  EXPECT_EQ(mgr->GetLibraryCount(), 0);
}

// Plug-ins are built separately and read the record by offset, so a moved field would break them.
// Version is fixed at the start with 4 bytes; the others are checked for order only, which leaves
// room for padding and pointer size.
TEST(ZtApplicationStructTest, FieldsInTheirBindingOrder) {
  EXPECT_EQ(offsetof(ApplicationStruct, version), 0u);
  EXPECT_EQ(sizeof(ApplicationStruct::version), 4u);
  EXPECT_LT(offsetof(ApplicationStruct, version), offsetof(ApplicationStruct, createObject));
  EXPECT_LT(offsetof(ApplicationStruct, createObject), offsetof(ApplicationStruct, debugStream));
  EXPECT_LT(offsetof(ApplicationStruct, debugStream), offsetof(ApplicationStruct, readWrite));
}

// The test plug-ins export nothing but the entry functions (and the error
// type, which every deliverable shares).
TEST(ZtPluginExportsTest, OnlyTheEntryFunctionsAreExported) {
  if (!zttest::HaveTool("nm")) ZT_SKIP_WITHOUT_TOOL() << "nm (binutils) is not installed";
  // The vectors are compared in order, so each expected list must be in the order in which the
  // helper returns the names.
  const std::vector<std::pair<std::string, std::vector<std::string>>> plugins = {
      {"ZtTestShapesPlugin", {"InitPlugin", "RegisterModules", "UnRegisterModules"}},
      {"ZtTestFailingPlugin", {"RegisterModules"}},
      {"ZtTestEmptyPlugin", {}},
  };
  for (const auto& [plugin, expected] : plugins) {
    SCOPED_TRACE(plugin);
    // Tells a tool that failed to start from a library without exports. Both would give an empty
    // list, which is just what the empty plug-in expects.
    bool started = false;
    const std::vector<std::string> cNames = zttest::OwnExportedSymbols(PluginFile(plugin), &started);
    ASSERT_TRUE(started);
    EXPECT_EQ(cNames, expected);
  }
}

}  // namespace ztmodulemgr_test
