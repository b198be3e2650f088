// The transparent picture control: the hidden colour, the three paintings, and the mouse that
// passes through see-through pixels.
#include "game/TransPictureBox.h"
#include "lobby/LobbyFixture.h"

#include <QAccessible>
#include <QPainter>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

// A 10 x 10 picture: white around a black square from (3, 3) to (6, 6).
QPixmap squareOnWhite() {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 3; y <= 6; ++y)
        for (int x = 3; x <= 6; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
    return QPixmap::fromImage(image);
}

struct PictureBox : ::testing::Test {
    PictureBox() {
        box = new TransPictureBox(&container);
        container.resize(200, 200);
        container.show();
    }
    bool application = (ensureApplication(), true);  // before any widget
    QWidget container;
    TransPictureBox* box;
};

TEST_F(PictureBox, HidesTheColourOfTheTopLeftPixel) {
    box->setTransparentColor(0x123456);
    box->setPictureFile(squareOnWhite());
    EXPECT_EQ(box->transparentColor(), 0xFFFFFFu);
    EXPECT_FALSE(box->opaqueAt({0, 0}));
    EXPECT_TRUE(box->opaqueAt({4, 4}));
    EXPECT_EQ(box->mask().boundingRect(), QRect(3, 3, 4, 4));
    // Without the sync the colour set stays, and white shows.
    TransPictureBox other(&container);
    other.setSyncTransparentColor(false);
    other.setTransparentColor(0x000000);
    other.setPictureFile(squareOnWhite());
    EXPECT_TRUE(other.opaqueAt({0, 0}));
    EXPECT_FALSE(other.opaqueAt({4, 4}));
}

TEST_F(PictureBox, AnUnknownPaintingIsTheNaturalSize) {
    box->resize(40, 40);
    box->setPictureFile(squareOnWhite());
    EXPECT_EQ(box->size(), QSize(10, 10));
    box->setPainting(5);
    EXPECT_EQ(box->painting(), TransPictureBox::Painting::Natural);
    EXPECT_EQ(box->size(), QSize(10, 10));
}

TEST_F(PictureBox, NoPictureClearsTheColour) {
    box->setPictureFile(squareOnWhite());
    box->setPictureFile(QPixmap());
    EXPECT_EQ(box->transparentColor(), 0u);
    EXPECT_TRUE(box->composed().isNull());
    EXPECT_FALSE(box->opaqueAt({4, 4}));
}

TEST_F(PictureBox, TilesAndStretches) {
    box->setPictureFile(squareOnWhite());
    box->setPainting(1);
    box->resize(25, 25);
    // Painted at 0, 10 and 20 on both axes: nine squares, the last ones cut at the edge.
    EXPECT_EQ(box->composed().size(), QSize(25, 25));
    for (int ty : {0, 10, 20})
        for (int tx : {0, 10, 20}) EXPECT_TRUE(box->opaqueAt({tx + 4, ty + 4})) << tx << "," << ty;
    EXPECT_FALSE(box->opaqueAt({12, 12}));
    box->setPainting(2);
    box->resize(40, 40);
    EXPECT_TRUE(box->opaqueAt({20, 20}));
    EXPECT_FALSE(box->opaqueAt({5, 5}));
}

// A press on a see-through pixel is no press; on the picture it is, in the container's units.
TEST_F(PictureBox, TheMouseOnlyCountsOnThePicture) {
    box->setPictureFile(squareOnWhite());
    box->move(100, 50);
    QSignalSpy down(box, &TransPictureBox::mouseDown);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(down.count(), 0);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, 5));
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down[0][2].toPointF(), QPointF(104, 55));
}

// The play button is a button for screen readers; a picture that takes no focus is a picture.
TEST_F(PictureBox, ScreenReadersSeeAButtonOrAPicture) {
    box->setAccessibleName(QStringLiteral("Jugar"));
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(box);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Jugar"));
    QSignalSpy activated(box, &TransPictureBox::activated);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(activated.count(), 1);
    auto* picture = new TransPictureBox(&container);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(picture);
    picture->setFocusPolicy(Qt::NoFocus);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->role(), QAccessible::Graphic);
}

}  // namespace
}  // namespace zorvan::testing
