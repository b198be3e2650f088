// Arbitrary bytes, cut into arbitrary arrivals, through everything a peer's data meets before the
// dispatcher: the frame buffer, the Windows-1252 decoding and the message catalogue. Any crash,
// sanitizer report, hang or broken property below is a finding.
#include "net/FrameBuffer.h"
#include "net/MatchConditions.h"
#include "net/Messages.h"
#include "shared/Cp1252.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace zorvan::net;

void check(bool property) {
    if (!property) std::abort();
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)); }

// A read message built again reads back as the same message (numbers to the 6 decimals the
// builder writes).
void checkRoundTrip(const Message& m) {
    const Message again = [&]() -> Message {
        if (const auto* c = std::get_if<ChatMessage>(&m)) return parsePiece(buildChat(c->line));
        if (const auto* p = std::get_if<PositionMessage>(&m)) return parsePiece(buildPosition(p->x, p->y));
        if (const auto* h = std::get_if<HealthMessage>(&m)) return parsePiece(buildHealth(h->health));
        if (const auto* a = std::get_if<AttackMessage>(&m)) return parsePiece(buildAttack(*a));
        if (const auto* k = std::get_if<AttackAckMessage>(&m)) return parsePiece(buildAttackAck(k->numId));
        if (const auto* i = std::get_if<InviteMessage>(&m)) return parsePiece(buildInvite(*i));
        if (const auto* e = std::get_if<AcceptMessage>(&m)) return parsePiece(buildAccept(e->nick));
        return Ignored{};
    }();
    check(again.index() == m.index());
    if (const auto* p = std::get_if<PositionMessage>(&m)) {
        const auto& q = std::get<PositionMessage>(again);
        check(near(p->x, q.x) && near(p->y, q.y));
    } else if (const auto* a = std::get_if<AttackMessage>(&m)) {
        const auto& b = std::get<AttackMessage>(again);
        check(near(a->x, b.x) && near(a->y, b.y) && a->grupoAtaque == b.grupoAtaque &&
              a->button == b.button && a->movimiento == b.movimiento && a->numId == b.numId);
    } else {
        check(again == m);
    }
}

void readPiece(const QByteArray& frame) {
    const QString text = zorvan::cp1252::decode(frame);
    check(zorvan::cp1252::encode(text) == frame);
    const Message m = parsePiece(text);
    checkRoundTrip(m);
    // What the dispatcher and the handshake do next with a message.
    if (const auto* h = std::get_if<HealthMessage>(&m)) (void)healthWithin(*h, 300);
    if (const auto* k = std::get_if<AttackAckMessage>(&m)) (void)ackWithin(*k, 5);
    if (const auto* i = std::get_if<InviteMessage>(&m)) {
        if (const auto codes = readCodes(i->healthCode, i->intervalCode, i->extrasCode)) {
            check(readCodesTag(codesTag(*codes)) == codes);
            (void)describeConditions(*codes);
            (void)toCondiciones(*codes);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    FrameBuffer buffer;
    qsizetype fed = 0;
    qsizetype framed = 0;  // bytes handed out as frames, each with its marker
    while (in.remaining_bytes() > 0) {
        // An arrival: a chunk of the input, sometimes repeated so the unfinished-frame bound is reached.
        const auto length = in.ConsumeIntegralInRange<std::size_t>(0, 512);
        const auto repeat = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(1, 300) : 1;
        const std::string chunk = in.ConsumeBytesAsString(length);
        QByteArray arrival = QByteArray(chunk.data(), qsizetype(chunk.size())).repeated(repeat);
        const bool wasOverflowed = buffer.overflowed();
        const auto frames = buffer.append(arrival);
        fed += arrival.size();
        for (const QByteArray& frame : frames) {
            check(!frame.contains(FrameBuffer::kMarker));
            framed += frame.size() + 1;
            readPiece(frame);
        }
        check(buffer.pending() <= FrameBuffer::kMaxPending);
        if (wasOverflowed) check(frames.isEmpty());
        // Until an overflow every byte is either in a frame or waiting for its marker.
        if (!buffer.overflowed()) check(framed + buffer.pending() == fed);
    }
    return 0;
}
