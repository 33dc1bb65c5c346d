#pragma once
#include <QString>

namespace zembro::kb {
class DataModule;
}

namespace zembro::shell {

// A menu tile's caption: the sstring text of that number exactly as stored, "&" included
// (unlike DataModule::text); empty when the number is missing.
QString menuCaption(kb::DataModule &dm, int number);

} // namespace zembro::shell
