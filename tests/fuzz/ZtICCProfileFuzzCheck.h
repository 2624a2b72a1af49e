#ifndef TESTS_FUZZ_ZTICCPROFILEFUZZCHECK_H
#define TESTS_FUZZ_ZTICCPROFILEFUZZCHECK_H

// What the profile fuzz target and its corpus test ask of any bytes: the
// reader at every level, the getters and text forms of every tag class and
// the header-text parser either work or raise a ZtError, a profile's
// transforms, black points and colorant names either work or raise one, and
// a profile that reads is written by us in a form we read back with the same
// tags.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ZtColor/ZtCLUT.h"
#include "ZtCore/ZtError.h"
#include "ZtCharts/ZtColorChart.h"
#include "ZtICC/ZtICC4LutTag.h"
#include "ZtICC/ZtNamedColor2TypeTag.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCLutTrafo.h"
#include "ZtICC/ZtICCMultiProcessTag.h"
#include "ZtColor/ZtColors.h"
#include "ZtICC/ZtFilterICCProfile.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtXStream.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtGamma.h"

namespace zticcfuzz {

// The tag's text form written into memory.
inline void DumpTag(ZtICCTag& tag) {
  ZtBuffer* out = new ZtBuffer();
  out->Open(kZtWriteAccess);
  ZtXStream stream(out, true);
  tag.Dump(stream);
}

// A transform made by a tag's factory, released at the end of the scope.
using TrafoHolder = std::unique_ptr<ZtTrafo, void (*)(ZtTrafo*)>;
inline TrafoHolder Held(ZtTrafo* trafo) {
  return TrafoHolder(trafo, [](ZtTrafo* t) {
    if (t) t->Delete();
  });
}

// The four stages of a lookup-table tag, each made and evaluated at corners
// of the unit cube (at most 17 of them: many inputs make many corners); a
// ZtError of any stage is an accepted answer.
inline void EvaluateLutStages(ZtICCLutTag& tag) {
  const int inputs = tag.GetInDim();
  const int outputs = tag.GetOutDim();
  const long corners = inputs > 0 && inputs < 16 ? 1L << inputs : 1;
  auto corner = [&](long q, int dim) {
    ZtVector v(dim);
    for (int k = 0; k < dim; ++k) {
      const int shift = dim - 1 - k;
      v[k] = shift < 63 && ((q >> shift) & 1) ? 1.0 : 0.0;
    }
    return v;
  };
  auto atCorners = [&](ZtTrafo* trafo, int dim) {
    if (!trafo) return;
    for (long q = 0; q < corners && q < 16; ++q) trafo->Transform(corner(q, dim));
    trafo->Transform(corner(corners - 1, dim));
  };
  try {
    TrafoHolder matrix = Held(tag.GetLutMatrixTrafo());
    atCorners(matrix.get(), 3);
  } catch (const ZtError&) {
  }
  try {
    TrafoHolder input = Held(tag.GetLutInputTrafo(0));
    atCorners(input.get(), inputs);
  } catch (const ZtError&) {
  }
  try {
    TrafoHolder clut = Held(tag.GetLutLutTrafo(inputs == 4 ? 2 : 1));
    atCorners(clut.get(), inputs);
    clut->GetProperty(kZtTrafoPropChannelWise);
  } catch (const ZtError&) {
  }
  try {
    TrafoHolder output = Held(tag.GetLutOutputTrafo(0));
    atCorners(output.get(), outputs);
  } catch (const ZtError&) {
  }
}

// A version 4 table: its curve sets, matrix and CLUT, and its members
// evaluated at (at most 17) corners of the unit cube; a ZtError of any
// step is an accepted answer.
inline void EvaluateLut4(ZtICC4LutTag& tag) {
  for (int which = 0; which < 3; ++which) {
    try {
      ZtArray<ZtICCTag*> curves = tag.GetCurves(which);
      for (int i = 0; i < curves.GetCount(); ++i) curves[i]->Delete();
    } catch (const ZtError&) {
    }
  }
  try {
    tag.GetMatrix();
    const ZtCLUT clut = tag.GetCLUT();
    if (clut.GetInDim() > 0) tag.GetLutVector(clut.CalcTableSize() - 1);
  } catch (const ZtError&) {
  }
  try {
    ZtTrafoList list;
    tag.AddTrafos(&list, 1);
    const int inputs = tag.GetInputChannels();
    const long corners = inputs > 0 && inputs < 16 ? 1L << inputs : 1;
    for (long q = 0; q < corners && q < 17; ++q) {
      ZtVector v(inputs);
      // Corner q's bit for input k; inputs past the first 16 stay at 0.
      for (int k = 0; k < inputs; ++k) {
        const int bit = inputs - 1 - k;
        v[k] = bit < 16 && ((q >> bit) & 1) ? 1.0 : 0.0;
      }
      list.Transform(v);
    }
  } catch (const ZtError&) {
  }
}

// A float table's elements made and evaluated at corners of the unit cube
// and beyond it (at most 17 of them); a ZtError is an accepted answer.
inline void EvaluateFloatTable(ZtICCMultiProcessTag& tag) {
  try {
    tag.GetGridPoints();
    const std::unique_ptr<ZtTrafoList, void (*)(ZtTrafoList*)> list(new ZtTrafoList(),
                                                                    [](ZtTrafoList* l) { l->Delete(); });
    tag.AddTrafos(*list);
    const int inputs = tag.GetInputChannels();
    for (long q = 0; q < 17; ++q) {
      ZtVector v(inputs);
      for (int k = 0; k < inputs; ++k) v[k] = q == 16 ? -0.5 + 3.0 * k : ((q >> (k % 4)) & 1) ? 1.0 : 0.0;
      list->Transform(v);
    }
  } catch (const ZtError&) {
  }
}

// Every getter and text form of the tag; a ZtError is an accepted answer.
inline void ReadTexts(ZtICCTag& tag) {
  try {
    tag.GetInfo();
    DumpTag(tag);
  } catch (const ZtError&) {
  }
  try {
    ZtVector values;
    int type = 0;
    if (auto* xyz = ZtCastTo<ZtICCXYZTag>(&tag)) {
      xyz->GetColor();
    } else if (auto* chad = ZtCastTo<ZtChromaticAdaptationTag>(&tag)) {
      chad->GetMatrix();
    } else if (auto* data = ZtCastTo<ZtDataTag>(&tag)) {
      ZtBuffer out;
      out.Open(kZtWriteAccess);
      data->GetDataBuffer(&out);
    } else if (auto* curve = ZtCastTo<ZtICCCurveTag>(&tag)) {
      curve->GetCurve(values, 0.0, 1.0);
    } else if (auto* para = ZtCastTo<ZtICCParametricCurveTag>(&tag)) {
      para->GetParams(type, values);
    } else if (auto* lut = ZtCastTo<ZtICCLutTag>(&tag)) {
      EvaluateLutStages(*lut);
    } else if (auto* lut4 = ZtCastTo<ZtICC4LutTag>(&tag)) {
      EvaluateLut4(*lut4);
    } else if (auto* floats = ZtCastTo<ZtICCMultiProcessTag>(&tag)) {
      EvaluateFloatTable(*floats);
    } else if (auto* named = ZtCastTo<ZtNamedColor2TypeTag>(&tag)) {
      const std::unique_ptr<ZtColorChart, void (*)(ZtColorChart*)> chart(new ZtColorChart(),
                                                                         [](ZtColorChart* c) { c->Delete(); });
      named->GetColors(*chart);
    } else if (auto* vcgt = ZtCastTo<ZtICCGammaTag>(&tag)) {
      // Into a gamma object of its own: nothing reaches a video card.
      const std::unique_ptr<ZtGamma, void (*)(ZtGamma*)> gamma(ZtGamma::New(),
                                                               [](ZtGamma* g) { g->Delete(); });
      vcgt->GetGammaTable(*gamma);
    }
  } catch (const ZtError&) {
  }
  try {
    if (auto* text = ZtCastTo<ZtICCTextTag>(&tag)) {
      text->GetText();
      text->GetInfo();
    } else if (auto* desc = ZtCastTo<ZtICCDescriptionTag>(&tag)) {
      desc->GetText();
    } else if (auto* mluc = ZtCastTo<ZtICCMLUCTag>(&tag)) {
      mluc->GetText();
    }
  } catch (const ZtError&) {
  }
}

// The profile's transforms by intent, evaluated at the ends of their source
// ranges, its black points, white points and colorant names; a ZtError of
// any step is an accepted answer.
inline void EvaluateProfileTrafos(const uint8_t* data, size_t size) {
  ZtBuffer in(data, static_cast<unsigned long>(size));
  ZtICCProfile* profile = new ZtICCProfile();
  const std::unique_ptr<ZtICCProfile, void (*)(ZtICCProfile*)> owner(profile,
                                                                     [](ZtICCProfile* p) { p->Delete(); });
  try {
    profile->ReadStream(in, 2);
  } catch (const ZtError&) {
    return;
  }
  for (int intent : {0, 1, 3, 10, 1 + ZtICCProfile::kGamutWarning}) {
    try {
      TrafoHolder forward = Held(profile->GetDCS2PCSTrafo(intent, ZtICCProfile::kUnsampled));
      forward->Transform(GetMinColor(forward->GetSrcType()));
      forward->Transform(GetMaxColor(forward->GetSrcType()));
    } catch (const ZtError&) {
    }
    try {
      TrafoHolder backward = Held(profile->GetPCS2DCSTrafo(intent));
      backward->Transform(D50XYZ());
      backward->Transform(ZeroXYZ());
    } catch (const ZtError&) {
    }
  }
  // The profiling data of a 'targ' tag as a measurement model, both methods.
  for (int method : {0, 1}) {
    try {
      TrafoHolder data = Held(profile->GetDCS2PCSDataTrafo(1, method, nullptr));
      if (data) data->Transform(GetMaxColor(data->GetSrcType()));
    } catch (const ZtError&) {
    }
  }
  // The table filter over every grid point of the lookup tables, in the
  // table and through its curves (the base filter writes nothing back).
  for (icTagSignature signature : {ZtICCSig("A2B0"), ZtICCSig("B2A0")}) {
    for (bool throughCurves : {false, true}) {
      try {
        ZtFilterICCProfile filter;
        filter.SetProfile(profile, false);
        filter.FilterLutLut(signature, throughCurves, nullptr);
      } catch (const ZtError&) {
      }
    }
  }
  try {
    profile->CalcSrcBlackPointAdobe(1, nullptr);
    profile->CalcDstBlackPointAdobe(1, nullptr);
  } catch (const ZtError&) {
  }
  // The media white ('wtpt' through the inverse of 'chad' in version 4)
  // and the transforms' white.
  try {
    profile->GetWhitePoint(false);
    profile->GetWhitePoint(true);
  } catch (const ZtError&) {
  }
  try {
    ZtGetColorantName(*profile, 0, false);
    ZtGetColorant(*profile, 0, true);
  } catch (const ZtError&) {
  }
}

inline std::string WrittenBytes(ZtICCProfileBasic& profile, int format) {
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  profile.WriteStream(out, format, 0, false);
  unsigned long size = 0;
  const char* bytes = out.GetBuffer(&size);
  return std::string(bytes, size);
}

// Outcome of one input: the levels that read, or a fault (described).
struct Outcome {
  int levelsRead = 0;
  std::string fault;  // empty when nothing went wrong
};

inline Outcome CheckProfileBytes(const uint8_t* data, size_t size) {
  Outcome outcome;
  try {
    ZtICCProfileBasic header;
    header.Parse(ZtString(data, static_cast<long>(size), true));
  } catch (const ZtError&) {
  }
  for (int level = 0; level <= 2; ++level) {
    ZtBuffer in(data, static_cast<unsigned long>(size));
    ZtICCProfileBasic profile;
    try {
      profile.ReadStream(in, level);
    } catch (const ZtError&) {
      if (profile.GetTagCount() != 0) outcome.fault = "tags left after a failed read";
      continue;
    }
    ++outcome.levelsRead;
    if (level < 2) continue;
    try {
      profile.GetName();
    } catch (const ZtError&) {
    }
    for (int i = 0; i < profile.GetTagCount(); ++i) ReadTexts(*profile.GetIndexedTag(i));
    EvaluateProfileTrafos(data, size);
    // Writing converts the description of a version 2 profile from 'mluc'
    // to 'desc': a text that cannot be read raises its error there.
    std::string written;
    try {
      written = WrittenBytes(profile, 0);
    } catch (const ZtError&) {
      continue;
    }
    try {
      ZtBuffer again(written.data(), static_cast<unsigned long>(written.size()));
      ZtICCProfileBasic back;
      back.ReadStream(again, 2);
      if (back.GetTagCount() != profile.GetTagCount()) outcome.fault = "tags lost in writing";
      if (WrittenBytes(back, 0) != written) outcome.fault = "what we write does not read back the same";
    } catch (const ZtError& error) {
      outcome.fault = std::string("what we write does not read: ") + error.what();
    }
    try {
      WrittenBytes(profile, ZtICCProfileBasic::kFormatVersion4);
    } catch (const ZtError&) {
    }
  }
  return outcome;
}

}  // namespace zticcfuzz

#endif
