#ifndef ZTGAMUT_ZTLINKKERNELCHOICE_H
#define ZTGAMUT_ZTLINKKERNELCHOICE_H

// The form in which the sampled link's fixed kernels run (three inputs in
// one simplex, or three and black, onto at most eight outputs): plain C++,
// or a vector form for an instruction set. Chosen once, at the first match,
// as the widest form that this processor runs, the way image libraries pick
// their vector code; the environment variable ZT_LINK_KERNEL ("scalar",
// "sse2", "avx2", "avx512") caps the choice, to compare the forms or to run
// the narrower ones on a wide machine. Every form gives the scalar kernels'
// results bit for bit.
class ZtLinkKernelChoice {
 public:
  enum Form { kScalar, kSSE2, kAVX2, kAVX512 };
  static constexpr int kForms = 4;
  static constexpr const char* kVariable = "ZT_LINK_KERNEL";

  // "scalar", "sse2", "avx2", "avx512".
  static const char* Name(Form form);
  // The form of a name; false for any other text.
  static bool Parse(const char* text, Form& form);
  // Whether this processor (and this build) runs the form.
  static bool Runs(Form form);
  // The widest form that runs, at most cap.
  static Form Widest(Form cap = kAVX512);
  // The choice for a value of ZT_LINK_KERNEL: the widest form that runs, at
  // most the one named; uncapped for null or a text that names no form.
  static Form Choose(const char* cap);
  // The form the kernels use.
  static Form Current();
  // Switches every later match of the process to form (for tests and
  // comparisons); false, and nothing changed, when the form does not run
  // here.
  static bool Use(Form form);
};

#endif
