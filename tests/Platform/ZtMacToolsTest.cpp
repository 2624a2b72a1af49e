/*
 * Checks the folder lookup, the link-resolving file references and the small file operations of
 * ZtMacTools on a real file system. Most tests build a TempHome first, whose folders and
 * environment variables steer the lookup, and compare the answers as plain strings through PathOf.
 * Some change a variable such as ZT_LOCAL_PROFILES_DIR and ask again in the same process, so an
 * answer kept from an earlier call would fail them. The program-folder test works from the running
 * binary's own place instead and moves the process's working directory.
 */
#include "Platform/ZtMacTools.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "support/ZtTestKit.h"

namespace ztmactools_test {
using zttest::TempHome;

namespace fs = std::filesystem;

ZtFileSpec SpecOf(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

std::string PathOf(ZtFolderType folder) {
  return ZtMacGetPath(folder).c_str();
}

// The size check keeps the root folder "/" from becoming an empty string; "/a/local//" becomes
// "/a/local".
std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string ExecutableFolder() {
  return fs::canonical("/proc/self/exe").parent_path().string();
}

TEST(ZtMacToolsTest, FolderValuesOutsideTheTableAreRefused) {
  for (int folder : {17, -1, 1000}) {
    EXPECT_ZT_ERROR(ZtMacGetPath(folder), ZtErr::ArgErr);
  }
  // These values are accepted but have no folder: the answer is an empty path, not an error.
  EXPECT_EQ(PathOf(kZtFolderNone), "");
  EXPECT_EQ(PathOf(7), "");
}

TEST(ZtMacToolsTest, UserFoldersLieInTheBaseDirectoriesAndAreCreated) {
  TempHome home;
  struct Case {
    ZtFolderType folder;
    std::string expected;
  } cases[] = {
      {kZtFolderUserProfiles, home.Path("home/data/icc")},
      {kZtFolderPreferences, home.Path("home/config")},
      {kZtFolderPreferencesRoot, home.Path("home/config")},
      {kZtFolderDocuments, home.Path("home/Documents")},
      {kZtFolderTemporary, home.Path("tmp")},
      {kZtFolderSharedData, home.Path("home/data")},
      {9, home.Path("home/data")},
      {kZtFolderTrash, home.Path("home/data/Trash/files")},
      {kZtFolderSharedDataVendor, home.Path("home/data/Zeltra")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathOf(c.folder), c.expected) << c.folder;
    // The lookup has to come first, since the folder must be on disk once it has answered. For the
    // vendor folder only the path is compared.
    if (c.folder != kZtFolderSharedDataVendor) {
      EXPECT_TRUE(fs::is_directory(c.expected)) << c.folder;
    }
  }
  // Relative base directories are ignored in favour of the home folder.
  home.Set("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(PathOf(kZtFolderPreferences), home.Path("home/.config"));
}

TEST(ZtMacToolsTest, AllUsersProfileFolderIsTheAdministratorsNotThePackageManagers) {
  TempHome home;
  zttest::ScopedEnv env;
  // A value inherited from the caller's environment would hide the built-in default that is
  // expected here.
  env.Unset("ZT_LOCAL_PROFILES_DIR");
  // A profile folder below the system data folders exists, and must still not be the one named.
  fs::create_directories(home.Path("system/color/icc"));
  home.Set("XDG_DATA_DIRS", home.Path("system"));
  EXPECT_EQ(PathOf(kZtFolderLocalProfiles), "/usr/local/share/color/icc");
}

// Folder 1 is the all-users folder when this process can write there, else
// the user's own; the all-users folder is named even when it is missing.
TEST(ZtMacToolsTest, SharedProfileFolderFallsBackToTheUsersOne) {
  TempHome home;
  const std::string user = home.Path("home/data/icc");
  fs::create_directories(home.Path("local"));
  home.WriteFile("plain-file", "x");
  // The trailing slash in the second case must be gone from both answers. A plain file at the path
  // counts as no folder, so the shared answer falls back to the user's.
  struct Case {
    std::string local;
    std::string expectedShared;
  } cases[] = {
      {home.Path("local"), home.Path("local")},
      {home.Path("local") + "/", home.Path("local")},
      {home.Path("missing"), user},
      {home.Path("plain-file"), user},
  };
  for (const Case& c : cases) {
    home.Set("ZT_LOCAL_PROFILES_DIR", c.local);
    EXPECT_EQ(PathOf(kZtFolderProfiles), c.expectedShared) << c.local;
    EXPECT_EQ(PathOf(kZtFolderLocalProfiles), WithoutSlash(c.local)) << c.local;
  }
  // Asking for the missing folder above must not have created it.
  EXPECT_FALSE(fs::exists(home.Path("missing")));
  if (geteuid() != 0) {  // root writes anywhere
    fs::permissions(home.Path("local"), fs::perms::owner_write, fs::perm_options::remove);
    home.Set("ZT_LOCAL_PROFILES_DIR", home.Path("local"));
    EXPECT_EQ(PathOf(kZtFolderProfiles), user);
    // The permission is given back so that the folder is left as it was made.
    fs::permissions(home.Path("local"), fs::perms::owner_write, fs::perm_options::add);
  }
}

// Installed profiles are found in the all-users folder and then in the
// package-managed folders of the system data folders.
TEST(ZtMacToolsTest, ProfileFoldersListTheSharedThenThePackageFolders) {
  TempHome home;
  fs::create_directories(home.Path("local"));
  fs::create_directories(home.Path("system/color/icc"));
  fs::create_directories(home.Path("other/color/icc"));
  // The missing folder and the relative entry must add nothing to the list. The entry with a
  // trailing slash must not give a doubled slash before "color/icc".
  home.Set("XDG_DATA_DIRS",
           home.Path("none") + ":relative:" + home.Path("system") + "/:" + home.Path("other"));
  home.Set("ZT_LOCAL_PROFILES_DIR", home.Path("local"));
  auto folders = [] {
    std::vector<std::string> paths;
    for (const ZtString& folder : ZtMacGetProfileFolders()) paths.push_back(folder.c_str());
    return paths;
  };
  EXPECT_EQ(folders(), (std::vector<std::string>{home.Path("local"), home.Path("system/color/icc"),
                                                 home.Path("other/color/icc")}));
  // A missing all-users folder drops out of the list; the user's own folder does not take its
  // place, unlike in the lookup of kZtFolderProfiles.
  home.Set("ZT_LOCAL_PROFILES_DIR", home.Path("missing"));
  EXPECT_EQ(folders(),
            (std::vector<std::string>{home.Path("system/color/icc"), home.Path("other/color/icc")}));
}

TEST(ZtMacToolsTest, ProgramFoldersFollowTheInstalledTree) {
  // For a binary /a/b/bin/test the tree is /a/b, the resources are /a/b/Resources and the bundle's
  // parent is /a.
  const std::string exeFolder = ExecutableFolder();
  const std::string tree = fs::path(exeFolder).parent_path().string();
  EXPECT_EQ(PathOf(kZtFolderExecutable), exeFolder);
  EXPECT_EQ(PathOf(kZtFolderResources), tree + "/Resources");
  EXPECT_EQ(PathOf(kZtFolderBundleParent), fs::path(tree).parent_path().string());

  // The working directory belongs to the whole process, so it is saved here and restored at the
  // end for the tests that follow.
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  EXPECT_EQ(ZtMacSetWorkingDir(1), 0);
  EXPECT_EQ(fs::current_path().string(), exeFolder);
  EXPECT_EQ(ZtMacSetWorkingDir(0), 0);
  EXPECT_EQ(fs::current_path().string(), fs::path(tree).parent_path().string());
  ASSERT_EQ(chdir(saved), 0);
}

TEST(ZtMacToolsTest, ReferencesResolveLinks) {
  TempHome home;
  const std::string target = home.WriteFile("real/scan.tif", "II*");
  fs::create_symlink(target, home.Path("link.data"));
  // The temporary folder may itself lie behind a link, so the expected path is resolved too.
  const std::string resolvedTarget = fs::canonical(target).string();

  ZtFSRef ref;
  // Starts as true so that the call has to write false itself.
  bool isFolder = true;
  EXPECT_EQ(ZtFileSpecToFSRef(ref, SpecOf(home.Path("link.data")), &isFolder), 0);
  EXPECT_FALSE(isFolder);
  EXPECT_EQ(ZtMacGetPosixPath(ref), ZtString(resolvedTarget.c_str()));

  ZtFileSpec spec;
  FSRefToZtFileSpec(spec, ref, &isFolder);
  EXPECT_EQ(spec.GetFullName(), ZtString(resolvedTarget.c_str()));
  // The type follows the target's .tif name; the link's own name ends in .data.
  EXPECT_EQ(spec.GetTypeID(), ZtFourCC("TIFF"));
  EXPECT_EQ(spec.GetCreatorID(), ZtFourCC("8BIM"));

  EXPECT_EQ(ZtFileSpecToFSRef(ref, SpecOf(home.Path("real")), &isFolder), 0);
  EXPECT_TRUE(isFolder);
  EXPECT_NE(ZtFileSpecToFSRef(ref, SpecOf(home.Path("absent")), &isFolder), 0);
  // The flag was true from the folder before, so the failing call must have reset it.
  EXPECT_FALSE(isFolder);

  ZtFileSpec readMe = SpecOf(home.WriteFile("readme", "text"));
  EXPECT_EQ(ZtMacReadCreatorType(readMe), 0);
  EXPECT_EQ(readMe.GetTypeID(), 0u);  // no extension: no codes
  ZtFileSpec absent = SpecOf(home.Path("absent.txt"));
  EXPECT_NE(ZtMacReadCreatorType(absent), 0);
}

TEST(ZtMacToolsTest, FileOperations) {
  TempHome home;
  // The order matters: the second case needs the folder the first one made. The last fails because
  // only the final folder of a path is created, not its missing parents.
  struct Case {
    std::string path;
    bool succeeds;
  } folders[] = {
      {home.Path("new"), true},
      {home.Path("new"), true},  // exists already
      {home.Path("new2/"), true},
      {home.WriteFile("file", "x"), false},  // a file is not a folder
      {home.Path("missing/parent/child"), false},
  };
  for (const Case& c : folders) EXPECT_EQ(ZtMacCreateDir(SpecOf(c.path)) == 0, c.succeeds) << c.path;
  EXPECT_TRUE(fs::is_directory(home.Path("new2")));

  EXPECT_EQ(ZtMacMoveFile(SpecOf(home.Path("file")), SpecOf(home.Path("new/moved"))), 0);
  EXPECT_TRUE(fs::exists(home.Path("new/moved")));
  // The first move took the source away, so the same source now fails.
  EXPECT_EQ(ZtMacMoveFile(SpecOf(home.Path("file")), SpecOf(home.Path("other"))), -1);

  EXPECT_EQ(ZtMacSetVisible(SpecOf(home.Path("new/moved")), false), 0);
  EXPECT_NE(ZtMacSetVisible(SpecOf(home.Path("gone")), true), 0);
}

}  // namespace ztmactools_test
