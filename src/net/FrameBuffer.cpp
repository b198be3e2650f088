/*
 * Holds FrameBuffer's out-of-line parts: an append that copies each frame into a list, and a reset
 * that also clears the overflow.
 */
#include "net/FrameBuffer.h"

namespace zorvan::net {

QList<QByteArray> FrameBuffer::append(const QByteArray& bytes) {
    QList<QByteArray> frames;
    append(QByteArrayView(bytes), [&frames](QByteArrayView frame) { frames.append(frame.toByteArray()); });
    return frames;
}

void FrameBuffer::clear() {
    pending_.clear();
    pending_.squeeze();
    overflowed_ = false;
}

}  // namespace zorvan::net
