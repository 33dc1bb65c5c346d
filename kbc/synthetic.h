#pragma once
#include "kbc/writer.h"

#include <QString>
#include <cstdint>

namespace zembro::kbc {

// The size of a synthetic knowledge base for benchmarks; the same shape gives the same base
// on every platform.
struct SyntheticShape {
    std::uint32_t seed = 0;
    int diagnoses = 0;
    int arguments = 0;               // including the eight fixed patient kinds, courses and 3000
    int associationsPerArgument = 0; // distinct diagnoses per ordinary argument
};

// The number of fixed arguments every synthetic base holds (patient kinds, courses, 3000).
inline constexpr int syntheticFixedArguments = 8;

// Writes the source files of a synthetic knowledge base into sourceDir; the user-interface
// texts, settings and tutor levels are copied from the real knowledge folder textsFrom.
// Returns what went wrong, empty on success.
QString writeSyntheticSources(const SyntheticShape &shape, const QString &textsFrom,
                              const QString &sourceDir);

// Writes the synthetic sources into outDir/sources (kept for inspection) and compiles them
// into outDir exactly as the real knowledge folder is compiled.
CompileResult compileSyntheticKnowledgeBase(const SyntheticShape &shape, const QString &textsFrom,
                                            const QString &outDir);

} // namespace zembro::kbc
