#pragma once
#include <QString>
#include <string>

// Registers the consultation's benchmarks on a copy of the base in file.
void registerConsultationBenchmarks(const std::string &name, const QString &file);
