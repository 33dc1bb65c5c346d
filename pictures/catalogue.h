#pragma once
#include "pictures/draw.h"

#include <QString>
#include <functional>
#include <vector>

namespace zembro::pictures {

struct Picture {
    QString path; // relative to the output folder, '/'-separated; the folder names the finding
    std::function<void(Canvas &)> paint;
    int variant;
};

// Every teaching picture. The folders are the path prefixes the picture tables of the
// knowledge base name, so a new variant needs no change there.
std::vector<Picture> catalogue();

} // namespace zembro::pictures
