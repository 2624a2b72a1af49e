/*
 * Provides the single definition of the shared static result list.
 */
#include "MCLib/ZtTestTools.h"

ZtList<ZtTestResult> ZtTestTools::gResults;
