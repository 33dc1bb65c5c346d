#pragma once
#include "kbc/sources.h"

#include <string>
#include <vector>

namespace zembro::kbc {

// The picture files below pictureDir as PICTURES1 stores them: paths relative to it, sorted.
QStringList pictureFiles(const QString &pictureDir);

// Asks every picture question the consultation can ask of the written knowledge base (present
// and absent, for each patient subject, for a clinical picture each startable diagnosis in each
// region where it and the argument occur) and checks that the lookup yields a picture and that
// every path it may draw matches a file of pictureDir, as PICTURES1 will hold them. One fault
// "picture argument N finds no picture" per argument that fails, at the source row that holds
// the path found wanting, else the picture-table row consulted, else the argument's row.
// Throws kb::Error when the database cannot be read.
std::vector<SourceError> checkPictures(const std::string &knowledgeBase, const QString &pictureDir,
                                       const Sources &sources);

} // namespace zembro::kbc
