#ifndef TESTS_FUZZ_ZTPIXMAPFUZZCHECK_H
#define TESTS_FUZZ_ZTPIXMAPFUZZCHECK_H

// What must hold for any input to the Photoshop resource reader and to the
// pixel map's data-base form; shared by the libFuzzer target and the test
// that runs its seed corpus. The checks answer an empty text when they hold,
// else what went wrong.

#include <cstdint>
#include <cstring>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPixMap/ZtPhotoShopImageResource.h"
#include "ZtPixMap/ZtPixMap.h"

namespace zttest {

inline std::string WrittenResources(ZtPhotoShopImageResource& list) {
  auto* out = new ZtBuffer();
  list.Write(out);
  const ZtString bytes = out->GetString();
  out->Delete();
  return std::string(bytes.c_str(), static_cast<size_t>(bytes.length()));
}

// Reads the resources into a list that already holds one block: a refused
// input is a "ZtFormatErr" that keeps the blocks before it; a list that reads
// writes bytes that read to the same list; the typed accessors answer or
// raise a ZtError, and the resolution block takes a new value.
inline std::string CheckResourceBytes(const uint8_t* data, size_t size) {
  auto* list = new ZtPhotoShopImageResource();
  list->AddBlock(1, ZtString("first"));
  auto* in = new ZtBuffer(data, size);
  std::string problem;
  try {
    list->Read(in);
  } catch (const ZtError& e) {
    if (e.GetErr() != ZtErr::FormatErr) problem = std::string("unexpected error ") + e.what();
  }
  in->Delete();
  if (problem.empty() && (list->GetCount() < 1 || list->GetID(0) != 1))
    problem = "the blocks before were lost";
  if (problem.empty()) {
    const std::string once = WrittenResources(*list);
    auto* again = new ZtPhotoShopImageResource();
    auto* back = new ZtBuffer(once.data(), once.size());
    again->Read(back);
    back->Delete();
    if (WrittenResources(*again) != once) problem = "written blocks do not read back the same";
    again->Delete();
  }
  try {
    list->GetAlphaChannelNames();
  } catch (const ZtError& e) {
    if (problem.empty() && e.GetErr() != ZtErr::IndexError) problem = std::string("names: ") + e.what();
  }
  list->GetDisplayInfos();
  double h = 0;
  double v = 0;
  list->GetRes(&h, &v);
  list->SetRes(300, 96);
  if (problem.empty() && (!list->GetRes(&h, &v) || h != 300 || v != 96)) problem = "resolution not taken";
  list->Delete();
  return problem;
}

// The bytes as a data base loaded into an image: refused with "ZtFormatErr"
// or "ZtUndefProc" and the image unchanged, or taken; a taken image saves
// and loads to the same samples.
inline std::string CheckPixMapLoad(const uint8_t* data, size_t size) {
  ZtDataBase db;
  try {
    db.ReadFromString(ZtString(data, static_cast<long>(size), true));
  } catch (const ZtError&) {
    return std::string();
  }
  auto* map = new ZtPixMap();
  map->Alloc(2, 1, ZtSpace::RGB, 1, 0, 0x5A);
  std::string problem;
  try {
    map->Load(db);
  } catch (const ZtError& e) {
    const auto* bytes = static_cast<const unsigned char*>(map->GetPixMapData());
    if (e.GetErr() != ZtErr::FormatErr && e.GetErr() != ZtErr::UndefProc) {
      problem = std::string("unexpected error ") + e.what();
    } else if (map->GetWidth() != 2 || map->GetHeight() != 1 || map->GetType() != ZtSpace::RGB ||
               map->GetPixMapFormat() != 1 || bytes[0] != 0x5A || bytes[5] != 0x5A) {
      problem = "refused data base changed the image";
    }
    map->Delete();
    return problem;
  }
  const unsigned long n =
      map->GetWidth() * map->GetHeight() * map->GetChannels() *
      static_cast<unsigned long>(ZtPixMap::Format2BytesPerComponent(map->GetDataFormat()));
  if (n > 0 && !map->GetPixMapData()) problem = "loaded image without data";
  if (problem.empty()) {
    ZtDataBase saved;
    map->Save(saved, ZtPixMap::kEncodingHex);
    auto* back = new ZtPixMap();
    back->Load(saved);
    if (back->GetWidth() != map->GetWidth() || back->GetHeight() != map->GetHeight() ||
        back->GetDataFormat() != map->GetDataFormat() ||
        (n > 0 && std::memcmp(back->GetPixMapData(), map->GetPixMapData(), n) != 0)) {
      problem = "saved image does not load the same";
    }
    back->Delete();
  }
  map->Delete();
  return problem;
}

inline std::string CheckPixMapInput(const uint8_t* data, size_t size) {
  std::string problem = CheckResourceBytes(data, size);
  if (problem.empty()) problem = CheckPixMapLoad(data, size);
  return problem;
}

}  // namespace zttest

#endif
