#ifndef MCLIB_ZTTESTTOOLS_H
#define MCLIB_ZTTESTTOOLS_H

#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtList.h"

// The outcome of one test: its named values and the error it ended with.
class ZtTestResult : public ZtDataBase {
 public:
  ZtTestResult() = default;
  ZtTestResult(const ZtTestResult& other) = default;
  ZtTestResult& operator=(const ZtTestResult& other) = default;
  ~ZtTestResult() override = default;

  ZtError mError;
};

// The calibration library's test results, process-wide: an empty list with
// room for ten from the library's loading to its unloading. The library's
// own operations neither add to it nor read it.
class ZtTestTools {
 public:
  static ZtList<ZtTestResult> gResults;
};

#endif
