#include "ZtSystem/ZtICCServices.h"

#include <memory>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace {

ZtICCServices*& Installed() {
  static ZtICCServices* services = nullptr;
  return services;
}

void DeleteTable(ZtGamma* gamma) {
  gamma->Delete();
}

using CardTable = std::unique_ptr<ZtGamma, void (*)(ZtGamma*)>;

CardTable NewCardTable() {
  return CardTable(ZtGamma::New(), DeleteTable);
}

// The table of a 'vcgt' body. A table that is no calibration is refused:
// the card keeps its own.
CardTable CardTableOf(const std::vector<uint8_t>& body) {
  // A tag without a table is as malformed as a short one; the card keeps its.
  if (body.empty()) ZT_THROW_MSG(ZtErr::FormatErr, "empty 'vcgt' tag");
  CardTable gamma = NewCardTable();
  gamma->SetData(body.data(), static_cast<long>(body.size()));
  const std::string defect = gamma->CalibrationDefect();
  if (!defect.empty()) ZT_THROW_DETAIL(ZtErr::InvalidGammaTable, defect.c_str());
  return gamma;
}

// The profile's 'vcgt' table, or null when it has none.
CardTable ProfileCardTable(const ZtFileSpec& profile) {
  std::vector<uint8_t> body;
  if (!ZtGetICCServices().ReadVideoCardTag(profile, body)) return CardTable(nullptr, DeleteTable);
  return CardTableOf(body);
}

void LoadCardTable(ZtGamma& gamma, long index) {
  gamma.SetMonitorIndex(static_cast<int>(index));
  gamma.Set();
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
  if (const CardTable gamma = ProfileCardTable(spec)) LoadCardTable(*gamma, index);
}

void ZtCheckProfileCalibration(const ZtFileSpec& profile) {
  ProfileCardTable(profile);
}

void ZtCheckCalibrationTable(const std::vector<uint8_t>& body) {
  CardTableOf(body);
}

void ZtLoadIndexedProfileCalibration(const ZtFileSpec& profile, long index) {
  CardTable gamma = ProfileCardTable(profile);
  // A new table object holds the identity.
  if (!gamma) gamma = NewCardTable();
  LoadCardTable(*gamma, index);
}

void ZtLoadIndexedCalibrationTable(const std::vector<uint8_t>* body, long index) {
  CardTable gamma = body ? CardTableOf(*body) : NewCardTable();
  LoadCardTable(*gamma, index);
}
