#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace zorvan::net::discovery {

// The address-discovery service's protocol: one request line, one answer line, ASCII, each
// ended by LF (a CR before the LF is allowed). The service closes after its answer.
//
//   request  "check " port LF                  port: decimal 1..65535, digits only
//   answer   "address " address " " state LF   address: where the service sees the asker
//            state: "open"    a connection from the service to that address and port succeeded
//                   "closed"  it failed or took longer than the service waits
//                   "busy"    this address had another port checked a moment ago; nothing tried
//
// A request longer than kMaxRequestBytes (line end included), malformed, or not complete within
// the service's time limit is closed without an answer.

inline constexpr qsizetype kMaxRequestBytes = 64;
inline constexpr qsizetype kMaxAnswerBytes = 128;

enum class PortState { Open, Closed, Busy };

struct CheckAnswer {
    QString address;
    PortState state = PortState::Closed;
    friend bool operator==(const CheckAnswer&, const CheckAnswer&) = default;
};

QByteArray buildCheckRequest(quint16 port);
// The port asked for; `line` is one line without its LF.
std::optional<quint16> readCheckRequest(QByteArrayView line);

QByteArray buildCheckAnswer(const QString& address, PortState state);
// The answer in one line without its LF; the address must be an IPv4 or IPv6 address.
std::optional<CheckAnswer> readCheckAnswer(QByteArrayView line);

}  // namespace zorvan::net::discovery
