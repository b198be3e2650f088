/*
 * These tests check a Windows-1252 codec in both directions. Every byte decodes to one character
 * and encodes back to the same byte. Characters the protocol uses map to fixed bytes, and anything
 * outside the code page encodes as '?'.
 */
#include "shared/Cp1252.h"

#include <gtest/gtest.h>

using namespace zorvan;
using namespace Qt::StringLiterals;

TEST(Cp1252, EveryByteDecodesAndEncodesBack) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = cp1252::decode(all);
    // One UTF-16 unit per byte, so 256 bytes give exactly 256 characters.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(cp1252::encode(text), all);
}

TEST(Cp1252, MapsTheCharactersOfTheWire) {
    struct Case { QString text; QByteArray bytes; };
    const Case cases[] = {
        {u"€"_s, "\x80"},
        {u"ð"_s, "\xF0"},  // the frame marker
        {u"•"_s, "\x95"},  // the log-in separator
        {u"±Þ¶µ¤ÐÊ"_s, "\xB1\xDE\xB6\xB5\xA4\xD0\xCA"},  // message codes
        {u"Ñandú"_s, "\xD1" "and\xFA"},
        {u"Šœž"_s, "\x8A\x9C\x9E"},
        {u""_s, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp1252::encode(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(cp1252::decode(c.bytes), c.text) << c.text.toStdString();
    }
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(cp1252::encode(u"a日b"_s), QByteArray("a?b"));
    EXPECT_EQ(cp1252::encode(u"Ā"_s), QByteArray("?"));   // U+0100, just past Latin-1
    // The emoji is a surrogate pair of two QChars, and each one becomes its own '?'.
    EXPECT_EQ(cp1252::encode(u"😀"_s), QByteArray("??"));  // each half of the pair
}
