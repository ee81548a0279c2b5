// A small animated GIF made with giflib, for the preview to play.
#pragma once

#include <QByteArray>

// `frames` frames of 8 x 8 pixels, each a different colour, 10 cs apart.
QByteArray animatedGif(int frames);
