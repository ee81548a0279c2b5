/*
 * Turns the changed pixels of an analysed frame into a short list of disjoint rectangles. Splitter
 * cuts the area recursively along bands of unchanged rows or columns, shrinking each piece to its
 * changes. splitChanges then unites the cheapest pairs until the caller's limit is met, and only
 * at the end moves the pieces from coordinates local to frame.rect to those of the frame.
 */
#include "gif/change_parts.h"

#include <algorithm>
#include <limits>

namespace gif {
namespace {

// Past this many pieces the cutting stops: the merging that follows is
// quadratic in their number.
constexpr size_t kMaxPieces = 64;

class Splitter {
public:
    // With a gap of 0, neighbouring busy lines would count as separated and every line would
    // become its own piece.
    Splitter(const AnalysedFrame& frame, int minGap) : frame_(frame), minGap_(std::max(1, minGap)) {}

    // Local coordinates (relative to frame.rect) throughout.
    void split(PixelRect r, std::vector<PixelRect>& out)
    {
        r = tighten(r);
        if (r.isEmpty())
            return;
        // Only finished pieces are counted, so siblings still waiting can take the total past the
        // limit; each of them is then kept whole.
        if (out.size() + 1 < kMaxPieces) {
            std::vector<PixelRect> pieces = cut(r, true);
            // Columns are tried only when the rows give a single band. A cut drops at least one
            // empty line, so the pieces shrink and the recursion ends.
            if (pieces.size() <= 1)
                pieces = cut(r, false);
            if (pieces.size() > 1) {
                for (const PixelRect& piece : pieces)
                    split(piece, out);
                return;
            }
        }
        out.push_back(r);
    }

private:
    bool changed(int x, int y) const
    {
        return frame_.kinds[size_t(y) * size_t(frame_.rect.width) + size_t(x)] >= kExact;
    }

    PixelRect tighten(const PixelRect& r) const
    {
        // The bounds start inverted, so right stays below left when no pixel has changed.
        int left = r.x + r.width, right = r.x - 1, top = r.y + r.height, bottom = r.y - 1;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                if (changed(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < left)
            return {};
        return {left, top, right - left + 1, bottom - top + 1};
    }

    // Bands of `r` (rows when `rows`, else columns) holding changes, apart
    // where at least minGap empty lines separate them.
    std::vector<PixelRect> cut(const PixelRect& r, bool rows) const
    {
        const int lines = rows ? r.height : r.width;
        std::vector<char> busy(size_t(lines), 0);
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                if (changed(x, y))
                    busy[size_t(rows ? y - r.y : x - r.x)] = 1;
        std::vector<PixelRect> pieces;
        int start = -1, lastBusy = -1;
        auto close = [&] {
            if (start < 0)
                return;
            if (rows)
                pieces.push_back({r.x, r.y + start, r.width, lastBusy - start + 1});
            else
                pieces.push_back({r.x + start, r.y, lastBusy - start + 1, r.height});
        };
        for (int i = 0; i < lines; ++i) {
            if (!busy[size_t(i)])
                continue;
            if (start >= 0 && i - lastBusy - 1 >= minGap_) {
                close();
                start = -1;
            }
            if (start < 0)
                start = i;
            lastBusy = i;
        }
        // No gap follows the last band, so it is closed here.
        close();
        return pieces;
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
    // Right and bottom edges are exclusive: pieces that merely touch do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Merges pieces that overlap until none does.
void separate(std::vector<PixelRect>& pieces)
{
    // Each merge restarts the search, since the larger rectangle may now reach pieces already
    // compared.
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
    // At least one part must be allowed: a single remaining piece has no partner to merge with.
    maxParts = std::max(1, maxParts);
    while (pieces.size() > size_t(maxParts)) {
        size_t bestI = 0, bestJ = 1;
        qsizetype bestGrowth = std::numeric_limits<qsizetype>::max();
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                // The unchanged pixels a union would add: two 2x2 pieces with two columns between
                // them unite to 6x2, so 12 - 4 - 4 = 4.
                const qsizetype growth = unite(pieces[i], pieces[j]).area() - pieces[i].area() - pieces[j].area();
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestI = i;
                    bestJ = j;
                }
            }
        pieces[bestI] = unite(pieces[bestI], pieces[bestJ]);
        pieces.erase(pieces.begin() + std::ptrdiff_t(bestJ));
        // The union may run over a third piece; merging that too keeps the parts disjoint, even if
        // fewer than maxParts remain.
        separate(pieces);
    }
    for (PixelRect& piece : pieces) {
        piece.x += frame.rect.x;
        piece.y += frame.rect.y;
    }
    return pieces;
}

} // namespace gif
