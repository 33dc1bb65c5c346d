// Layer-check fixture, never compiled: the include of app/ is a breach.
#include "widgets/modal.h"
#include "app/modes.h"
