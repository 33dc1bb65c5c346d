#pragma once
#include "kbc/tsvtable.h"

#include <map>
#include <vector>

namespace zembro::kbc {

// Text and Name cells hold one line; only a Message may hold the escaped line break and tab.
enum class Kind { Integer, Real, Name, Text, Message, LanguageCode };
enum class Ref { None, Diagnosis, Argument };

// What one column of a source file may hold; the checker enforces it.
struct ColumnRule {
    QString name;
    Kind kind;
    bool required;
    QString what;        // how a fault names the value ("sensitivity", "name in Italian")
    double min = -1e300; // inclusive range of numbers
    double max = 1e300;
    Ref ref = Ref::None;
    bool key = false; // unique within the file
};

struct FileRule {
    QString file;
    QString table; // the database table the rows go to
    bool required;
    std::vector<ColumnRule> columns;
};

// The file rules of the knowledge-base sources.
const std::vector<FileRule> &fileRules();

// All source files of a knowledge folder, read but not yet checked.
struct Sources {
    QString dir;
    std::map<QString, TsvTable> tables; // by file name

    const TsvTable &table(const QString &file) const { return tables.at(file); }
    static Sources read(const QString &dir, std::vector<SourceError> &errors);
};

// Checks every rule; returns the faults found (empty when the sources may be compiled).
std::vector<SourceError> check(const Sources &sources);

} // namespace zembro::kbc
