/*
 * Gives the updater Qt versions of its message-box and clipboard services. WidgetBoxes builds a
 * modal QMessageBox whose text is plain and selectable. It offers either one accept button or a
 * Yes/No pair, and it blocks in exec() until the user answers. WidgetClipboard reads and writes
 * the application's clipboard, and does nothing when there is none.
 */
#include "updater/WidgetServices.h"

#include "updater/Texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace zorvan::updater {

MessageBoxes::Answer WidgetBoxes::show(Icon icon, const QString& title, const QString& text, bool yesNo) {
    QMessageBox box(icon == Icon::Critical  ? QMessageBox::Critical
                    : icon == Icon::Warning ? QMessageBox::Warning
                                            : QMessageBox::Information,
                    title, text, QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // With one button the answer is Ok however the box was closed.
    if (!yesNo) {
        box.setDefaultButton(box.addButton(texts::kAceptar.toString(), QMessageBox::AcceptRole));
        box.exec();
        return Answer::Ok;
    }
    QPushButton* yes = box.addButton(texts::kSi.toString(), QMessageBox::YesRole);
    QPushButton* no = box.addButton(texts::kNo.toString(), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Escape or the title-bar close goes through No, so closing the box never answers Yes.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? Answer::Yes : Answer::No;
}

QString WidgetClipboard::text() const {
    // Without a clipboard object the text is empty rather than a null dereference.
    return QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
}

void WidgetClipboard::setText(const QString& text) {
    if (QGuiApplication::clipboard()) QGuiApplication::clipboard()->setText(text);
}

}  // namespace zorvan::updater
