// The address report "ip.dat": Dirvela's writer and the lobby's reader, alone and together.
#include "net/AddressReport.h"

#include <gtest/gtest.h>

namespace zorvan::net {
namespace {

// LeerIP takes the address from after the first "your service on <b>" marker and ends it at the
// closing tag, before a fourth dot, or after fifteen characters: twenty digits read back as
// 123456789012345. With no marker at all the address is "Error", but a marker with nothing after
// it gives an empty address.
TEST(AddressReport, LeerIPReadsTheAddressAfterTheMarker) {
    struct Case {
        const char* name;
        QString report;
        QString address;
        // In these rows the expected portClosed is true only where the report holds an "Error:"
        // line, so an empty report and an "Unchecked:" line both leave it false.
        bool cross;
    };
    const Case cases[] = {
        {"an address and a closing tag", QStringLiteral("<p>your service on <b>200.45.17.3</b></p>"),
         QStringLiteral("200.45.17.3"), false},
        {"the port closed", QStringLiteral("your service on <b>10.0.0.1</b>\r\nError: port 523 closed\r\n"),
         QStringLiteral("10.0.0.1"), true},
        {"a fourth dot ends it", QStringLiteral("your service on <b>1.2.3.4.5</b>"), QStringLiteral("1.2.3.4"), false},
        {"twenty digits give fifteen", QStringLiteral("your service on <b>12345678901234567890"),
         QStringLiteral("123456789012345"), false},
        {"an empty report", QString(), QStringLiteral("Error"), false},
        {"no marker", QStringLiteral("Error: no service\r\n"), QStringLiteral("Error"), true},
        {"not checked", QStringLiteral("your service on <b>10.0.0.1</b>\r\nUnchecked: no service\r\n"),
         QStringLiteral("10.0.0.1"), false},
        {"the first marker counts", QStringLiteral("your service on <b>1.1.1.1</b> your service on <b>2.2.2.2"),
         QStringLiteral("1.1.1.1"), false},
        {"nothing after the marker", QStringLiteral("your service on <b>"), QString(), false},
    };
    for (const Case& c : cases) {
        // Each row is read on its own, and the name streamed after each expectation labels the
        // failing row.
        const AddressReport r = LeerIP(c.report);
        EXPECT_EQ(r.address, c.address) << c.name;
        EXPECT_EQ(r.portClosed, c.cross) << c.name;
    }
}

// Every report Dirvela writes reads back as the address it was given, closed exactly when the
// service found the port closed, and unchecked when the service did not check it.
TEST(AddressReport, WhatDirvelaWritesTheLobbyReadsBack) {
    using discovery::CheckAnswer;
    using discovery::PortState;
    struct Case {
        const char* name;
        std::optional<CheckAnswer> answer;
        QString address;
        bool closed;
        // Expected true for a Busy answer and for no answer at all; closed is expected only for
        // PortState::Closed.
        bool unchecked;
    };
    const Case cases[] = {
        {"the port open", CheckAnswer{QStringLiteral("200.45.17.3"), PortState::Open}, QStringLiteral("200.45.17.3"), false,
         false},
        {"the port closed", CheckAnswer{QStringLiteral("81.2.69.160"), PortState::Closed}, QStringLiteral("81.2.69.160"),
         true, false},
        {"not checked", CheckAnswer{QStringLiteral("255.255.255.255"), PortState::Busy},
         QStringLiteral("255.255.255.255"), false, true},
        {"no service: the local address", std::nullopt, QStringLiteral("192.168.1.20"), false, true},
    };
    for (const Case& c : cases) {
        const AddressReport r =
            LeerIP(writeAddressReport(c.answer, QStringLiteral("192.168.1.20"), 523, QStringLiteral("master.example"), 525));
        EXPECT_EQ(r.address, c.address) << c.name;
        EXPECT_EQ(r.portClosed, c.closed) << c.name;
        EXPECT_EQ(r.portUnchecked, c.unchecked) << c.name;
    }
}

}  // namespace
}  // namespace zorvan::net
