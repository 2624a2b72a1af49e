/*
 * Reads a profile file into a byte vector and parses the profile from those bytes, not from the
 * file again, so both describe the same content.
 */
#include "ZtICC/ZtICCProfileCopy.h"

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"

ZtICCProfileCopy::ZtICCProfileCopy(const ZtFileSpec& file) : mFile(file), mProfile(new ZtICCProfile()) {
  try {
    ZtFile in(file, kZtReadAccess);
    in.Open(kZtReadAccess);
    const ZtString bytes = in.ReadString();
    in.Close();
    // The length is given explicitly, so zero bytes inside the profile do not cut the copy short.
    mBytes.assign(bytes.c_str(), bytes.c_str() + bytes.length());
    ZtBuffer memory(mBytes.data(), static_cast<unsigned long>(mBytes.size()));
    mProfile->ReadStream(memory, ZtICCProfileBasic::kReadAll);
  } catch (ZtError& e) {
    // The destructor does not run when a constructor throws, so both handlers must release the
    // profile themselves.
    mProfile->Delete();
    // The user's alert says which profile could not be read.
    e.SetConcernedFile(file.GetFullName().c_str());
    throw;
  } catch (...) {
    mProfile->Delete();
    throw;
  }
}

ZtICCProfileCopy::~ZtICCProfileCopy() {
  mProfile->Delete();
}

bool ZtICCProfileCopy::GetVideoCardTag(std::vector<uint8_t>& body) const {
  ZtICCTag* tag = mProfile->GetTag(static_cast<icTagSignature>(ZtICCSig("vcgt")), true);
  if (!tag) return false;
  unsigned long length = 0;
  const auto* data = static_cast<const uint8_t*>(tag->GetData(length, kBigEndian));
  // Null data gives an empty body, still with true.
  body.assign(data, data + (data ? length : 0));
  return true;
}
