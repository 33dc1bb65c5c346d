#pragma once
#include <QString>

namespace zembro::kb {

class DataModule;

// Names in the chosen language, as setup left them in SYM and DIAG; empty when the region
// does not have the argument or diagnosis.
QString argumentName(DataModule &dm, int nrs);
QString diagnosisName(DataModule &dm, int nrz);

} // namespace zembro::kb
