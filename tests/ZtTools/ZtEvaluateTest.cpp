/*
 * Runs small programs through ZtEvaluateString and checks their values, error codes, variables and
 * character reading. The table tests go through Evaluated, which makes a new evaluator for each
 * program, so no variable leaks from one case to the next. Other tests keep one evaluator to show
 * what survives between calls and after errors. The random numbers are the exception: their
 * generator is shared by the evaluators of the process.
 */
#include "ZtTools/ZtEvaluate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtRandom.h"
#include "support/ZtTestKit.h"

namespace ztevaluate_test {

class ZtEvaluateTest : public zttest::QuietTest {};

double Evaluated(const std::string& program) {
  ZtEvaluateString evaluator;
  return evaluator.EvaluateString(program.c_str());
}

struct ValueCase {
  const char* program;
  double result;
};

TEST_F(ZtEvaluateTest, ProgramsGiveTheValueOfTheirLastStatement) {
  // Some results pin down the grammar. Powers group from the left, (2^3)^2 = 64 and not 512, and
  // the unary minus binds tighter than ^, so -2^2 is 4. An assignment may stand as an operand:
  // 1+x=2 sets x to 2 and gives 3. A second decimal point is passed over, so 1.2.3 reads as 1.23.
  // Semicolons and line feeds separate arguments as commas do, and int cuts toward zero.
  const ValueCase cases[] = {
      {"", 0},
      {"# only a comment\n;\n,", 0},
      {"x = 1;", 1},
      {"x=3, x*2", 6},
      {"# set x\nx=2", 2},
      {"2^3^2", 64},
      {"-2^2", 4},
      {"2*3^2", 18},
      {"1+2<4", 1},
      {"3<4+1", 2},
      {"2==2", 1},
      {"2==3", 0},
      {"5>3", 1},
      {"10-4-3", 3},
      {"8/4/2", 1},
      {"--3", 3},
      {"2*(3+4)", 14},
      {"a=b=3; a+b", 6},
      {"1+x=2", 3},
      {"0x1F", 31},
      {"0b101", 5},
      {".5", 0.5},
      {"1.2.3", 1.23},
      {"min(3,1,2)", 1},
      {"max(3)", 3},
      {"max(1;5\n2)", 5},
      {"norm(3,4)", 5},
      {"pow(2,10)", 1024},
      {"atan2(1,1)", std::atan(1.0)},
      {"int(-1.7)", -1},
      {"int(3000000000)", -2147483648.0},
      {"frac(2.25)", 0.25},
      {"frac(-1.5)", -0.5},
      {"abs(-2)+fabs(-3)", 5},
      {"sqrt(16)+exp(0)+log(1)+log10(100)", 7},
      {"sin(0)+cos(0)+tan(0)", 1},
      {"x1 = 4 # comment to the line end\nx1*2", 8},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_DOUBLE_EQ(Evaluated(c.program), c.result);
  }
  // Unlike a division by zero, which raises DivZero, log(0) and sqrt(-1) pass on the
  // floating-point result.
  EXPECT_EQ(Evaluated("log(0)"), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(Evaluated("sqrt(-1)")));
}

struct ErrorCase {
  const char* program;
  unsigned long code;
};

TEST_F(ZtEvaluateTest, MalformedProgramsGiveTheirErrors) {
  // A name is a function only when the parenthesis follows directly: "sin (1)" reads sin as an
  // undefined variable (FormulaErr), while "foo(1)" is an unknown function (UndefProc). Exponents
  // such as 1e5, underscores in names and a leading plus are format errors.
  const ErrorCase cases[] = {
      {"10/0", ZtErr::DivZero},       {"1/(2-2)", ZtErr::DivZero},    {"a", ZtErr::FormulaErr},
      {"sin (1)", ZtErr::FormulaErr}, {"1a", ZtErr::FormatErr},       {"1e5", ZtErr::FormatErr},
      {"foo(1)", ZtErr::UndefProc},   {"(1+2", ZtErr::FormatErr},     {"1 2", ZtErr::FormatErr},
      {"1)", ZtErr::FormatErr},       {"sin(1,2)", ZtErr::FormatErr}, {"pow(2)", ZtErr::FormatErr},
      {"atan2(1)", ZtErr::FormatErr}, {"1 $ 2", ZtErr::FormatErr},    {"x_1=2", ZtErr::FormatErr},
      {"*2", ZtErr::FormatErr},       {"+2", ZtErr::FormatErr},       {"min()", ZtErr::FormatErr},
      {"min(1 2)", ZtErr::FormatErr}, {"sin 1", ZtErr::FormulaErr},   {"0x1G", ZtErr::FormatErr},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(zttest::ErrorCode([&] { Evaluated(c.program); }), c.code);
  }
}

TEST_F(ZtEvaluateTest, UndefinedVariablesAreNamed) {
  EXPECT_STREQ(zttest::ErrorOf([] { Evaluated("a"); }).GetErrName(), "Undefined: a");
  EXPECT_STREQ(zttest::ErrorOf([] { Evaluated("sin (1)"); }).GetErrName(), "Undefined: sin");
}

TEST_F(ZtEvaluateTest, TwentyArgumentsAtMost) {
  std::string twenty = "min(";
  // Counts down to give min(20,19,...,1). The smallest value comes last, so the answer 1 shows
  // that the twentieth argument was really read.
  for (int i = 20; i >= 1; --i) twenty += std::to_string(i) + (i > 1 ? "," : ")");
  EXPECT_EQ(Evaluated(twenty), 1);
  // substr(4) cuts off "min(", so 21 becomes an extra first argument.
  const std::string twentyOne = "min(21," + twenty.substr(4);
  EXPECT_ZT_ERROR(Evaluated(twentyOne), ZtErr::FormatErr);
}

TEST_F(ZtEvaluateTest, NestingIsLimited) {
  const std::string deep = std::string(200, '(') + "1" + std::string(200, ')');
  EXPECT_EQ(Evaluated(deep), 1);
  // An unclosed parenthesis is a format error anyway, so the minus signs and the balanced 300
  // levels are what prove the depth limit, which lies above 200 and below 300.
  for (const std::string& tooDeep : {std::string(100000, '(') + "1", std::string(100000, '-') + "1",
                                     std::string(300, '(') + "1" + std::string(300, ')')}) {
    EXPECT_ZT_ERROR(Evaluated(tooDeep), ZtErr::FormatErr);
  }
}

TEST_F(ZtEvaluateTest, VariablesPersistAndSurviveErrors) {
  ZtEvaluateString evaluator;
  // Statements take effect one by one: a and b are stored before a/0 raises the error, and d=4 is
  // not reached.
  EXPECT_ZT_ERROR(evaluator.EvaluateString("a=1; b=2; c=a/0; d=4"), ZtErr::DivZero);
  EXPECT_EQ(evaluator.GetValue("a"), 1);
  EXPECT_EQ(evaluator.GetValue("b"), 2);
  EXPECT_ZT_ERROR(evaluator.GetValue("d"), ZtErr::FormulaErr);
}

TEST_F(ZtEvaluateTest, ValuesAreSetReadAndCleared) {
  ZtEvaluateString evaluator;
  for (int i = 0; i < 20; ++i) evaluator.SetValue(("v" + std::to_string(i)).c_str(), i);
  // Setting an existing name replaces its value, so the sum below is 33 + 19 = 52.
  evaluator.SetValue("v3", 33);
  EXPECT_EQ(evaluator.EvaluateString("v3+v19"), 52);
  evaluator.ClearValues();
  EXPECT_ZT_ERROR(evaluator.GetValue("v3"), ZtErr::FormulaErr);
}

TEST_F(ZtEvaluateTest, PushBackHoldsOneCharacter) {
  ZtEvaluateString evaluator;
  evaluator.SetString("ab");
  // A zero character leaves the push-back slot empty, so the next read still gives 'a'.
  evaluator.UnGetChar(0);  // nothing pushed back
  EXPECT_EQ(evaluator.GetChar(), 'a');
  evaluator.UnGetChar('z');
  // The slot is taken by 'z'; the refused 'y' does not displace it, as the next read shows.
  EXPECT_ZT_ERROR(evaluator.UnGetChar('y'), ZtErr::BufferError);
  EXPECT_EQ(evaluator.GetChar(), 'z');
  EXPECT_EQ(evaluator.GetChar(), 'b');
  EXPECT_EQ(evaluator.GetChar(), '\0');
}

TEST_F(ZtEvaluateTest, RandomNumbersFollowOneSeededSequence) {
  // The process-wide generator may have been used already: compare steps
  // against a copy seeded the same way, advanced past as many draws.
  ZtRandom reference(123456789);
  ZtEvaluateString first;
  ZtEvaluateString second;
  const double a = first.EvaluateString("rnd(1)");
  // Bounds the search below, so that a value missing from the sequence fails the test instead of
  // looping forever.
  int skipped = 0;
  while (reference.Uniform(0, 1) != a) ASSERT_LT(++skipped, 100000);
  // The second evaluator goes on where the first stopped, and rnd(10) uses a single draw, spread
  // over 0 to 10.
  EXPECT_DOUBLE_EQ(second.EvaluateString("rnd(10)"), reference.Uniform(0, 10));
  EXPECT_DOUBLE_EQ(first.EvaluateString("rnd(1)"), reference.Uniform(0, 1));
}

struct FindCase {
  const char* text;
  const char* name;
  bool found;
};

TEST_F(ZtEvaluateTest, FindValueLooksForWholeWordsOutsideComments) {
  // A match must be a whole word: x1 is not found in x10. A hit inside a longer word does not end
  // the search, so "ax1=1;x1=2" still finds x1. A comment hides names only up to its line feed,
  // and an empty name is not found.
  const FindCase cases[] = {
      {"x1=0;x2=0;", "x1", true},  {"x10=1", "x1", false},       {"# x1 here\ny=1", "x1", false},
      {"y=1 # x1\n", "x1", false}, {"# note\nx1=1", "x1", true}, {"ax1=1;x1=2", "x1", true},
      {"x1=0", "", false},         {"(x1)", "x1", true},         {"x1=0;x2=0;", "x0", false},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.name);
    ZtEvaluateString evaluator;
    evaluator.SetString(c.text);
    EXPECT_EQ(evaluator.FindValue(c.name), c.found);
  }
}

}  // namespace ztevaluate_test
