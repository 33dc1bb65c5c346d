#pragma once
#include <QString>

// The one description of zembro-cli's command line: the usage text printed on a usage error,
// the --help text and the manual page are all written from it, so they cannot disagree.
namespace zembro::cli::doc {

// Printed after a usage error of any command but lecture and patterns.
QString mainUsage();
// Printed after a usage error of lecture or patterns.
QString lectureUsage();
// `zembro-cli --help`: the usage, then every option, the exit statuses and the JSON keys.
QString help();
// zembro-cli(1) in roff, for `man`.
QString manPage(const QString &version);

} // namespace zembro::cli::doc
