/*
 * Caps refusal log lines per one-second window: admit passes the first perSecond and counts the
 * rest with their addresses, and tick logs one summary once the window ends.
 */
#include "master/RefusalLog.h"

namespace zorvan::master {

bool RefusalLog::admit(const QHostAddress& from, qint64 now) {
    tick(now);
    // A window opens at the first refusal after a quiet one.
    if (written_ == 0 && held_ == 0) secondStart_ = now;
    if (written_ < perSecond_) {
        ++written_;
        return true;
    }
    ++held_;
    heldFrom_.insert(from);
    return false;
}

void RefusalLog::tick(qint64 now) {
    if (now - secondStart_ < 1000 || (written_ == 0 && held_ == 0)) return;
    if (held_ > 0)
        log_(QStringLiteral("... and %1 more refusals from %2 addresses").arg(held_).arg(heldFrom_.size()));
    written_ = 0;
    held_ = 0;
    heldFrom_.clear();
}

}  // namespace zorvan::master
