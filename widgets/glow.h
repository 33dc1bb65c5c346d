#pragma once
class QWidget;

// A gold glow around the widget while the mouse is over it.
void addGoldGlow(QWidget *widget);
