/*
 * Checks the loading of shared libraries and framework folders, both through ZtLibrary::New, which
 * picks the class by the name and gives null when nothing can be opened, and through Open() on the
 * classes themselves, which raises an error instead. A library is opened, asked for symbols by
 * name and closed; once closed, it resolves nothing. The library loaded is a test plugin, copied
 * where a framework folder has to be made up.
 */
#include "ZtSystem/ZtLibrary.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtTestKit.h"

namespace ztlibrary_test {

namespace fs = std::filesystem;

std::string PluginFile(const std::string& name) {
  return std::string(ZT_TEST_PLUGIN_DIR) + "/" + name + ".so";
}

ZtFileSpec SpecOf(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

// Frees a handle at the end of the scope.
struct Handle {
  // Null is accepted, as New() gives it on failure. The handle owns its library, so it must not be
  // copied: both copies would delete it.
  explicit Handle(ZtLibrary* library) : library(library) {}
  ~Handle() {
    if (library) library->Delete();
  }
  ZtLibrary* library;
};

class ZtLibraryTest : public zttest::QuietTest {
 protected:
  zttest::TempFolder folder;
};

TEST_F(ZtLibraryTest, DynamicLibrariesOpenAndResolve) {
  Handle handle(ZtLibrary::New(SpecOf(PluginFile("ZtTestShapesPlugin"))));
  ASSERT_NE(handle.library, nullptr);
  EXPECT_NE(dynamic_cast<ZtPosixDyLib*>(handle.library), nullptr);
  EXPECT_NE(handle.library->ResolveSymbol("RegisterModules"), nullptr);
  EXPECT_EQ(handle.library->ResolveSymbol("NoSuchFunction"), nullptr);
  EXPECT_EQ(std::string(handle.library->GetSpec().GetFullName().c_str()), PluginFile("ZtTestShapesPlugin"));
  handle.library->Close();
  EXPECT_EQ(handle.library->ResolveSymbol("RegisterModules"), nullptr);
  handle.library->Close();  // closed already: nothing

  Handle byName(ZtLibrary::New(ZtString(PluginFile("ZtTestShapesPlugin").c_str()), 0));
  ASSERT_NE(byName.library, nullptr);
  EXPECT_NE(byName.library->ResolveSymbol("InitPlugin"), nullptr);
}

TEST_F(ZtLibraryTest, NamesWithoutALibraryKindOrFileGiveNull) {
  // notes.txt exists but has no library's ending, fake.so has the ending but no library in it, and
  // x.dylib.bak has one only in the middle; by path and by name, they give null and no error.
  folder.WriteFile("notes.txt", "text");
  folder.WriteFile("fake.so", "not a library");
  for (const std::string& name :
       {folder.Path("notes.txt"), folder.Path("fake.so"), folder.Path("missing.so"),
        folder.Path("x.dylib.bak"), folder.Path("plain"), folder.Path("missing.framework")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ZtLibrary::New(SpecOf(name)), nullptr);
    EXPECT_EQ(ZtLibrary::New(ZtString(name.c_str()), 0), nullptr);
  }
}

TEST_F(ZtLibraryTest, OpenFailuresCarryTheLoadersMessage) {
  // Built directly, because New() would turn the failure into null and the message would be lost.
  ZtPosixDyLib library;
  const ZtError error = zttest::ErrorOf([&] { library.Open(SpecOf(folder.Path("missing.so"))); });
  EXPECT_EQ(error.GetErr(), ZtErr::LibraryNLoadErr);
  EXPECT_NE(std::string(error.GetErrName()).find("missing.so"), std::string::npos) << error.GetErrName();
  EXPECT_EQ(library.ResolveSymbol("InitPlugin"), nullptr);

  ZtMacFramework framework;
  EXPECT_ZT_ERROR(framework.Open(SpecOf(folder.Path("None.framework"))), ZtErr::LibraryNLoadErr);
  EXPECT_ZT_ERROR(framework.Open(ZtString("NoSuch.framework"), 0), ZtErr::LibraryNLoadErr);
  EXPECT_ZT_ERROR(framework.Open(ZtString("../x.framework"), 0), ZtErr::LibraryNLoadErr);
}

TEST_F(ZtLibraryTest, FrameworksAreFoldersHoldingTheirLibrary) {
  // ".framework" wins over ".dylib" in a name.
  for (const std::string name : {"Shapes", "Odd.dylib"}) {
    SCOPED_TRACE(name);
    const std::string bundle = folder.Path(name + ".framework");
    fs::create_directories(bundle);
    // The library inside bears the folder's name without ".framework", so Odd.dylib.framework
    // holds Odd.dylib.so.
    fs::copy_file(PluginFile("ZtTestShapesPlugin"), bundle + "/" + name + ".so");
    Handle handle(ZtLibrary::New(SpecOf(bundle + "/")));
    ASSERT_NE(handle.library, nullptr);
    EXPECT_NE(dynamic_cast<ZtMacFramework*>(handle.library), nullptr);
    EXPECT_NE(handle.library->ResolveSymbol("UnRegisterModules"), nullptr);
    handle.library->Close();
    EXPECT_EQ(handle.library->ResolveSymbol("UnRegisterModules"), nullptr);
  }
}

// By name, a framework is looked up in "../Frameworks" beside the program.
TEST_F(ZtLibraryTest, FrameworksByNameComeFromThePrivateFrameworksFolder) {
  const fs::path frameworks = fs::canonical("/proc/self/exe").parent_path() / ".." / "Frameworks";
  // Remembers whether the folder was there, so that only one made by this test is removed at the
  // end.
  const bool made = !fs::exists(frameworks);
  // The process id keeps test runs at the same time from using one bundle.
  const std::string name = "ZtTestFw" + std::to_string(getpid());
  const fs::path bundle = frameworks / (name + ".framework");
  fs::create_directories(bundle);
  fs::copy_file(PluginFile("ZtTestShapesPlugin"), bundle / (name + ".so"));
  {
    // The inner scope deletes the library before its file is removed.
    Handle handle(ZtLibrary::New(ZtString((name + ".framework").c_str()), 0));
    ASSERT_NE(handle.library, nullptr);
    EXPECT_NE(handle.library->ResolveSymbol("RegisterModules"), nullptr);
    EXPECT_TRUE(handle.library->GetSpec().GetFullName().isEmpty());  // no spec stored by name
  }
  fs::remove_all(bundle);
  if (made) fs::remove(frameworks);
}

}  // namespace ztlibrary_test
