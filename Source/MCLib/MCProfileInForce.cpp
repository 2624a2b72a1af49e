/*
 * Turns what could fail beyond this session into one sentence for the user. MCKeepProfileInForce
 * first takes the display manager's note about colord, then writes the autostart entry if the
 * loader is on, and joins both reasons. The setting it asks is the one MCSetLoginLoader stores,
 * which also writes or removes the entry at once.
 */
#include "MCLib/MCProfileInForce.h"

#include <string>

#include "Platform/ZtAutostartEntry.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtCore/ZtDebug.h"
#include "ZtData/ZtDataBase.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace {

constexpr const char* kNotInForce = "The profile is in use now, but %1.";

// The entry in place; why not, or empty.
std::string InstallEntry() {
  const std::string why = ZtAutostartEntry::Install();
  if (!why.empty())
    ZtDebugPrintfImpl(0, "The login loader's autostart entry was not written: %s\n", why.c_str());
  return why;
}

}  // namespace

bool MCLoginLoaderOn() {
  ZtApplication* application = ZtApplication::Instance();
  // Without an application there are no preferences to ask, and the loader counts as on, as it
  // does for a missing key.
  return !application || application->GetPreferences()->GetInt(kMCLoginLoaderKey, 1) != 0;
}

void MCSetLoginLoader(bool on) {
  if (ZtApplication* application = ZtApplication::Instance()) {
    application->GetPreferences()->SetInt(kMCLoginLoaderKey, on ? 1 : 0);
    application->SavePreferences();
  }
  if (!on) {
    if (!ZtAutostartEntry::Remove())
      ZtDebugPrintfImpl(0, "The login loader's autostart entry could not be removed\n");
    return;
  }
  InstallEntry();
}

ZtString MCKeepProfileInForce(long display) {
  std::string missing;
  const ZtString colord = ZtMonitorMgr::Instance()->TakeProfileNote(static_cast<int>(display));
  if (!colord.isEmpty())
    missing = "the desktop's colour manager was not told: " + std::string(colord.c_str());
  // A loader that is off gives an empty reason: the user's own choice is not reported as something
  // missing.
  const std::string entry = MCLoginLoaderOn() ? InstallEntry() : std::string();
  if (!entry.empty()) {
    if (!missing.empty()) missing += "; ";
    missing += "it will not be loaded again at login: " + entry;
  }
  return missing.empty() ? ZtString()
                         : ZtApplication::TranslatedSentence(kNotInForce, ZtString(missing.c_str()));
}
