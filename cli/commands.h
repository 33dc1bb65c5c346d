#pragma once
#include <QStringList>
#include <QTextStream>

namespace zembro::cli {

// Exit statuses scripts rely on.
enum Exit {
    Success = 0,
    Failure = 1,
    Usage = 2,
    KnowledgeBaseUnusable = 3,
    RefusedFile = 4,
    NothingToDraw = 5
};

struct Streams {
    QTextStream &out;
    QTextStream &err;
};

// Runs one command line (without the program name); the default knowledge base is the file
// beside the executable.
int run(const QStringList &args, const QString &defaultKb, Streams io);

} // namespace zembro::cli
