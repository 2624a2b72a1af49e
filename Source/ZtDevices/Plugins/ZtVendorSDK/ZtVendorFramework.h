#ifndef ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTVENDORFRAMEWORK_H
#define ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTVENDORFRAMEWORK_H

#include "ZtCore/ZtString.h"

class ZtLibrary;

// A vendor's instrument framework, bound by name at run time from the
// program's private frameworks folder ("../Frameworks/<Name>.framework").
// No vendor header or library is part of the system: each call table below
// lists the calls its plug-in makes, and a call whose name does not resolve
// stays null, so that calling it answers the layer's failure value.
class ZtVendorFramework {
 public:
  explicit ZtVendorFramework(const char* frameworkName);
  ~ZtVendorFramework();
  ZtVendorFramework(const ZtVendorFramework&) = delete;
  ZtVendorFramework& operator=(const ZtVendorFramework&) = delete;

  // Opens the framework once; false when it is not there. A missing
  // framework is the normal case on a machine without the vendor's software,
  // so it logs no error.
  bool Load();
  void Unload();
  bool IsLoaded() const { return mLibrary != nullptr; }

  // The function of that name, or null.
  template <typename F>
  void Bind(F*& function, const char* name) const {
    function = reinterpret_cast<F*>(Resolve(name));
  }

 private:
  void* Resolve(const char* name) const;

  ZtString mName;
  ZtLibrary* mLibrary = nullptr;
};

// The path of a vendor library that sits in the running program's own
// folder ("<program folder>/<fileName>"), for ZtVendorFramework.
ZtString ZtVendorLibraryBesideProgram(const char* fileName);

// Calls a bound function, or answers failed when it is not bound.
template <typename R, typename... P, typename... A>
R ZtVendorCall(R (*function)(P...), R failed, A... args) {
  return function ? function(args...) : failed;
}

// The same for a function without a result.
template <typename... P, typename... A>
void ZtVendorCallVoid(void (*function)(P...), A... args) {
  if (function) function(args...);
}

#endif
