// A scan of Debian's profile folders by the installed-profile registry
// (walking the folders and reading every header), beside lcms2 opening the
// same files and reading their headers. Figures: profiles per second.

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZtData/ZtList.h"
#include "ZtICC/ZtProfileList.h"
#include "ZtICC/ZtProfileListMgr.h"

namespace {

const char* const kFolders[] = {"/usr/share/color/icc"};

ZtList<ZtFileSpec> FolderSpecs() {
  ZtList<ZtFileSpec> folders;
  for (const char* path : kFolders) {
    ZtFileSpec folder;
    folder.SetPath(ZtString(path));
    folders.AddBack(folder);
  }
  return folders;
}

// The files the registry finds, for lcms2 to open.
std::vector<std::string> RegisteredFiles() {
  ZtProfileListMgr mgr;
  mgr.SetProfileFolders(FolderSpecs());
  std::vector<std::string> files;
  for (int i = 0; i < mgr.GetCount(); ++i) files.push_back(mgr.GetProfileSpec(i).GetFullName().c_str());
  return files;
}

void BM_RegistryScan(benchmark::State& state) {
  ZtProfileListMgr mgr;
  mgr.SetProfileFolders(FolderSpecs());
  ZtProfileList::AddProfileFolder(FolderSpecs()[0]);  // the system list: the same folder, no other
  int count = 0;
  for (auto _ : state) {
    mgr.Update(true, true);
    count = mgr.GetCount();
    benchmark::DoNotOptimize(count);
  }
  state.counters["profiles/s"] =
      benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["profiles"] = count;
}
BENCHMARK(BM_RegistryScan)->Unit(benchmark::kMillisecond);

void BM_Lcms2OpenAndReadHeaders(benchmark::State& state) {
  const std::vector<std::string> files = RegisteredFiles();
  for (auto _ : state) {
    int opened = 0;
    for (const std::string& file : files) {
      cmsHPROFILE profile = cmsOpenProfileFromFile(file.c_str(), "r");
      if (!profile) continue;
      benchmark::DoNotOptimize(cmsGetDeviceClass(profile));
      benchmark::DoNotOptimize(cmsGetColorSpace(profile));
      benchmark::DoNotOptimize(cmsGetPCS(profile));
      benchmark::DoNotOptimize(cmsGetHeaderCreator(profile));
      benchmark::DoNotOptimize(cmsGetHeaderManufacturer(profile));
      benchmark::DoNotOptimize(cmsGetHeaderModel(profile));
      cmsCloseProfile(profile);
      ++opened;
    }
    benchmark::DoNotOptimize(opened);
  }
  state.counters["profiles/s"] =
      benchmark::Counter(static_cast<double>(files.size()) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["profiles"] = static_cast<double>(files.size());
}
BENCHMARK(BM_Lcms2OpenAndReadHeaders)->Unit(benchmark::kMillisecond);

}  // namespace
