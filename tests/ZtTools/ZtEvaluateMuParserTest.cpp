// The evaluator against muparser on generated expressions of the grammar
// both share: numbers, + - * /, parentheses, sin cos sqrt exp.

#include <gtest/gtest.h>
#include <muParser.h>

#include <cmath>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtRandom.h"
#include "ZtTools/ZtEvaluate.h"
#include "support/ZtTestKit.h"

namespace ztevaluatemuparser_test {

// Builds random expression text by recursion; the seed starts the sequence of draws, and depth
// bounds the nesting.
class Generator {
 public:
  explicit Generator(int seed) : mRandom(seed) {}

  std::string Expression(int depth) {
    // Besides the depth limit, one draw in four ends the branch early, which varies the length of
    // the expressions.
    if (depth <= 0 || mRandom.Equilikely(0, 3) == 0) return Number();
    switch (mRandom.Equilikely(0, 5)) {
      case 0:
        return "(" + Expression(depth - 1) + ")";
      case 1: {
        static const char* const kFunctions[] = {"sin", "cos", "sqrt", "exp"};
        return std::string(kFunctions[mRandom.Equilikely(0, 3)]) + "(" + Expression(depth - 1) + ")";
      }
      // Draws 2 to 5 land here, so four in six are operators. The operands get no parentheses of
      // their own, which puts precedence and associativity to the test as well.
      default: {
        static const char kOperators[] = "+-*/";
        return Expression(depth - 1) + kOperators[mRandom.Equilikely(0, 3)] + Expression(depth - 1);
      }
    }
  }

 private:
  std::string Number() {
    std::string digits = std::to_string(mRandom.Equilikely(0, 999));
    // The fraction is appended as a plain integer: a draw of 5 gives ".5", not ".05".
    if (mRandom.Equilikely(0, 1)) digits += "." + std::to_string(mRandom.Equilikely(0, 99));
    return digits;
  }
  ZtRandom mRandom;
};

TEST(ZtEvaluateMuParserTest, AgreesOnGeneratedExpressions) {
  zttest::ScopedDebugLevel quiet(-1);
  Generator generator(20240501);
  mu::Parser reference;
  int compared = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string expression = generator.Expression(6);
    SCOPED_TRACE(expression);
    ZtEvaluateString evaluator;
    double ours = 0;
    const unsigned long error =
        zttest::ErrorCode([&] { ours = evaluator.EvaluateString(expression.c_str()); });
    reference.SetExpr(expression);
    const double theirs = reference.Eval();
    if (error == ZtErr::DivZero) {
      continue;  // muparser answers infinity or NaN; ours refuses
    }
    ASSERT_EQ(error, 0u);
    // NaN is unequal even to itself, so only its presence on both sides is compared.
    if (std::isnan(theirs) || std::isnan(ours)) {
      EXPECT_EQ(std::isnan(theirs), std::isnan(ours));
      continue;
    }
    // Infinity minus infinity is NaN, which would fail the tolerance check below.
    if (std::isinf(theirs)) {
      EXPECT_EQ(ours, theirs);
      continue;
    }
    // The tolerance is absolute up to 1 and relative above: 1e-9 for 0.5, 1e-3 for a million.
    EXPECT_NEAR(ours, theirs, 1e-9 * std::max(1.0, std::fabs(theirs)));
    ++compared;
  }
  // Guards against a run in which nearly all expressions were skipped.
  EXPECT_GT(compared, 2000);
}

}  // namespace ztevaluatemuparser_test
