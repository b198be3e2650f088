#pragma once
#include <QString>
#include <QStringView>

namespace zorvan {

// The cipher of the score file: a character-shift cipher with a password of 2 to 9 characters,
// carrying an MD5 digest of the plain text so that an edited or foreign text deciphers to
// nothing. It only keeps a file from being edited by hand; it is no protection of a secret.
//
// Enciphered text: "[" + header + "()" + body + "]". The header is the digest, reversed and
// shifted, with the password length's symbol as its 16th character (33 characters); the body is
// the filtered text, reversed and shifted. The shifts are the password's symbol codes, taken in a
// walk that runs 1, 2, ..., L, L-1, ..., 1, 2, ... over the password.
//
// Plain functions over plain strings: nothing is kept between calls.

namespace cipher {
// The symbols of the body, in their fixed order (a symbol's code is its position, 1 to 76): the
// characters FiltroCifrado keeps, except carriage return. Every stored file depends on this order.
inline constexpr QStringView kTablaTexto =
    u"BME01xPq?CHl;DuZ:t9-fsYUIkyj5FzbR2Qm+W hv6!LJñieN3r,GwnX/*VÑ4dagoOAScp78.=TK";
// The symbols of the header (codes 1 to 75): the hexadecimal digits among letters, digits and
// punctuation, none of "*", "(", ")", "[" or "]", so a header never breaks the outer format.
inline constexpr QStringView kTablaResumen =
    u"/TH8%fmvaU1-FOhM.Sdj3k@WCnAp2gzq7o0w=BrsIE4D!lcV$Pi?5GeX:;RtyZ6b9J#LYxK+NQu";
inline constexpr int kMaxPassword = 9;
// The shortest password whose walk turns; a shorter one is refused (the walk would run on
// without end).
inline constexpr int kMinPassword = 2;
}  // namespace cipher

// The nick and chat filter (FiltrarTexto) with carriage return kept and "(", ")", "¿" dropped:
// accented lower-case vowels become plain, line feeds and every character outside the set go.
QString FiltroCifrado(const QString& text);

// Keeps the body's symbols and "&" (an enciphered line break), drops everything else; no accent
// replacement.
QString FiltroDescifrado(const QString& text);

// Enciphers (desencriptar false) or deciphers (true) with the password clave. "" for every
// failure: empty text; a filtered password of more than 9 or fewer than 2 characters; enciphering
// a text that already has the outer brackets; deciphering a text out of format, with another
// password, or edited (digest or length mismatch). A round trip gives FiltroCifrado of the text
// with each line break as CR LF.
QString Encriptar(const QString& texto, const QString& clave, bool desencriptar);

}  // namespace zorvan
