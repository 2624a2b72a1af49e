// The login loader, which the user's autostart entry runs at every login:
// each display's recorded profile goes into its video card and its X atom
// again (ZtSystem/ZtProfileLoader.h). It says in one line per display what
// it did and always ends with 0: a login must not stop over a display.
//
//   OrvaneProfileLoader

#include <cstdio>
#include <string>

#include "ZtICC/ZtICCProfileServices.h"
#include "ZtSystem/ZtProfileLoader.h"

int main() {
  ZtInstallICCServices();
  for (const std::string& line : ZtProfileLoader::LoadAll()) std::printf("%s\n", line.c_str());
  return 0;
}
