#pragma once
#include "widgets/context.h"

// Fills in which working modes exist and how their windows are made.
void installModes(Context &context);
