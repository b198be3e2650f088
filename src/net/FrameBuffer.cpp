#include "net/FrameBuffer.h"

namespace zorvan::net {

QList<QByteArray> FrameBuffer::append(const QByteArray& bytes) {
    QList<QByteArray> frames;
    if (overflowed_) return frames;
    qsizetype start = 0;
    for (qsizetype at = bytes.indexOf(kMarker); at >= 0; at = bytes.indexOf(kMarker, start)) {
        if (pending_.isEmpty()) {
            frames.append(bytes.mid(start, at - start));
        } else {
            pending_.append(bytes.constData() + start, at - start);
            frames.append(std::move(pending_));
            pending_.clear();
        }
        start = at + 1;
    }
    const qsizetype rest = bytes.size() - start;
    if (pending_.size() + rest > kMaxPending) {
        overflowed_ = true;
        pending_.clear();
        pending_.squeeze();
        return frames;
    }
    pending_.append(bytes.constData() + start, rest);
    return frames;
}

void FrameBuffer::clear() {
    pending_.clear();
    pending_.squeeze();
    overflowed_ = false;
}

}  // namespace zorvan::net
