#pragma once
// The recording host lives with the linked-battles harness.
#include "battle/harness/RecorderHost.h"
