#ifndef TESTS_FUZZ_ZTDISPLAYFUZZCHECKS_H
#define TESTS_FUZZ_ZTDISPLAYFUZZCHECKS_H

// What must hold for any input to the EDID decoder (and the name colord
// knows the display by) and to the video-card gamma table's exchange-form
// reader; shared by the libFuzzer targets and the tests that run their seed
// corpora. Each check answers an empty text when it holds, else what went
// wrong.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/ZtColord.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtGamma.h"

namespace zttest {

// The name colord knows the display by: "xrandr-" and the vendor, model and
// serial from a valid block (model and serial each one descriptor's text of
// at most 13 bytes, or a hexadecimal number), else the output's name; valid
// UTF-8, without a line feed.
inline std::string CheckColordName(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + std::min<size_t>(size, 256));
  const ZtColordDisplay display = ZtColord::Display(bytes, "DP-1", "Display-1");
  if (display.id.rfind("xrandr-", 0) != 0) return "device id without xrandr-";
  if (display.id.find('\n') != std::string::npos) return "device id with a line feed";
  if (display.model.size() > 13 || display.serial.size() > 13)
    return "model or serial longer than a descriptor";
  size_t follow = 0;
  for (unsigned char c : display.id) {
    if (follow > 0) {
      if ((c & 0xC0) != 0x80) return "device id not UTF-8";
      --follow;
    } else if (c >= 0xF0) {
      follow = 3;
    } else if (c >= 0xE0) {
      follow = 2;
    } else if (c >= 0xC0) {
      follow = 1;
    } else if (c >= 0x80) {
      return "device id not UTF-8";
    }
  }
  if (follow != 0) return "device id not UTF-8";
  if (display.vendor.empty() && display.id != "xrandr-DP-1") return "no EDID and not the output's name";
  return std::string();
}

// The bytes (padded with zeros, cut at 256) as an EDID buffer: every
// reading function answers, texts are short 7-bit ASCII, the luminances are
// finite and the primaries of a solvable block add up to 100 (to rounding).
inline std::string CheckEDIDBytes(const uint8_t* data, size_t size) {
  unsigned char edid[256] = {};
  std::memcpy(edid, data, std::min<size_t>(size, 256));
  ZtGetEDIDVendorProduct(edid);
  ZtGetEDIDInputSource(edid);
  ZtIsValidEDID(edid);
  ZtGetEDIDDump(edid);
  for (const ZtString& text : {ZtGetEDIDName(edid), ZtGetEDIDSerial(edid), ZtGetEDIDString(0xFE, edid)}) {
    if (text.length() > 13) return "descriptor text longer than 13 characters";
    for (long k = 0; k < text.length(); ++k) {
      if (static_cast<unsigned char>(text[k]) > 0x7F) return "descriptor text not 7-bit";
    }
  }
  ZtVector red, green, blue, white, black;
  ZtGetEDIDColorants(edid, red, green, blue, white, black);
  double sum = 0;
  double magnitude = 0;  // rounding grows with the luminances of a nearly singular block
  for (const ZtVector* v : {&red, &green, &blue}) {
    if (v->GetDim() != 3) return "primary without three values";
    for (int k = 0; k < 3; ++k) {
      if (!std::isfinite((*v)[k])) return "primary not finite";
    }
    sum += (*v)[0];
    magnitude += std::fabs((*v)[0]);
  }
  if (sum != 0 && std::fabs(sum - 100.0) > 1e-6 + 1e-12 * magnitude) return "primaries do not add up to 100";
  return CheckColordName(data, size);
}

// The bytes as an exchange-form record: refused with a ZtError that leaves
// the table unchanged when the record is malformed, or taken; a taken table
// comes back unchanged through its own exchange form, and one whose
// calibration check finds nothing rises.
inline std::string CheckGammaRecord(const uint8_t* data, size_t size) {
  ZtGamma* gamma = ZtGamma::New();
  std::vector<unsigned short> before;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) before.push_back(gamma->GetValue(c, i));
  }
  std::string problem;
  try {
    gamma->SetData(size ? data : nullptr, static_cast<long>(size));
  } catch (const ZtError& e) {
    if (e.GetErr() == ZtErr::FormatErr || e.GetErr() == ZtErr::ArgErr) {
      std::vector<unsigned short> after;
      for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 256; ++i) after.push_back(gamma->GetValue(c, i));
      }
      if (after != before) problem = "refused record changed the table";
    } else if (e.GetErr() != ZtErr::InvalidGammaTable) {
      problem = std::string("unexpected error ") + e.what();
    }
    gamma->Delete();
    return problem;
  }
  std::vector<unsigned short> taken;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) taken.push_back(gamma->GetValue(c, i));
  }
  // A table the calibration check takes rises: it passes Validate, and no
  // entry of a channel lies below the one before it.
  if (gamma->CalibrationDefect().empty()) {
    try {
      gamma->Validate();
    } catch (const ZtError&) {
      problem = "a table without a calibration defect fails Validate";
    }
    for (int c = 0; c < 3; ++c) {
      for (int i = 1; i < 256; ++i) {
        if (taken[static_cast<size_t>(c * 256 + i)] < taken[static_cast<size_t>(c * 256 + i - 1)])
          problem = "a table without a calibration defect falls";
      }
    }
  }
  long length = 0;
  const void* own = gamma->GetData(length);
  try {
    gamma->SetData(own, length);
  } catch (const ZtError& e) {
    problem = std::string("own exchange form refused: ") + e.what();
  }
  for (int c = 0; c < 3 && problem.empty(); ++c) {
    for (int i = 0; i < 256; ++i) {
      if (gamma->GetValue(c, i) != taken[static_cast<size_t>(c * 256 + i)]) {
        problem = "exchange form round trip changed the table";
        break;
      }
    }
  }
  gamma->Delete();
  return problem;
}

}  // namespace zttest

#endif
