/*
 * Gets and returns raw blocks through the global operator new and delete, so a failed allocation
 * throws std::bad_alloc and a cloned block goes back through ZtFree.
 */
#include "ZtCore/ZtMemory.h"

#include <cstring>
#include <new>

void* ZtAlloc(unsigned long n) { return ::operator new(n); }

void ZtFree(void* block) { ::operator delete(block); }

void ZtSet(void* block, int value, unsigned long n) {
  if (block) std::memset(block, value, n);
}

void ZtCopy(void* destination, const void* source, unsigned long n) {
  if (destination && source) std::memmove(destination, source, n);
}

void* ZtClone(const void* source, unsigned long n) {
  void* block = ZtAlloc(n);
  ZtCopy(block, source, n);
  return block;
}
