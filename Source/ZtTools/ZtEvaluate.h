#ifndef ZTTOOLS_ZTEVALUATE_H
#define ZTTOOLS_ZTEVALUATE_H

#include <cstdint>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"

// Evaluates small formula programs: statements separated by line ends, ","
// or ";", each an expression over named double variables with assignments
// (a=b=3), comparisons (==, <, >; they share the level of + and -), "^"
// (left-associative, tighter than * and /), unary minus (tighter than ^),
// "#" comments and the functions exp sin cos tan log log10 sqrt abs fabs int
// frac rnd (one argument) and pow atan2 min max norm (an argument list).
// Numbers are digits and "." with the 0x and 0b prefixes; no exponents.
// Variables persist between runs.
//
// Errors: "ZtFormatErr" for a bad character, number or token, a missing ")",
// more than 20 arguments or nesting deeper than 256 levels; 21 "Undefined:
// <name>" for a variable that was never set; "ZtDivZero" for "/" by exactly
// 0; "ZtUndefProc" for an unknown function. Assignments made before an
// error stay.
class ZtEvaluate {
 public:
  struct sNameValue {
    ZtString name;
    double value = 0;
  };

  // Tokens other than the single characters ( ) * + - / < > ^ =.
  enum : int32_t { kName = 0, kNumber = 1, kEnd = 2, kFunction = 3, kSeparator = 4, kEqual = 5 };
  static constexpr int kMaxArguments = 20;
  static constexpr int kMaxDepth = 256;

  ZtEvaluate() = default;
  virtual ~ZtEvaluate();

  // Runs the program from the source's position to its end; the value of the
  // last statement that had an expression (0 when none had).
  virtual double Evaluate();
  virtual void ClearValues();
  virtual void SetValue(const ZtString& name, double value);
  virtual double GetValue(const ZtString& name) const;
  // The pushed-back character if there is one, else NextChar().
  virtual char GetChar();
  // "ZtBufferError" when one is pushed back already; 0 pushes nothing.
  virtual void UnGetChar(char c);
  // The next character of the source, 0 at its end.
  virtual char NextChar() = 0;
  // Whether the program uses the name (as a whole word, outside comments).
  virtual bool FindValue(const ZtString& name) const = 0;

 protected:
  int32_t GetToken();
  double expr();
  double term();
  double pot();
  double prim();
  double func();
  void value();

 private:
  int FindIndex(const ZtString& name) const;
  static double OneArgumentFunction(const ZtString& name, double x);

  int32_t mToken = kSeparator;
  ZtArray<sNameValue> mValues;
  int32_t mValueCount = 0;
  ZtString mTokenText;
  double mTokenValue = 0;
  char mPushed = 0;
  int mDepth = 0;
};

// A program held in a string.
class ZtEvaluateString : public ZtEvaluate {
 public:
  // The text, read from its start.
  void SetString(const ZtString& text);
  // SetString, then Evaluate.
  double EvaluateString(const ZtString& text);
  char NextChar() override;
  bool FindValue(const ZtString& name) const override;

 private:
  ZtString mText;
  int64_t mPosition = 0;
};

// A program read from standard input (a byte 0xFF ends it as the end does).
class ZtEvaluateStdIO : public ZtEvaluate {
 public:
  char NextChar() override;
};

#endif
