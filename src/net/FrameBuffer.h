#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstring>

namespace zorvan::net {

// Splits a byte stream into frames ended by the frame marker 0xF0. A frame that the transport
// cut in two waits here for its rest instead of being lost. The unfinished frame is bounded:
// a peer that sends more than kMaxPending bytes without a marker is a broken link.
class FrameBuffer {
public:
    // The frame marker net::kFrameMarker as its Windows-1252 byte.
    static constexpr char kMarker = char(0xF0);
    static constexpr qsizetype kMaxPending = 64 * 1024;

    // Appends arrived bytes and hands every frame they complete to `take` (a QByteArrayView,
    // valid during the call), in order, without its marker (empty frames included: the reader
    // ignores them). A frame that lies whole in `bytes` is handed over without a copy. After an
    // overflow nothing is handed over.
    template <typename Take>
    void append(QByteArrayView bytes, Take&& take);
    // The same, the frames returned as a list.
    QList<QByteArray> append(const QByteArray& bytes);
    bool overflowed() const { return overflowed_; }
    qsizetype pending() const { return pending_.size(); }
    void clear();

private:
    QByteArray pending_;
    bool overflowed_ = false;
};

template <typename Take>
void FrameBuffer::append(QByteArrayView bytes, Take&& take) {
    if (overflowed_) return;
    qsizetype start = 0;
    for (;;) {
        const void* marker = std::memchr(bytes.data() + start, kMarker, std::size_t(bytes.size() - start));
        if (!marker) break;
        const qsizetype at = static_cast<const char*>(marker) - bytes.data();
        const QByteArrayView frame = bytes.sliced(start, at - start);
        if (pending_.isEmpty()) {
            take(frame);
        } else {
            pending_.append(frame);
            take(QByteArrayView(pending_));
            pending_.clear();
        }
        start = at + 1;
    }
    const qsizetype rest = bytes.size() - start;
    if (pending_.size() + rest > kMaxPending) {
        overflowed_ = true;
        pending_.clear();
        pending_.squeeze();
        return;
    }
    pending_.append(bytes.sliced(start));
}

}  // namespace zorvan::net
