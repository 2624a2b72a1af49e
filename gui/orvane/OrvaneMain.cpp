// The program Orvane: the toolkit's entry runs the application object.
#include <wx/app.h>

#include "ZtOrvApp.h"

wxIMPLEMENT_APP_NO_MAIN(ZtOrvApp);

int main(int argc, char** argv) {
  return wxEntry(argc, argv);
}
