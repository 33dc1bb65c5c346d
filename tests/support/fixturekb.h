#pragma once
#include <QString>
#include <initializer_list>
#include <string>

namespace zembro::test {

// Creates ZEMBRO_VII.IB in dir with the full schema and runs the given statements on it.
QString makeFixtureKb(const QString &dir, std::initializer_list<const char *> statements);

// Copies the knowledge base compiled by the build into dir and returns its path.
QString copyCompiledKb(const QString &dir);

// Reads the whole file, for checks that a refused file was left exactly as it was.
QByteArray fileBytes(const QString &path);

} // namespace zembro::test
