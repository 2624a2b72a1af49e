#ifndef ZTCORE_ZTOBJECTDELETER_H
#define ZTCORE_ZTOBJECTDELETER_H

#include "ZtCore/ZtObject.h"

// A std::unique_ptr deleter that gives back the one reference held on a
// ZtObject.
struct ZtObjectDeleter {
  void operator()(ZtObject* object) const { object->Delete(); }
};

#endif  // ZTCORE_ZTOBJECTDELETER_H
