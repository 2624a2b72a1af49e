#ifndef ZTAPPCLASSES_ZTAPPSERVICES_H
#define ZTAPPCLASSES_ZTAPPSERVICES_H

#include "ZtCore/ZtString.h"

class ZtDataBase;

// What the measuring-device manager asks of the running application: its
// preferences and name, an information box and a line in the GUI's log. The
// device manager sits a floor below the application object that owns it and
// reaches up through this header alone.

// The application object's preferences; null without an application object.
ZtDataBase* ZtAppPreferences();
// The application object's name; empty without one.
ZtString ZtAppName();
// An information box with a text number and a text (ZtInfoBox), sent through
// a communication object of its own and addressed to it; returns when the
// user has confirmed it.
void ZtAppInfoBox(long textId, const ZtString& text);
// A line for the GUI's log view (ZtAddLog, to every object).
void ZtAppAddLog(const ZtString& line);

#endif
