#pragma once
#include <QByteArray>
#include <QList>

namespace zorvan::net {

// Splits a byte stream into frames ended by the frame marker 0xF0. A frame that the transport
// cut in two waits here for its rest instead of being lost. The unfinished frame is bounded:
// a peer that sends more than kMaxPending bytes without a marker is a broken link.
class FrameBuffer {
public:
    // The frame marker net::kFrameMarker as its Windows-1252 byte.
    static constexpr char kMarker = char(0xF0);
    static constexpr qsizetype kMaxPending = 64 * 1024;

    // Appends arrived bytes; returns the frames they complete, in order, without their markers
    // (empty frames included: the reader ignores them). After an overflow it returns nothing.
    QList<QByteArray> append(const QByteArray& bytes);
    bool overflowed() const { return overflowed_; }
    qsizetype pending() const { return pending_.size(); }
    void clear();

private:
    QByteArray pending_;
    bool overflowed_ = false;
};

}  // namespace zorvan::net
