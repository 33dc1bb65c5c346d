#pragma once
#include "install/usercopy.h"

#include <QStringList>
#include <QTextStream>
#include <functional>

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

// Finds the knowledge base a run uses when --kb does not name one; called once, after the
// command line has a command.
using LocateBase = std::function<install::Placement()>;

// Runs one command line (without the program name).
int run(const QStringList &args, const LocateBase &locate, Streams io);

} // namespace zembro::cli
