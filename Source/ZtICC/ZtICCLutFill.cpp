/*
 * Creates lut16 tags and samples transform chains into their input tables, grid or output tables.
 * The fill functions first pass the chain through ZtColor2NormTrafoList, which takes it by
 * reference, and then hand that same list to the tag.
 */
#include "ZtICC/ZtICCLutFill.h"

#include "ZtColor/ZtColor2NormTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtTrafoList.h"

ZtSmartPtr<ZtICCLutTag> ZtNewLut16Tag(icTagSignature signature, int inChannels, int outChannels,
                                      int inputEntries, int outputEntries, int gridPoints,
                                      unsigned long srcType, unsigned long dstType) {
  ZtSmartPtr<ZtICCLutTag> tag;
  tag.Set(new ZtICCLutTag(ZtICCSig("mft2"), signature), true);
  tag->NewLut16Data(inChannels, outChannels, inputEntries, outputEntries, gridPoints);
  // The tables must have their shape before InitLut can give them their starting content.
  tag->InitLut(srcType, dstType);
  return tag;
}

void ZtFillLutGrid(ZtICCLutTag& tag, std::initializer_list<ZtTrafo*> members, ZtProgress* progress) {
  ZtTrafoList chain;
  // Members are added in the order given. The local chain does not own them, so they must outlive
  // the call and remain the caller's to release.
  for (ZtTrafo* member : members) chain.AddBack(member, false);
  ZtFillLutGrid(tag, chain, progress);
}

void ZtFillLutGrid(ZtICCLutTag& tag, ZtTrafoList& chain, ZtProgress* progress) {
  ZtColor2NormTrafoList(chain);
  tag.FillLutLut(&chain, progress);
}

void ZtFillLutInput(ZtICCLutTag& tag, ZtTrafoList& chain, unsigned long srcType, unsigned long dstType) {
  ZtColor2NormTrafoList(chain);
  tag.FillInLut(&chain, srcType, dstType);
}

void ZtFillLutOutput(ZtICCLutTag& tag, ZtTrafoList& chain, unsigned long srcType, unsigned long dstType) {
  ZtColor2NormTrafoList(chain);
  tag.FillOutLut(&chain, srcType, dstType);
}
