#pragma once
#include <QStringList>

namespace zembro::kb {

class Connection;

// Creates every table of a knowledge-base file: the masters, the active tables, settings,
// statistics and the permanent working tables (without their rows).
void createKnowledgeSchema(Connection &db);

// Creates the table of the picture file.
void createPictureSchema(Connection &db);

// The tables and columns of the knowledge schema that db lacks, as "TABLE" or "TABLE.COLUMN";
// empty for a base the program can work on. Extra tables and columns are allowed.
QStringList missingFromKnowledgeSchema(Connection &db);

// Indexes the engine's lookups rely on; created with the schema.
void createKnowledgeIndexes(Connection &db);

} // namespace zembro::kb
