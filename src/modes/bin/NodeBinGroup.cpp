/*
 * Holds the group node's out-of-line destructor, and nothing else.
 */
#include "NodeBinGroup.h"

NodeBinGroup::~NodeBinGroup() = default;
