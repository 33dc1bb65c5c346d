// Layer-check fixture, never compiled: the include of engine/ is a breach.
#include "kb/statement.h"
#include "engine/bayesengine.h"
