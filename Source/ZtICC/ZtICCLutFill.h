#ifndef ZTICC_ZTICCLUTFILL_H
#define ZTICC_ZTICCLUTFILL_H

#include <initializer_list>

#include "ZtCore/ZtTemplates.h"
#include "ZtICC/ZtICCLutTag.h"

class ZtProgress;
class ZtTrafo;
class ZtTrafoList;

// The steps every profile that samples transforms into a lut16 shares.

// A new lut16 tag of that shape with the identity content of its types.
ZtSmartPtr<ZtICCLutTag> ZtNewLut16Tag(icTagSignature signature, int inChannels, int outChannels,
                                      int inputEntries, int outputEntries, int gridPoints,
                                      unsigned long srcType, unsigned long dstType);

// The transforms in a chain between normalised values (members held, not
// taken over), sampled into the grid, or into the input or output tables.
void ZtFillLutGrid(ZtICCLutTag& tag, std::initializer_list<ZtTrafo*> members, ZtProgress* progress);
void ZtFillLutGrid(ZtICCLutTag& tag, ZtTrafoList& chain, ZtProgress* progress);
void ZtFillLutInput(ZtICCLutTag& tag, ZtTrafoList& chain, unsigned long srcType, unsigned long dstType);
void ZtFillLutOutput(ZtICCLutTag& tag, ZtTrafoList& chain, unsigned long srcType, unsigned long dstType);

#endif
