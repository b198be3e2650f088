/*
 * These tests cover a cipher whose output is '[', a 33-character header, the separator "()", a
 * body, and ']', so a ciphertext is always 37 characters longer than its body. Encriptar is used
 * both to encipher and to decipher, depending on its third argument. FiltroCifrado decides which
 * plain characters reach the body, and FiltroDescifrado is the second filter. Enciphering is
 * deterministic and round-trips to the filtered text. A wrong password, any single edited
 * character, or a malformed frame gives an empty string instead of partial text.
 */
#include "shared/Cipher.h"

#include "shared/Cp1252.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace zorvan;
using namespace Qt::StringLiterals;

namespace {

// Nine characters long. The refusal cases show that dropping its last character, or adding a
// tenth, makes Encriptar return nothing.
const QString kPassword = u"!Zv8k3Qm!"_s;

// A false third argument enciphers. The decipher helper below passes true for the reverse
// direction.
QString encipher(const QString& text, const QString& password = kPassword) {
    return Encriptar(text, password, false);
}
QString decipher(const QString& text, const QString& password = kPassword) {
    return Encriptar(text, password, true);
}

// Turns a table into a set, so comparing the set's size with the table's length reveals any
// repeated symbol.
QSet<QChar> charactersOf(QStringView table) {
    QSet<QChar> set;
    for (const QChar c : table) set.insert(c);
    return set;
}

}  // namespace

TEST(CipherTables, HoldTheirFixedCharacterSets) {
    EXPECT_EQ(cipher::kTablaTexto.size(), 76);
    EXPECT_EQ(charactersOf(cipher::kTablaTexto).size(), 76) << "a symbol twice";
    EXPECT_EQ(cipher::kTablaResumen.size(), 75);
    EXPECT_EQ(charactersOf(cipher::kTablaResumen).size(), 75) << "a symbol twice";
    // The header table holds the lowercase hex digits but none of the frame characters, so a
    // header can never contain '[', ']', '(', ')' or '*'.
    for (const QChar c : u"0123456789abcdef"_s) EXPECT_TRUE(cipher::kTablaResumen.contains(c)) << c.toLatin1();
    for (const QChar c : u"*()[]"_s) EXPECT_FALSE(cipher::kTablaResumen.contains(c)) << c.toLatin1();

    // The body's table is exactly what the filter keeps, but carriage return: every character
    // of the code page (and a few beyond) either passes the filter unchanged and is a symbol,
    // or is CR, or is changed or dropped by the filter and is no symbol.
    QString everything = cp1252::decode(QByteArray(1, '\0'));
    // Together with the NUL decoded above, this adds every single-byte value once. The three
    // characters appended next lie outside the code page.
    for (int b = 1; b < 256; ++b) everything += cp1252::decode(QByteArray(1, char(b)));
    everything += u"日ĀЖ"_s;
    for (const QChar c : everything) {
        // A character counts as kept only if the filter returns it alone and unchanged. A
        // character the filter maps to another one, such as an accented vowel becoming a plain
        // vowel, counts as not kept.
        const bool kept = FiltroCifrado(QString(c)) == QString(c);
        // Carriage return is the single exception: the filter keeps it, yet it is not a symbol of
        // the body's table.
        EXPECT_EQ(kept, cipher::kTablaTexto.contains(c) || c == u'\r') << int(c.unicode());
    }
}

TEST(CipherFilters, KeepTheirSets) {
    struct Case { QString in; QString cifrado; QString descifrado; };
    const Case cases[] = {
        {u"¿Qué (tal)?"_s, u"Que tal?"_s, u"Qu tal?"_s},
        {u"àáèéìíòóùú ÁÉ"_s, u"aaeeiioouu "_s, u" "_s},
        {u"uno\r\ndos\nTRES\r"_s, u"uno\rdosTRES\r"_s, u"unodosTRES"_s},
        {u"Ñandú & [x] #|ð•"_s, u"Ñandu  x "_s, u"Ñand & x "_s},
        {u"a*b-c+d=e/f:g;h,i.j!k"_s, u"a*b-c+d=e/f:g;h,i.j!k"_s, u"a*b-c+d=e/f:g;h,i.j!k"_s},
    };
    // From the cases, FiltroCifrado turns accented lowercase vowels into plain ones, keeps a lone
    // CR and drops LF. FiltroDescifrado drops those accented vowels and both line-break
    // characters, but keeps '&', which FiltroCifrado drops.
    for (const Case& c : cases) {
        EXPECT_EQ(FiltroCifrado(c.in), c.cifrado) << c.in.toStdString();
        EXPECT_EQ(FiltroDescifrado(c.in), c.descifrado) << c.in.toStdString();
    }
}

// Enciphered texts worked out by hand-independent means for the fixed tables: a change of a
// table's order or of the walk would make every stored score unreadable.
TEST(Cipher, KeepsItsKnownResults) {
    // The 10 plain characters give a 47-character result. In the second case the filtered text
    // "Cancion x?\rÑandu-*" has 18 characters, giving 55: 1 + 33 + 2 + 18 + 1.
    EXPECT_EQ(encipher(u"PC1*ana*12"_s), u"[$J4:eX%SQnoaucAaNXsevULG+@KZs:7eK()3ñw;5steñ6]"_s);
    EXPECT_EQ(encipher(u"Canción ¿(x)?\r\nÑandú-*"_s, u"ab"_s),
              u"[DWjwSUS?hwBvQujTwbwbwbqZSNkXN?q+k()DPiNH3Z&vc76f2I69.]"_s);
}

TEST(Cipher, RoundTripsGiveTheFilteredText) {
    struct Case { QString password; QString text; QString back; };
    const Case cases[] = {
        {u"ab"_s, u"PC1*ana*12"_s, u"PC1*ana*12"_s},
        {u"x1y"_s, u"Canción de cuna"_s, u"Cancion de cuna"_s},
        {u"!Zv8!"_s, u"uno\r\ndos\r\n"_s, u"uno\r\ndos\r\n"_s},
        {u"pass12"_s, u"¿(hola)? #ð|•日"_s, u"hola? "_s},
        {u"Ñu*-+=."_s, u"Línea\nsin CR"_s, u"Lineasin CR"_s},
        {u"12345678"_s, u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"_s, u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"_s},
        {kPassword, u"a"_s, u"a"_s},
        {kPassword, u"&&"_s, u""_s},
        {u"Clavé (1)"_s, u"accents in the password are filtered too"_s, u"accents in the password are filtered too"_s},
    };
    // The passwords include accented and punctuation characters, which pass through the same
    // filter as the text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString() + " / " + c.text.toStdString());
        const QString secret = encipher(c.text, c.password);
        ASSERT_TRUE(secret.startsWith(u'[') && secret.endsWith(u']')) << secret.toStdString();
        EXPECT_EQ(secret.count(u"()"_s), 1);
        // '[' sits at index 0 and the header fills indices 1 to 33, so the separator starts at 34.
        EXPECT_EQ(secret.indexOf(u"()"_s), 34) << "a header of 33 characters";
        // n plain characters, a line break counted once, give n + 37.
        const qsizetype n = FiltroCifrado(c.text).size();
        // For "PC1*ana*12" FiltroCifrado leaves 10 characters, giving a length of 47. A CR LF pair
        // contributes only its CR.
        EXPECT_EQ(secret.size(), n + 37);
        EXPECT_EQ(encipher(c.text, c.password), secret) << "no random part";
        // Deciphering gives the filtered text back, except that each kept CR comes back as CR LF.
        // A lone LF was dropped when enciphering and stays lost.
        EXPECT_EQ(decipher(secret, c.password), c.back);
    }
}

TEST(Cipher, RefusesWithAnEmptyResult) {
    const QString good = encipher(u"PC1*ana*12"_s);
    const QString header = good.mid(1, 33);
    // The body starts right after "()" at index 36 and leaves out the final ']', so its length is
    // the total minus 37.
    const QString body = good.mid(36, good.size() - 37);
    struct Case { const char* name; QString text; QString password; bool decipher; };
    const Case cases[] = {
        {"empty text, encipher", u""_s, kPassword, false},
        {"empty text, decipher", u""_s, kPassword, true},
        {"10-character password, encipher", u"PC1*ana*12"_s, u"!Zv8k3Qm!x"_s, false},
        {"10-character password, decipher", good, u"!Zv8k3Qm!x"_s, true},
        {"1-character password", u"PC1*ana*12"_s, u"!"_s, false},
        {"password filtered to nothing", good, u"#|ð"_s, true},
        {"outer brackets already there", u"[PC1*ana*12]"_s, kPassword, false},
        {"no opening bracket", good.mid(1), kPassword, true},
        {"no closing bracket", good.chopped(1), kPassword, true},
        {"no separator", u"["_s + header + body + u"]"_s, kPassword, true},
        {"two separators", u"["_s + header + u"()()"_s + body + u"]"_s, kPassword, true},
        {"header of 32", u"["_s + header.mid(1) + u"()"_s + body + u"]"_s, kPassword, true},
        {"header of 34", u"[x"_s + header + u"()"_s + body + u"]"_s, kPassword, true},
        {"star in the header", u"["_s + header.left(32) + u"*()"_s + body + u"]"_s, kPassword, true},
        {"8 of the 9 password characters", good, kPassword.chopped(1), true},
    };
    // Every malformed frame or unacceptable password yields exactly an empty string, in both
    // directions.
    for (const Case& c : cases) EXPECT_EQ(Encriptar(c.text, c.password, c.decipher), u""_s) << c.name;
}

TEST(Cipher, ForeignTextEnciphersToAnEmptyBodyAndDeciphersToNothing) {
    // Every character of this text is dropped by FiltroCifrado, so the body is empty and only the
    // 37 characters of the frame remain.
    const QString secret = encipher(u"¿()#ð|•日\n"_s);
    EXPECT_EQ(secret.size(), 37);
    EXPECT_TRUE(secret.startsWith(u'[') && secret.endsWith(u"()]"_s)) << secret.toStdString();
    EXPECT_EQ(decipher(secret), u""_s);
}

TEST(Cipher, AnotherPasswordDeciphersToNothing) {
    const QString secret = encipher(u"PC1*ana*12"_s);
    const QString others = u"a9Ñ*"_s;  // in both tables, in one, in none
    for (qsizetype i = 0; i < kPassword.size(); ++i) {
        for (const QChar other : others) {
            QString password = kPassword;
            // Skipped when the replacement equals the current character, so every tried password
            // really differs from the right one.
            if (password[i] == other) continue;
            password[i] = other;
            EXPECT_EQ(decipher(secret, password), u""_s) << password.toStdString();
        }
    }
}

TEST(Cipher, EverySingleCharacterChangeDeciphersToNothing) {
    const QString secret = encipher(u"PC1*ana*-123\r\nÑ"_s);
    // The unedited text must round-trip first, so each empty result below can only come from the
    // edit.
    ASSERT_EQ(decipher(secret), u"PC1*ana*-123\r\nÑ"_s);
    // A neighbour in either table, a character of neither, and the format's own characters.
    const QString replacements = u"0aB&*ñ[]()#"_s;
    for (qsizetype i = 0; i < secret.size(); ++i) {
        for (const QChar r : replacements) {
            if (secret[i] == r) continue;
            QString edited = secret;
            edited[i] = r;
            EXPECT_EQ(decipher(edited), u""_s) << "at " << i << " to " << QString(r).toStdString();
        }
        QString shifted = secret;
        for (QStringView table : {cipher::kTablaResumen, cipher::kTablaTexto}) {
            const qsizetype at = table.indexOf(secret[i]);
            if (at < 0) continue;
            // The modulo wraps the last symbol of a table round to its first. For a character
            // found in both tables, the second table's neighbour overwrites the first's.
            shifted[i] = table[(at + 1) % table.size()];
            EXPECT_EQ(decipher(shifted), u""_s) << "at " << i << " to the next symbol";
        }
    }
}
