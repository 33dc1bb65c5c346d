#include "shell/menulogic.h"

#include "kb/datamodule.h"
#include "kb/sqltext.h"

namespace zembro::shell {

QString menuCaption(kb::DataModule &dm, int number) {
    return dm.query(kb::S("select messag from sstring where number=?1")).bind(number).scalar<QString>();
}

} // namespace zembro::shell
