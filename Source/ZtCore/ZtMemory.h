#ifndef ZTCORE_ZTMEMORY_H
#define ZTCORE_ZTMEMORY_H

// Thin wrappers around raw memory blocks from the global allocator.
void* ZtAlloc(unsigned long n);
void ZtFree(void* block);
// Fills n bytes with value; nothing when block is null.
void ZtSet(void* block, int value, unsigned long n);
// Copies n bytes, the areas may overlap; nothing when either pointer is null.
void ZtCopy(void* destination, const void* source, unsigned long n);
// A new block of n bytes holding a copy of source (undefined when null).
void* ZtClone(const void* source, unsigned long n);

#endif
