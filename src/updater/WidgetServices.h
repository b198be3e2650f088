#pragma once
#include "shared/Platform.h"

namespace zorvan::updater {

// Message boxes with the game's Spanish buttons ("Sí", "No", "Aceptar"). The text is plain
// (a link from the list is never read as markup) and can be selected and copied.
class WidgetBoxes final : public MessageBoxes {
public:
    Answer show(Icon icon, const QString& title, const QString& text, bool yesNo = false) override;
};

class WidgetClipboard final : public Clipboard {
public:
    QString text() const override;
    void setText(const QString& text) override;
};

}  // namespace zorvan::updater
