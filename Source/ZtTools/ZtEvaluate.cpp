/*
 * Computes formula programs by recursive descent straight from the characters, without building a
 * syntax tree. Evaluate fetches a token, and expr, term, pot and prim each start on the current
 * token and leave the first one they do not use in mToken for their caller. GetToken reads through
 * GetChar with one character of push-back and leaves a token's name or number in shared members,
 * which later tokens overwrite. The variable table is separate from this parser state, so a new
 * run resets the one and keeps the other. Derived classes supply the characters and the search for
 * a name.
 */
#include "ZtTools/ZtEvaluate.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtRandom.h"
#include "ZtTools/ZtNumberString.h"

namespace {

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

// The generator behind "rnd": one for the process, seeded once.
double NextRandom(double x) {
  // Evaluators on different threads share the generator, so each draw runs under this lock.
  static std::mutex lock;
  static ZtRandom generator(123456789);
  std::lock_guard<std::mutex> guard(lock);
  return generator.Uniform(0, x);
}

// Cuts toward zero, so -2.7 gives -2. The range test is negated so that NaN fails it too and, like
// a value out of range, gives -2147483648 instead of reaching a cast with undefined behaviour.
double TruncateToInt32(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return -2147483648.0;
  return static_cast<double>(static_cast<int32_t>(x));
}

// Counts the nesting of the parser, which recurses once per "(", unary minus
// and function call: a program may not nest without limit.
class DepthGuard {
 public:
  DepthGuard(int& depth, int limit) : mDepth(depth) {
    if (++mDepth > limit) {
      // The destructor does not run for an object whose constructor throws, so the count is taken
      // back here.
      --mDepth;
      ZT_THROW(ZtErr::FormatErr);
    }
  }
  ~DepthGuard() { --mDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& mDepth;
};

}  // namespace

ZtEvaluate::~ZtEvaluate() = default;

double ZtEvaluate::Evaluate() {
  // A run that ended in an error can leave a pushed-back character, which must not become the
  // start of this program.
  mPushed = 0;
  mDepth = 0;
  mToken = kSeparator;
  double last = 0;
  for (;;) {
    GetToken();
    // An empty statement leaves the last value alone: "2;;" still yields 2.
    if (mToken != kEnd && mToken != kSeparator) last = expr();
    if (mToken == kEnd) return last;
    if (mToken != kSeparator) ZT_THROW(ZtErr::FormatErr);
  }
}

void ZtEvaluate::ClearValues() {
  mValues.Clear();
  mValueCount = 0;
}

int ZtEvaluate::FindIndex(const ZtString& name) const {
  for (int i = 0; i < mValueCount; ++i) {
    if (mValues[i].name == name) return i;
  }
  return -1;
}

void ZtEvaluate::SetValue(const ZtString& name, double value) {
  int i = FindIndex(name);
  if (i < 0) {
    // The array grows from 0 to 1, 3, 7 and so on, so it can be longer than the table; only the
    // first mValueCount entries are in use.
    if (mValueCount >= mValues.GetCount()) mValues.ReSize(2 * mValues.GetCount() + 1);
    i = mValueCount++;
    mValues[i].name = name;
  }
  mValues[i].value = value;
}

double ZtEvaluate::GetValue(const ZtString& name) const {
  const int i = FindIndex(name);
  if (i < 0) ZT_THROW_MSG(ZtErr::FormulaErr, (ZtString("Undefined: ") + name).c_str());
  return mValues[i].value;
}

char ZtEvaluate::GetChar() {
  if (mPushed) {
    const char c = mPushed;
    mPushed = 0;
    return c;
  }
  return NextChar();
}

// Zero doubles as the mark for "nothing pushed". After the 0 of the end is pushed back, GetChar
// therefore asks NextChar again, and a string answers 0 once more.
void ZtEvaluate::UnGetChar(char c) {
  if (mPushed) ZT_THROW(ZtErr::BufferError);
  mPushed = c;
}

int32_t ZtEvaluate::GetToken() {
  for (;;) {
    char c = GetChar();
    switch (c) {
      case '\0':
        return mToken = kEnd;
      case ' ':
      case '\t':
        continue;
      case '#':
        do {
          c = GetChar();
        } while (c != '\0' && !IsLineEnd(c));
        // The comment has swallowed its line end, so it must stand for the separator itself;
        // otherwise the statement would run on into the next line.
        return mToken = c == '\0' ? kEnd : kSeparator;
      case '\n':
      case '\r':
      case ',':
      case ';':
        return mToken = kSeparator;
      case '(':
      case ')':
      case '*':
      case '+':
      case '-':
      case '/':
      case '<':
      case '>':
      case '^':
        return mToken = c;
      case '=': {
        const char next = GetChar();
        if (next == '=') return mToken = kEqual;
        UnGetChar(next);
        return mToken = '=';
      }
      default:
        break;
    }
    if (IsDigit(c) || c == '.') {
      UnGetChar(c);
      value();
      return mToken = kNumber;
    }
    if (!IsLetter(c)) ZT_THROW(ZtErr::FormatErr);
    std::vector<char> name{c};
    while (IsLetter(c = GetChar()) || IsDigit(c)) name.push_back(c);
    UnGetChar(c);
    mTokenText = ZtString(name.data(), static_cast<long>(name.size()), false);
    // Only a "(" directly behind the name makes a function: in "sin (1)" the blank makes sin a
    // variable. The bracket was pushed back and is the next token.
    return mToken = c == '(' ? kFunction : kName;
  }
}

// Takes letters along with digits so that a prefix such as 0x reaches the converter in one piece.
// "2a" is therefore a single run, not a number followed by a name.
void ZtEvaluate::value() {
  std::vector<char> run;
  char c;
  while (IsDigit(c = GetChar()) || IsLetter(c) || c == '.') run.push_back(c);
  UnGetChar(c);
  mTokenValue = ZtNumberString::String2Double(ZtString(run.data(), static_cast<long>(run.size()), false), 0);
}

// Works from left to right on one level for sums and comparisons: 1<2+3 is (1<2)+3 and gives 4,
// while 1<(2+3) gives 1.
double ZtEvaluate::expr() {
  double left = term();
  for (;;) {
    const int32_t op = mToken;
    if (op != '+' && op != '-' && op != kEqual && op != '<' && op != '>') return left;
    GetToken();
    const double right = term();
    switch (op) {
      case '+':
        left += right;
        break;
      case '-':
        left -= right;
        break;
      case kEqual:
        left = left == right ? 1 : 0;
        break;
      case '<':
        left = left < right ? 1 : 0;
        break;
      default:
        left = left > right ? 1 : 0;
        break;
    }
  }
}

double ZtEvaluate::term() {
  double left = pot();
  while (mToken == '*' || mToken == '/') {
    const int32_t op = mToken;
    GetToken();
    const double right = pot();
    if (op == '*') {
      left *= right;
    } else {
      if (right == 0) ZT_THROW(ZtErr::DivZero);
      left /= right;
    }
  }
  return left;
}

// Folds powers from the left, so 2^3^2 is 8^2 = 64. The minus belongs to prim, which makes -2^2
// the square of -2, that is 4.
double ZtEvaluate::pot() {
  double left = prim();
  while (mToken == '^') {
    GetToken();
    left = std::pow(left, prim());
  }
  return left;
}

double ZtEvaluate::prim() {
  const DepthGuard guard(mDepth, kMaxDepth);
  switch (mToken) {
    case kNumber: {
      // Copied before GetToken, because a number that follows would overwrite mTokenValue.
      const double v = mTokenValue;
      GetToken();
      return v;
    }
    case kName: {
      const ZtString name = mTokenText;
      GetToken();
      if (mToken != '=') return GetValue(name);
      GetToken();
      // The right side is a whole expression: a=b=3 sets both variables, and 2*a=3+1 sets a to 4
      // and yields 8.
      const double v = expr();
      SetValue(name, v);
      return v;
    }
    case kFunction:
      return func();
    case '(': {
      GetToken();
      const double v = expr();
      if (mToken != ')') ZT_THROW(ZtErr::FormatErr);
      GetToken();
      return v;
    }
    case '-':
      GetToken();
      return -prim();
    default:
      ZT_THROW(ZtErr::FormatErr);
  }
}

// Expects a name from the list in func. The last line takes whatever matched no test, so a name
// added to that list without a test here would draw a random number.
double ZtEvaluate::OneArgumentFunction(const ZtString& f, double x) {
  if (f == "exp") return std::exp(x);
  if (f == "sin") return std::sin(x);
  if (f == "cos") return std::cos(x);
  if (f == "tan") return std::tan(x);
  if (f == "log") return std::log(x);
  if (f == "log10") return std::log10(x);
  if (f == "sqrt") return std::sqrt(x);
  if (f == "abs" || f == "fabs") return std::fabs(x);
  if (f == "int") return TruncateToInt32(x);
  if (f == "frac") return x - std::trunc(x);
  return NextRandom(x);  // "rnd"
}

double ZtEvaluate::func() {
  static const char* const kOneArgument[] = {"exp",  "sin", "cos",  "tan", "log",  "log10",
                                             "sqrt", "abs", "fabs", "int", "frac", "rnd"};
  const ZtString name = mTokenText;
  GetToken();
  for (const char* one : kOneArgument) {
    if (name == one) {
      // prim consumes the brackets as an ordinary parenthesised expression, so a second argument
      // fails there for want of a ")".
      return OneArgumentFunction(name, prim());  // the parenthesised argument
    }
  }
  if (mToken != '(') ZT_THROW(ZtErr::FormatErr);
  std::vector<double> args;
  for (;;) {
    // Steps over the "(" the first time and over a separator after that; a line end or ";" parts
    // arguments just as "," does.
    GetToken();
    if (static_cast<int>(args.size()) == kMaxArguments) ZT_THROW(ZtErr::FormatErr);
    args.push_back(expr());
    if (mToken == ')') break;
    if (mToken != kSeparator) ZT_THROW(ZtErr::FormatErr);
  }
  GetToken();
  const size_t n = args.size();
  if (name == "pow" || name == "atan2") {
    // Both take two arguments; one alone is a malformed call.
    if (n < 2) ZT_THROW(ZtErr::FormatErr);
    return name == "pow" ? std::pow(args[0], args[1]) : std::atan2(args[0], args[1]);
  }
  if (name == "min" || name == "max") {
    // At least one argument exists here, since an empty list such as min() has already failed in
    // prim.
    double best = args[0];
    for (size_t k = 1; k < n; ++k) {
      if (name == "min" ? args[k] < best : args[k] > best) best = args[k];
    }
    return best;
  }
  if (name == "norm") {
    double sum = 0;
    for (double a : args) sum += a * a;
    return std::sqrt(sum);
  }
  // An unknown name is reported only after its arguments have been evaluated, so assignments
  // inside them have taken effect.
  ZT_THROW(ZtErr::UndefProc);
}

// --- ZtEvaluateString ----------------------------------------------------------------------

void ZtEvaluateString::SetString(const ZtString& text) {
  mText = text;
  mPosition = 0;
}

double ZtEvaluateString::EvaluateString(const ZtString& text) {
  SetString(text);
  return Evaluate();
}

char ZtEvaluateString::NextChar() {
  if (mPosition >= mText.length()) return 0;
  return mText.c_str()[mPosition++];
}

// Tests each match for a letter or digit on either side, then walks back to see whether a "#"
// comes before the line start. For x, "x1 # x" gives false: the first match joins the 1 and the
// second lies in a comment.
bool ZtEvaluateString::FindValue(const ZtString& name) const {
  if (name.isEmpty()) return false;
  const char* text = mText.c_str();
  const long length = mText.length();
  const long n = name.length();
  for (long at = mText.find(name); at >= 0; at = mText.find(name, at + 1)) {
    const bool joinsBefore = at > 0 && (IsLetter(text[at - 1]) || IsDigit(text[at - 1]));
    const bool joinsAfter = at + n < length && (IsLetter(text[at + n]) || IsDigit(text[at + n]));
    if (joinsBefore || joinsAfter) continue;
    long back = at - 1;
    while (back >= 0 && !IsLineEnd(text[back]) && text[back] != '#') --back;
    if (back < 0 || IsLineEnd(text[back])) return true;
  }
  return false;
}

// --- ZtEvaluateStdIO -----------------------------------------------------------------------

char ZtEvaluateStdIO::NextChar() {
  const int c = std::getchar();
  // A zero byte in the input ends the program too, because GetToken takes 0 for the end.
  return c == EOF || c == 0xFF ? 0 : static_cast<char>(c);
}
