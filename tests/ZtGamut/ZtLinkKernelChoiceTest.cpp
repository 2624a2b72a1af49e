// The choice of the sampled link's kernel form: what the processor runs
// beside the flags the kernel lists in /proc/cpuinfo, the cap that
// ZT_LINK_KERNEL sets, and switching forms.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ZtGamut/ZtLinkKernelChoice.h"
#include "support/ZtTestKit.h"

namespace ztlinkkernelchoice_test {

using Choice = ZtLinkKernelChoice;

// The flags of the first processor in /proc/cpuinfo; empty when there is none.
std::set<std::string> ProcessorFlags() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    std::set<std::string> flags;
    for (std::string flag; words >> flag;) flags.insert(flag);
    return flags;
  }
  return {};
}

TEST(ZtLinkKernelChoiceTest, TheFormsRunWhereTheProcessorHasTheirInstructions) {
  const std::set<std::string> flags = ProcessorFlags();
  if (flags.empty()) GTEST_SKIP() << "not run: no processor flags in /proc/cpuinfo";
  auto has = [&](const char* flag) { return flags.count(flag) == 1; };
  EXPECT_TRUE(Choice::Runs(Choice::kScalar));
  EXPECT_EQ(Choice::Runs(Choice::kSSE2), has("sse2"));
  EXPECT_EQ(Choice::Runs(Choice::kAVX2), has("avx2"));
  EXPECT_EQ(Choice::Runs(Choice::kAVX512), has("avx512f") && has("avx512bw") && has("avx512vl"));
  EXPECT_FALSE(Choice::Runs(static_cast<Choice::Form>(Choice::kForms)));
}

// The variable caps the choice at the form it names; the widest form that
// runs is taken below the cap, and a text that names no form caps nothing.
TEST(ZtLinkKernelChoiceTest, TheVariableCapsTheChoice) {
  struct Case {
    const char* text;
    Choice::Form cap;
  };
  const Case cases[] = {{"scalar", Choice::kScalar}, {"sse2", Choice::kSSE2},   {"avx2", Choice::kAVX2},
                        {"avx512", Choice::kAVX512}, {"AVX2", Choice::kAVX512}, {"avx", Choice::kAVX512},
                        {"", Choice::kAVX512},       {nullptr, Choice::kAVX512}};
  for (const Case& c : cases) {
    int want = c.cap;
    while (!Choice::Runs(static_cast<Choice::Form>(want))) --want;
    EXPECT_EQ(Choice::Choose(c.text), want) << (c.text ? c.text : "(unset)");
  }
}

// A form that does not run is refused and leaves the choice alone.
TEST(ZtLinkKernelChoiceTest, UseSwitchesOnlyToAFormThatRuns) {
  const Choice::Form before = Choice::Current();
  ASSERT_TRUE(Choice::Use(Choice::kScalar));
  EXPECT_EQ(Choice::Current(), Choice::kScalar);
  EXPECT_FALSE(Choice::Use(static_cast<Choice::Form>(Choice::kForms)));
  for (int f = Choice::kSSE2; f <= Choice::kAVX512; ++f) {
    const auto form = static_cast<Choice::Form>(f);
    EXPECT_EQ(Choice::Use(form), Choice::Runs(form)) << Choice::Name(form);
    EXPECT_EQ(Choice::Current(), Choice::Runs(form) ? form : Choice::Widest(form)) << Choice::Name(form);
  }
  Choice::Use(before);
}

}  // namespace ztlinkkernelchoice_test
