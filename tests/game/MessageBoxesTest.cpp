// The game's message boxes answer in Spanish: "Sí" and "No" when they ask, "Aceptar" when they
// only tell; the button pressed is the answer.
#include "game/QtPlatform.h"
#include "lobby/LobbyFixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

using Answer = MessageBoxes::Answer;

TEST(GameMessageBoxes, SpanishButtons) {
    ensureApplication();
    QtPlatform platform;
    struct Case {
        bool yesNo;
        QString press;
        QStringList buttons;
        Answer answer;
    };
    const Case cases[] = {
        {true, "Sí", {"Sí", "No"}, Answer::Yes},
        {true, "No", {"Sí", "No"}, Answer::No},
        {false, "Aceptar", {"Aceptar"}, Answer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press.toStdString());
        QStringList shown;
        // Once the box is up: note its buttons and press the one asked for.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            for (QAbstractButton* b : box->buttons()) shown << b->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == c.press) b->click();
        });
        EXPECT_EQ(platform.services().boxes->show(MessageBoxes::Icon::Information, "Zorvan", "?", c.yesNo), c.answer);
        EXPECT_EQ(shown, c.buttons);
    }
}

}  // namespace
}  // namespace zorvan::testing
