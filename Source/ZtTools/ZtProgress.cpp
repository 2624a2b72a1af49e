#include "ZtTools/ZtProgress.h"

// Defined here so the class has one home for its virtual table.
ZtProgress::~ZtProgress() = default;
