#include "lobby/NickBox.h"

#include "shared/Files.h"
#include "shared/TextFilter.h"

namespace zorvan {

NickBox::NickBox(Clock& clock, QString file, std::function<void()> changed)
    : file_(std::move(file)),
      changed_(std::move(changed)),
      tmrNickRojo(clock, 300, [this] { tmrNickRojo_Timer(); }, false) {}

bool NickBox::load() {
    if (!ExisteArchivo(file_)) return false;
    set(FiltrarTexto(LeerArchivo(file_)));  // writes the filtered nick back
    return true;
}

// Every change of the box, typed or set by the program, replaces the file. The nick is filtered
// when it is read back and when a connection uses it, not here.
void NickBox::set(const QString& text) {
    if (text == text_) return;
    text_ = text;
    EscribirArchivo(text_, file_);
    changed_();
}

// Blanks at either end are dropped too: "Ana " would look like "Ana" in every list and box.
QString NickBox::filtered() const { return FiltrarTexto(text_).trimmed(); }

bool NickBox::validate() {
    set(filtered());
    if (!text_.isEmpty()) return true;
    MarcarNick();
    return false;
}

void NickBox::MarcarNick() {
    flashing_ = true;
    tmrNickRojo.restart();
    changed_();
}

// Not switched off: it keeps painting the same grey every 300 ms.
void NickBox::tmrNickRojo_Timer() {
    if (!flashing_) return;
    flashing_ = false;
    changed_();
}

}  // namespace zorvan
