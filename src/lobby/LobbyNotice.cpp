/*
 * Keeps the lobby's single message line: show sets the text and restarts a kShowMs timer whose
 * expiry calls clear, and the static helpers fill in texts' templates with a nick or address.
 */
#include "lobby/LobbyNotice.h"

#include "lobby/Texts.h"

namespace zorvan {

LobbyNotice::LobbyNotice(Clock& clock, std::function<void()> changed)
    : changed_(std::move(changed)), tmrShow_(clock, kShowMs, [this] { clear(); }) {}

void LobbyNotice::show(const QString& text) {
    text_ = text;
    tmrShow_.restart();
    if (changed_) changed_();
}

void LobbyNotice::clear() {
    // The timer stops first, so an early clear leaves no pending expiry behind.
    tmrShow_.setEnabled(false);
    // An already empty line returns here, so repeated clears trigger no redraw.
    if (text_.isEmpty()) return;
    text_.clear();
    if (changed_) changed_();
}

QString LobbyNotice::declined(const QString& nick) { return texts::kDeclined.toString().arg(nick); }
QString LobbyNotice::left(const QString& nick) { return texts::kLeft.toString().arg(nick); }
QString LobbyNotice::nobodyAt(const QString& address) {
    return texts::kNobodyAt.toString().arg(address);
}
QString LobbyNotice::relayFailed(const QString& nick) {
    return texts::kRelayFailed.toString().arg(nick);
}
QString LobbyNotice::noAnswerFrom(const QString& address) {
    return texts::kNoAnswer.toString().arg(address);
}

}  // namespace zorvan
