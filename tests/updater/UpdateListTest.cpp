// Reading the published list: its fields, the version numbers, and what the downloads need.
#include "UpdaterFixture.h"
#include "updater/Signature.h"
#include "updater/UpdateList.h"

#include <gtest/gtest.h>

using namespace zorvan::updater;

// One trailing CRLF or LF is dropped before splitting on '|'; the empty input still yields one
// empty field, and a byte above 127 is read as Windows-1252.
TEST(UpdateList, SplitsOnBarsWithoutTheClosingLineBreak) {
    struct Case {
        QByteArray bytes;
        QStringList fields;
    };
    const Case cases[] = {
        {"8|u1|1|u3|3|u5|5\r\n", {"8", "u1", "1", "u3", "3", "u5", "5"}},
        {"8|u1|1|u3|3|u5|5\n", {"8", "u1", "1", "u3", "3", "u5", "5"}},
        {"8|u1|1|u3|3|u5|5", {"8", "u1", "1", "u3", "3", "u5", "5"}},
        // Only the last break goes; another line stays inside the last field.
        {"9|a|0|0|0|0|0\r\n\r\n", {"9", "a", "0", "0", "0", "0", "0\r\n"}},
        {"9|a|0|0|0|0|0\r\nmore", {"9", "a", "0", "0", "0", "0", "0\r\nmore"}},
        {"9|a|0|0|0|0", {"9", "a", "0", "0", "0", "0"}},
        {"", {""}},
        // Windows-1252 text.
        {"9|\xe1|0|0|0|0|0", {"9", QStringLiteral("á"), "0", "0", "0", "0", "0"}},
    };
    // Printing the input bytes on failure shows which case broke.
    for (const Case& c : cases) EXPECT_EQ(ListaActualizacion(c.bytes), c.fields) << c.bytes.toStdString();
}

// leadingNumber reads only a leading number, so "6abc" gives 6 and "1e3" gives 1 because the
// exponent is not read; text without a leading number gives 0.
TEST(UpdateList, VersionsReadAsNumbers) {
    struct Case {
        const char* text;
        double number;
        int versionMinima;
    };
    const Case cases[] = {
        {"8", 8, 7},     {"0", 0, -1},    {" 7", 7, 6},        {"7.5", 7.5, 7},  {"8.5", 8.5, 7},
        {"6abc", 6, 5},  {"abc", 0, -1},  {"", 0, -1},         {"-3", -3, -4},   {"99999", 99999, 0},
        {"+2", 2, 1},    {"1e3", 1, 0},   {"32767", 32767, 32766},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromLatin1(c.text)), c.number) << c.text;
        // VersionMinima is checked on the same text; its expected values do not always equal the
        // number less one ("7.5", "8.5", "99999"), so these cases must keep passing after any
        // change.
        EXPECT_EQ(VersionMinima(QString::fromLatin1(c.text)), c.versionMinima) << c.text;
    }
}

TEST(UpdateList, DownloadsNeedWebAddressesAndPlainSizes) {
    // Only the second program's link and size vary, so each case tests those two fields while the
    // other two downloads stay valid.
    const auto fields = [](QString url, QString size) {
        return QStringList{"9", "http://h/Zorvan", "100", url, size, "https://h:8080/a/Bot?x=1", "300"};
    };
    struct Case {
        QString url;
        QString size;
        bool usable;
    };
    // Sizes must be plain decimal from 0 to kMaxDownloadBytes inclusive, refusing a minus sign, a
    // leading space, an exponent, empty text and a value too big for 64 bits. Links must be
    // absolute http or https addresses with a host.
    const Case cases[] = {
        {"http://h/Dirvela", "200", true},
        {"http://h/Dirvela", "0", true},
        {"http://h/Dirvela", QString::number(kMaxDownloadBytes), true},
        {"http://h/Dirvela", QString::number(kMaxDownloadBytes + 1), false},
        {"http://h/Dirvela", "-1", false},
        {"http://h/Dirvela", " 200", false},
        {"http://h/Dirvela", "2e2", false},
        {"http://h/Dirvela", "", false},
        {"http://h/Dirvela", "99999999999999999999", false},
        {"ftp://h/Dirvela", "200", false},
        {"file:///etc/passwd", "200", false},
        {"/Dirvela", "200", false},
        {"Dirvela", "200", false},
        {"http://", "200", false},
    };
    for (const Case& c : cases) {
        const auto downloads = downloadsOf(fields(c.url, c.size));
        // ASSERT ends the case before an empty optional could be dereferenced below.
        ASSERT_EQ(downloads.has_value(), c.usable) << c.url.toStdString() << " " << c.size.toStdString();
        if (!downloads) continue;
        EXPECT_EQ((*downloads)[0].program, QStringLiteral("Zorvan"));
        EXPECT_EQ((*downloads)[1].program, QStringLiteral("Dirvela"));
        EXPECT_EQ((*downloads)[1].size, c.size.toLongLong());
        // The third link keeps its port and query, so the URL is taken whole from the list.
        EXPECT_EQ((*downloads)[2].url, QUrl(QStringLiteral("https://h:8080/a/Bot?x=1")));
    }
}

// A full download is chosen only when each of the five fields after the link is exactly "0"; "00"
// does not count, and a six-field list never qualifies.
TEST(UpdateList, FullDownloadWhenEverySizeAndLinkIsZero) {
    EXPECT_TRUE(needsFullDownload({"9", "link", "0", "0", "0", "0", "0"}));
    EXPECT_FALSE(needsFullDownload({"9", "link", "0", "0", "0", "0", "1"}));
    EXPECT_FALSE(needsFullDownload({"9", "link", "0", "u3", "0", "0", "0"}));
    EXPECT_FALSE(needsFullDownload({"9", "link", "00", "0", "0", "0", "0"}));
    EXPECT_FALSE(needsFullDownload({"9", "link", "0", "0", "0", "0"}));
}

// The key must be 64 hex digits in either case, and one trailing newline is accepted. Empty text,
// 62 or 66 digits, a non-hex digit and an inner space are refused.
TEST(UpdateList, PublicKeyIsSixtyFourHexDigits) {
    const QString good = QStringLiteral("d042680b0aac5d2888a239e6dcd9b33b1a87e75479169655d055de8e8be04533");
    EXPECT_EQ(publicKeyFromHex(good), QByteArray::fromHex(good.toLatin1()));
    EXPECT_EQ(publicKeyFromHex(good.toUpper() + u'\n'), QByteArray::fromHex(good.toLatin1()));
    for (const QString& bad : {QString(), good.left(62), good + QStringLiteral("00"), good.left(63) + u'g',
                               good.left(31) + u' ' + good.mid(32)})
        EXPECT_FALSE(publicKeyFromHex(bad).has_value()) << bad.toStdString();
}
