#include "shell/menulogic.h"

#include "kb/datamodule.h"
#include "kb/sqltext.h"

namespace zembro::shell {

QString menuCaption(kb::DataModule &dm, int number) {
    return dm.readString(kb::S("select messag from sstring where number=") + kb::N(number));
}

} // namespace zembro::shell
