#pragma once
#include <QHostAddress>
#include <QSet>
#include <QString>

#include <functional>

namespace zorvan::master {

// The refusal lines of the log, at most `perSecond` in each second: a flood of refused
// connections would otherwise write a line each (tens of megabytes a minute). The lines past the
// budget are counted, with the addresses they came from, and summed up in one line when the
// second is over.
class RefusalLog {
public:
    using Log = std::function<void(const QString&)>;

    RefusalLog(Log log, int perSecond) : log_(std::move(log)), perSecond_(perSecond) {}

    // True when the line of this refusal is to be written; otherwise it is counted.
    bool admit(const QHostAddress& from, qint64 now);
    // Writes the summary of a second that is over; called at least once a second.
    void tick(qint64 now);

private:
    Log log_;
    int perSecond_;
    qint64 secondStart_ = 0;
    int written_ = 0;  // lines written in the current second
    int held_ = 0;     // lines held back in the current second
    QSet<QHostAddress> heldFrom_;
};

}  // namespace zorvan::master
