#include "ZtSystem/ZtICCServices.h"

#include <memory>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace {

ZtICCServices*& Installed() {
  static ZtICCServices* services = nullptr;
  return services;
}

}  // namespace

ZtICCServices* ZtSetICCServices(ZtICCServices* services) {
  ZtICCServices* previous = Installed();
  Installed() = services;
  return previous;
}

ZtICCServices& ZtGetICCServices() {
  if (!Installed()) ZT_THROW(ZtErr::UndefProc);
  return *Installed();
}

void ZtSetIndexedICCVideoCardTag(const ZtFileSpec* profile, long index) {
  const ZtFileSpec spec = profile ? *profile : ZtMonitorMgr::GetIndexedMonitorProfile(index);
  std::vector<uint8_t> body;
  if (!ZtGetICCServices().ReadVideoCardTag(spec, body)) return;
  // A tag without a table is as malformed as a short one; the card keeps its.
  if (body.empty()) ZT_THROW_MSG(ZtErr::FormatErr, "empty 'vcgt' tag");
  const std::unique_ptr<ZtGamma, void (*)(ZtGamma*)> gamma(ZtGamma::New(), [](ZtGamma* g) { g->Delete(); });
  gamma->SetData(body.data(), static_cast<long>(body.size()));
  gamma->SetMonitorIndex(static_cast<int>(index));
  gamma->Set();
}
