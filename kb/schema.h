#pragma once

namespace zembro::kb {

class Connection;

// Creates every table of a knowledge-base file: the masters, the active tables, settings,
// statistics and the permanent working tables (without their rows).
void createKnowledgeSchema(Connection &db);

// Creates the table of the picture file.
void createPictureSchema(Connection &db);

// Indexes the engine's lookups rely on; created with the schema.
void createKnowledgeIndexes(Connection &db);

} // namespace zembro::kb
