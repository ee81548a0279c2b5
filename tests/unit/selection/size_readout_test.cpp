#include "selection_fixture.h"

#include <QLineF>

using SizeReadoutTest = SelectionTest;

namespace {

// Pixels of the board in `box` that are not the white of a cleared board.
int markedIn(const QImage& image, const QRect& box)
{
    int marked = 0;
    const QRect inside = box.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            marked += image.pixel(x, y) != qRgb(255, 255, 255);
    return marked;
}

} // namespace

TEST_F(SizeReadoutTest, EveryMoveOfADragShowsTheSizeTheReleaseWouldGiveBesideThePointer)
{
    const struct {
        QPoint press, pointer;
        QString readout;
        bool belowRight; // else above and left, where the board ends
    } moves[] = {
        {{100, 100}, {420, 340}, QStringLiteral("320 × 240"), true},
        {{100, 100}, {101, 100}, QStringLiteral("1 × 0"), true},
        {{300, 200}, {50, 20}, QStringLiteral("250 × 180"), true},  // up and left of the press
        {{10, 10}, {635, 475}, QStringLiteral("625 × 465"), false}, // at the board's corner
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.readout.toStdString());
        chooseRegionMode();
        w().按钮1->click();
        press(m.press.x(), m.press.y());
        move(m.pointer.x() + 7, m.pointer.y() + 3); // an earlier move leaves nothing
        move(m.pointer.x(), m.pointer.y());

        const DrawingSurface& board = *overlay()->画板1;
        EXPECT_EQ(board.accessibleDescription(), m.readout);
        const QRect box = overlay()->sizeReadoutBox;
        EXPECT_EQ(box.size(), board.textSize(m.readout));
        EXPECT_TRUE(board.image().rect().contains(box));
        EXPECT_EQ(box.left() > m.pointer.x(), m.belowRight);
        EXPECT_EQ(box.top() > m.pointer.y(), m.belowRight);
        EXPECT_LT(QLineF(box.center(), m.pointer).length(), 120);
        EXPECT_GT(markedIn(board.image(), box), 0);

        // The release takes exactly the size that was shown.
        release(m.pointer.x(), m.pointer.y());
        EXPECT_EQ(QStringLiteral("%1 × %2").arg(s().captureRect.width()).arg(s().captureRect.height()), m.readout);
        settle();
    }
}

TEST_F(SizeReadoutTest, MovesBeforeAPressShowNoReadout)
{
    chooseRegionMode();
    w().按钮1->click();
    move(200, 150);
    EXPECT_TRUE(overlay()->画板1->accessibleDescription().isEmpty());
    EXPECT_TRUE(overlay()->sizeReadoutBox.isEmpty());
    EXPECT_EQ(markedIn(overlay()->画板1->image(), overlay()->画板1->image().rect()), 0);
}
