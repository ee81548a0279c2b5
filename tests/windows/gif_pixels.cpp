// Decodes a GIF with giflib (tests/support) and prints what a viewer shows:
// the logical screen's size, the number of frames and, for each frame, the
// colour at the given point of the screen after it, as "RRGGBB" (or "none"
// where nothing is painted). For the end-to-end tests, under Wine and on X11.
//   gif_pixels.exe FILE X Y
// With --delays in place of the point: the number of frames and the sum of
// their delays in hundredths, as "frames N" and "delays D", then each
// frame's delay as "each D", in order.
//   gif_pixels.exe FILE --delays
#include "support/gif_decode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool delays = argc == 3 && std::strcmp(argv[2], "--delays") == 0;
    if (argc != 4 && !delays) {
        std::fputs("usage: gif_pixels FILE X Y | gif_pixels FILE --delays\n", stderr);
        return 2;
    }
    QString error;
    const auto gif = testgif::decodeGifFile(QString::fromLocal8Bit(argv[1]), &error);
    if (!gif) {
        std::fprintf(stderr, "giflib rejects the file: %s\n", qPrintable(error));
        return 1;
    }
    if (delays) {
        long long totalCs = 0;
        for (const testgif::DecodedFrame& frame : gif->frames)
            totalCs += frame.delayCs;
        std::printf("frames %d\ndelays %lld\n", int(gif->frames.size()), totalCs);
        for (const testgif::DecodedFrame& frame : gif->frames)
            std::printf("each %d\n", frame.delayCs);
        return 0;
    }
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    std::printf("size %d %d\nframes %d\nloop %d\n", gif->width, gif->height, int(gif->frames.size()),
                gif->hasLoopExtension ? gif->loopCount : -1);
    for (const testgif::DecodedFrame& frame : gif->frames) {
        if (!frame.screen.valid(x, y) || qAlpha(frame.screen.pixel(x, y)) == 0)
            std::printf("none\n");
        else
            std::printf("%06X\n", unsigned(frame.screen.pixel(x, y) & 0xFFFFFF));
    }
    return 0;
}
