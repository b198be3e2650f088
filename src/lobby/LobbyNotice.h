#pragma once
#include "shared/Clock.h"

#include <QString>

#include <functional>

namespace zorvan {

// The lobby's message line: what happened to the last invitation or match, in words (an
// invitation not taken, an opponent who left, nobody at an address). It never asks anything:
// the line stays for kShowMs or until the player's next action, then empties.
class LobbyNotice {
public:
    static constexpr int kShowMs = 10'000;

    // changed: the line's text changed (the window draws it again).
    LobbyNotice(Clock& clock, std::function<void()> changed);

    void show(const QString& text);
    void clear();
    const QString& text() const { return text_; }

    // The texts.
    static QString declined(const QString& nick);
    static QString left(const QString& nick);
    static QString nobodyAt(const QString& address);
    static QString noAnswerFrom(const QString& address);
    // A pairing through the master server's relay that did not come about.
    static QString relayFailed(const QString& nick);

private:
    std::function<void()> changed_;
    QString text_;
    Timer tmrShow_;
};

}  // namespace zorvan
