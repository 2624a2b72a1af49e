/*
 * Exercises an ordered list of ink names that doubles as a colour space, with its dimension and
 * type following from the list. Inks fills a space through AddInk and Names reads it back through
 * GetInkName, so the tests can compare whole lists. They cover the recognition of CMYK,
 * construction, editing by index and by name, and the errors for indexes outside the list.
 */
#include "ZtCharts/InkColorSpace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "support/ZtTestKit.h"

namespace inkcolorspace_test {

InkColorSpace Inks(const std::vector<std::string>& names) {
  InkColorSpace inks;
  for (const std::string& name : names) inks.AddInk(ZtString(name.c_str()));
  return inks;
}

std::vector<std::string> Names(const InkColorSpace& inks) {
  std::vector<std::string> names;
  for (int i = 0; i < inks.GetDim(); ++i) names.emplace_back(inks.GetInkName(i).c_str());
  return names;
}

TEST(InkColorSpaceTest, IsCMYKTakesTheFourProcessNamesInAnyOrderWithExactCase) {
  const struct {
    std::vector<std::string> names;
    bool cmyk;
  } cases[] = {
      {{"Cyan", "Magenta", "Yellow", "Black"}, true},
      {{"Black", "Cyan", "Yellow", "Magenta"}, true},
      {{"Cyan", "Magenta", "Yellow", "black"}, false},
      {{"Cyan", "Cyan", "Cyan", "Cyan"}, true},  // the four need not differ
      {{"Cyan", "Magenta", "Yellow", "Black", "Orange"}, false},
      {{"Cyan", "Magenta", "Yellow"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Inks(c.names).IsCMYK(), c.cmyk) << ::testing::PrintToString(c.names);
  }
  EXPECT_TRUE(InkColorSpace::InkIsCMYK("Yellow"));
  EXPECT_FALSE(InkColorSpace::InkIsCMYK("Gelb"));
  EXPECT_FALSE(InkColorSpace::InkIsCMYK("CYAN"));
}

TEST(InkColorSpaceTest, ConstructorsAndTypeFollowTheInkCount) {
  EXPECT_EQ(InkColorSpace().GetDim(), 0);
  EXPECT_EQ(Names(InkColorSpace("Gold")), (std::vector<std::string>{"Gold"}));
  EXPECT_EQ(Names(InkColorSpace("A", "B")), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Names(InkColorSpace("A", "B", "C")), (std::vector<std::string>{"A", "B", "C"}));
  const InkColorSpace four("Cyan", "Magenta", "Yellow", "Black");
  EXPECT_TRUE(four.Equal(InkColorSpace::CMYK()));
  EXPECT_EQ(four.GetType(), ZtSpace::CMYK);
  EXPECT_EQ(Inks({"A", "B", "C", "D", "E", "F"}).GetType(), ZtSpace::MultiColor(6));
  EXPECT_TRUE(InkColorSpace(four.GetInkNames()).Equal(four));

  InkColorSpace grown("Gold");
  // Growing keeps Gold and pads with empty names; MakeCMYK then replaces all three entries and
  // adds a fourth.
  grown.SetDim(3);
  EXPECT_EQ(Names(grown), (std::vector<std::string>{"Gold", "", ""}));
  grown.MakeCMYK();
  EXPECT_TRUE(grown.IsCMYK());
  EXPECT_EQ(Names(grown), (std::vector<std::string>{"Cyan", "Magenta", "Yellow", "Black"}));
}

TEST(InkColorSpaceTest, EditingFindingAndMerging) {
  InkColorSpace inks = Inks({"Cyan", "Magenta"});
  EXPECT_EQ(inks.FindInk("Magenta"), 1);
  EXPECT_EQ(inks.FindInk("Orange"), -1);
  EXPECT_FALSE(inks.HasInk("magenta"));

  // FindInk gives -1 here and RemoveInk must ignore it, whereas GetInkName raises IndexError for
  // the same index.
  inks.RemoveInk(inks.FindInk("Orange"));
  EXPECT_EQ(Names(inks), (std::vector<std::string>{"Cyan", "Magenta"}));

  // Merge skips Cyan, which is already listed, and appends Orange at the end.
  inks.Merge(Inks({"Cyan", "Orange"}));
  EXPECT_EQ(Names(inks), (std::vector<std::string>{"Cyan", "Magenta", "Orange"}));

  // The list becomes Cyan, Green, Magenta, Orange; then index 0 turns into Blue and index 2, by
  // now Magenta, goes.
  inks.InsertInk(1, "Green");
  inks.SetInkName(0, "Blue");
  inks.RemoveInk(2);
  EXPECT_EQ(Names(inks), (std::vector<std::string>{"Blue", "Green", "Orange"}));
  // Order counts for Equal, unlike for IsCMYK.
  EXPECT_FALSE(inks.Equal(Inks({"Blue", "Orange", "Green"})));
  EXPECT_TRUE(inks.Equal(Inks({"Blue", "Green", "Orange"})));

  // The copy of the names is the caller's own.
  ZtArray<ZtString> names = inks.GetInkNames();
  names[0] = "Red";
  EXPECT_STREQ(inks.GetInkName(0).c_str(), "Blue");
}

TEST(InkColorSpaceTest, IndexesOutsideTheList) {
  InkColorSpace inks("Cyan", "Magenta");
  EXPECT_ZT_ERROR(inks.GetInkName(2), ZtErr::IndexError);
  EXPECT_ZT_ERROR(inks.GetInkName(-1), ZtErr::IndexError);
  // A write past the end must fail without growing the list, hence the check of the dimension
  // afterwards.
  EXPECT_ZT_ERROR(inks.SetInkName(5, "Gold"), ZtErr::IndexError);
  EXPECT_EQ(inks.GetDim(), 2);
}

}  // namespace inkcolorspace_test
