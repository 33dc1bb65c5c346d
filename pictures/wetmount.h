#pragma once
#include "pictures/draw.h"

namespace zembro::pictures {

// An unstained wet mount: the background colour with scattered debris; clipped to the field.
void wetMount(Canvas &c, const QColor &background);

// A schistosome egg with its miracidium; the spine is lateral (S. mansoni) or terminal
// (S. haematobium).
void schistosomeEgg(Canvas &c, QPointF at, double turn, bool terminalSpine);

} // namespace zembro::pictures
