/*
 * Looks up an argument's name in SYM or a diagnosis's name in DIAG by its number, through a bound
 * query. When there is no row or the value is NULL, scalar returns its fallback, an empty QString.
 */
#include "kb/names.h"

#include "kb/datamodule.h"

namespace zembro::kb {

QString argumentName(DataModule &dm, int nrs) {
    return dm.query(QStringLiteral("select sympe from sym where nrs=?1")).bind(nrs).scalar<QString>();
}

QString diagnosisName(DataModule &dm, int nrz) {
    return dm.query(QStringLiteral("select zieke from diag where nrz=?1")).bind(nrz).scalar<QString>();
}

} // namespace zembro::kb
