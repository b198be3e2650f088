#pragma once
#include "shared/Clock.h"

#include <QString>

#include <functional>

namespace zorvan {

// The nick box of the lobby: the text as the player typed it, kept in nick.dat, and the red flash
// that asks for a nick when an action needs one. Whether the box may be edited depends on the
// other parts of the lobby, which the lobby decides.
class NickBox {
public:
    // `file`: where the nick is kept. `changed`: something the window shows has changed.
    NickBox(Clock& clock, QString file, std::function<void()> changed);

    // The nick kept from an earlier run, filtered (the file takes the filtered nick back). False
    // when there is none.
    bool load();
    // The box changed (typed or set): the file follows at once.
    void set(const QString& text);
    const QString& text() const { return text_; }
    // The nick as the handshake and the log-in send it: through the nick filter, without blanks
    // at either end.
    QString filtered() const;
    // The box keeps the filtered nick; false (and a flash) when nothing is left of it.
    bool validate();
    // Flashes the box red: an action needs a nick and the box is empty.
    void MarcarNick();
    bool flashing() const { return flashing_; }
    // The flash's timer: it keeps running once started.
    const Timer& timer() const { return tmrNickRojo; }

private:
    void tmrNickRojo_Timer();

    QString file_;
    std::function<void()> changed_;
    Timer tmrNickRojo;
    QString text_;
    bool flashing_ = false;
};

}  // namespace zorvan
