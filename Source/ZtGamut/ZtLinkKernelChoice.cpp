/*
 * Picks the instruction-set form of the link's kernels and keeps it in one process-wide atomic.
 * The first call of Current turns the environment variable into a cap, from which Widest steps
 * down to a form that both the build and the processor have. Use stores a form directly, before or
 * after that first choice.
 */
#include "ZtGamut/ZtLinkKernelChoice.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "ZtGamut/ZtLinkSimd.h"

namespace {

// Indexed by Form, so the order must follow the enum.
constexpr const char* kNames[ZtLinkKernelChoice::kForms] = {"scalar", "sse2", "avx2", "avx512"};

// -1 until the first match chooses.
std::atomic<int> gForm{-1};

bool ProcessorHas(ZtLinkKernelChoice::Form form) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  switch (form) {
    case ZtLinkKernelChoice::kSSE2:
      return __builtin_cpu_supports("sse2");
    case ZtLinkKernelChoice::kAVX2:
      return __builtin_cpu_supports("avx2");
    case ZtLinkKernelChoice::kAVX512:
      // One missing subset rules the form out, even when avx512f is present.
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vl");
    default:
      return true;
  }
#else
  return form == ZtLinkKernelChoice::kScalar;
#endif
}

bool BuildHas(ZtLinkKernelChoice::Form form) {
  switch (form) {
    case ZtLinkKernelChoice::kSSE2:
      return ZtLinkSimdSSE2() != nullptr;
    case ZtLinkKernelChoice::kAVX2:
      return ZtLinkSimdAVX2() != nullptr;
    case ZtLinkKernelChoice::kAVX512:
      return ZtLinkSimdAVX512() != nullptr;
    default:
      return true;
  }
}

}  // namespace

const char* ZtLinkKernelChoice::Name(Form form) {
  return form >= 0 && form < kForms ? kNames[form] : "";
}

bool ZtLinkKernelChoice::Parse(const char* text, Form& form) {
  if (!text) return false;
  for (int f = 0; f < kForms; ++f) {
    if (std::strcmp(text, kNames[f]) == 0) {
      form = static_cast<Form>(f);
      return true;
    }
  }
  return false;
}

bool ZtLinkKernelChoice::Runs(Form form) {
  if (form < 0 || form >= kForms) return false;
  return BuildHas(form) && ProcessorHas(form);
}

ZtLinkKernelChoice::Form ZtLinkKernelChoice::Widest(Form cap) {
  // With cap kAVX2 where only kSSE2 runs, f = 2 fails and f = 1 is returned; scalar needs no test.
  for (int f = cap; f > kScalar; --f)
    if (Runs(static_cast<Form>(f))) return static_cast<Form>(f);
  return kScalar;
}

ZtLinkKernelChoice::Form ZtLinkKernelChoice::Choose(const char* cap) {
  Form form = kAVX512;
  // An unknown name leaves form at kAVX512, so the choice stays uncapped.
  if (cap) Parse(cap, form);
  return Widest(form);
}

ZtLinkKernelChoice::Form ZtLinkKernelChoice::Current() {
  int form = gForm.load(std::memory_order_relaxed);
  if (form < 0) {
    // Two threads that both choose first choose alike.
    int unset = -1;
    const int chosen = Choose(std::getenv(kVariable));
    // A failed exchange loads the stored value into unset, so a form that Use set meanwhile wins
    // over this choice.
    form = gForm.compare_exchange_strong(unset, chosen, std::memory_order_relaxed) ? chosen : unset;
  }
  return static_cast<Form>(form);
}

bool ZtLinkKernelChoice::Use(Form form) {
  if (!Runs(form)) return false;
  gForm.store(form, std::memory_order_relaxed);
  return true;
}
