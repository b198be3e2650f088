// The Updater's message boxes: Spanish buttons, the answer of the button pressed, and text that
// is shown as it is and can be selected (the link of a full download is copied from there).
#include "UpdaterFixture.h"
#include "updater/WidgetServices.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

using Answer = MessageBoxes::Answer;

struct Shown {
    QStringList buttons;
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextInteractionFlags interaction;
};

// Shows a box and, once it is up, notes what it shows and presses the button with the text.
Answer showAndPress(bool yesNo, const QString& text, const QString& press, Shown& shown) {
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown.format = box->textFormat();
        shown.interaction = box->textInteractionFlags();
        for (QAbstractButton* b : box->buttons()) {
            shown.buttons << b->text();
            if (b->text() == press) b->click();
        }
    });
    updater::WidgetBoxes boxes;
    return boxes.show(MessageBoxes::Icon::Information, "Zorvan - Updater...", text, yesNo);
}

TEST(WidgetBoxes, SpanishButtonsAndSelectablePlainText) {
    ensureApplication();
    struct Case {
        bool yesNo;
        QString press;
        Answer answer;
    };
    for (const Case& c : {Case{true, "Sí", Answer::Yes}, Case{true, "No", Answer::No}, Case{false, "Aceptar", Answer::Ok}}) {
        SCOPED_TRACE(c.press.toStdString());
        Shown shown;
        EXPECT_EQ(showAndPress(c.yesNo, "<b>http://h/x?a=1&b=2</b>", c.press, shown), c.answer);
        const QStringList buttons = c.yesNo ? QStringList{"Sí", "No"} : QStringList{"Aceptar"};
        EXPECT_EQ(shown.buttons, buttons);
        EXPECT_EQ(shown.format, Qt::PlainText);
        EXPECT_TRUE(shown.interaction & Qt::TextSelectableByMouse);
    }
}

}  // namespace
}  // namespace zorvan::testing
