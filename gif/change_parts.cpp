#include "gif/change_parts.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace gif {
namespace {

// Past this many pieces the cutting stops: the merging that follows is
// quadratic in their number.
constexpr size_t kMaxPieces = 16;

class Splitter {
public:
    Splitter(const AnalysedFrame& frame, int minGap) : frame_(frame), minGap_(std::max(1, minGap)) {}

    // Local coordinates (relative to frame.rect) throughout.
    void split(const PixelRect& r, std::vector<PixelRect>& out)
    {
        // Which rows and columns of `r` hold a change, in one pass.
        std::vector<std::uint8_t> rows(size_t(r.height), 0), columns(size_t(r.width), 0);
        for (int y = 0; y < r.height; ++y) {
            const std::uint8_t* kinds = frame_.kinds.data() + size_t(r.y + y) * size_t(frame_.rect.width) + size_t(r.x);
            std::uint8_t any = 0;
            for (int x = 0; x < r.width; ++x) {
                const std::uint8_t changed = kinds[x] >= kExact;
                columns[size_t(x)] |= changed;
                any |= changed;
            }
            rows[size_t(y)] = any;
        }
        std::vector<std::pair<int, int>> rowBands = bands(rows);
        if (rowBands.empty())
            return;
        std::vector<std::pair<int, int>> columnBands = bands(columns);
        const int top = rowBands.front().first, bottom = rowBands.back().second;
        const int left = columnBands.front().first, right = columnBands.back().second;
        if (out.size() + 1 < kMaxPieces && rowBands.size() > 1) {
            for (const auto& [first, last] : rowBands)
                split({r.x + left, r.y + first, right - left + 1, last - first + 1}, out);
        } else if (out.size() + 1 < kMaxPieces && columnBands.size() > 1) {
            for (const auto& [first, last] : columnBands)
                split({r.x + first, r.y + top, last - first + 1, bottom - top + 1}, out);
        } else {
            out.push_back({r.x + left, r.y + top, right - left + 1, bottom - top + 1});
        }
    }

private:
    // Runs of busy lines, apart where at least minGap idle lines separate them.
    std::vector<std::pair<int, int>> bands(const std::vector<std::uint8_t>& busy) const
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < int(busy.size()); ++i) {
            if (!busy[size_t(i)])
                continue;
            if (out.empty() || i - out.back().second - 1 >= minGap_)
                out.emplace_back(i, i);
            else
                out.back().second = i;
        }
        return out;
    }

    const AnalysedFrame& frame_;
    const int minGap_;
};

PixelRect unite(const PixelRect& a, const PixelRect& b)
{
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

bool overlap(const PixelRect& a, const PixelRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Merges pieces that overlap until none does.
void separate(std::vector<PixelRect>& pieces)
{
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; ++i)
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j)
                if (overlap(pieces[i], pieces[j])) {
                    pieces[i] = unite(pieces[i], pieces[j]);
                    pieces.erase(pieces.begin() + std::ptrdiff_t(j));
                    merged = true;
                }
    }
}

} // namespace

std::vector<PixelRect> splitChanges(const AnalysedFrame& frame, int minGap, int maxParts)
{
    std::vector<PixelRect> pieces;
    if (frame.unchanged || frame.rect.isEmpty())
        return pieces;
    Splitter(frame, minGap).split({0, 0, frame.rect.width, frame.rect.height}, pieces);
    maxParts = std::max(1, maxParts);
    while (pieces.size() > size_t(maxParts)) {
        size_t bestI = 0, bestJ = 1;
        qsizetype bestGrowth = std::numeric_limits<qsizetype>::max();
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const qsizetype growth = unite(pieces[i], pieces[j]).area() - pieces[i].area() - pieces[j].area();
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestI = i;
                    bestJ = j;
                }
            }
        pieces[bestI] = unite(pieces[bestI], pieces[bestJ]);
        pieces.erase(pieces.begin() + std::ptrdiff_t(bestJ));
        separate(pieces);
    }
    for (PixelRect& piece : pieces) {
        piece.x += frame.rect.x;
        piece.y += frame.rect.y;
    }
    return pieces;
}

} // namespace gif
