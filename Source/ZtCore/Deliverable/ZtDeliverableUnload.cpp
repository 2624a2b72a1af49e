// Built into every deliverable that holds its own copy of the core (the
// application libraries and the plug-ins), never into the core itself nor a
// program: when the deliverable is unloaded, its copy's process-wide records
// are released, instead of being left behind unreachable in the process.
#include "ZtCore/ZtProcessRecord.h"

namespace ztdeliverableunload {

struct ReleaseAtUnload {
  ReleaseAtUnload() = default;
  ReleaseAtUnload(const ReleaseAtUnload&) = delete;
  ReleaseAtUnload& operator=(const ReleaseAtUnload&) = delete;
  // Registered as this object is made, when the deliverable is loaded, before
  // any record is made: it runs after the destructors of the records' users.
  ~ReleaseAtUnload() { ZtReleaseProcessRecords(); }
};

ReleaseAtUnload gReleaseAtUnload;

}  // namespace ztdeliverableunload
