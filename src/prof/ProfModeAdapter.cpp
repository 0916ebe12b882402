#include "ProfModeAdapter.h"

ProfModeAdapter::~ProfModeAdapter() = default;
