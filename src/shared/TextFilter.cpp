/*
 * Filters text one UTF-16 unit at a time: each unit is first mapped by plainVowel, then kept only
 * if allowed accepts it. Each half of a surrogate pair is therefore dropped.
 */
#include "shared/TextFilter.h"

namespace zorvan {
namespace {

// Only lower-case grave and acute vowels are mapped. "Á" or "ü" pass through unchanged here and
// are then dropped by allowed.
char16_t plainVowel(char16_t c) {
    switch (c) {
    case u'à': case u'á': return u'a';
    case u'è': case u'é': return u'e';
    case u'ì': case u'í': return u'i';
    case u'ò': case u'ó': return u'o';
    case u'ù': case u'ú': return u'u';
    default: return c;
    }
}

bool allowed(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
    switch (c) {
    case u'ñ': case u'Ñ': case u' ':
    case u'(': case u')': case u'¿': case u'?': case u'!': case u'.': case u',': case u':':
    case u';': case u'/': case u'*': case u'-': case u'+': case u'=':
        return true;
    default:
        return false;
    }
}

}  // namespace

QString FiltrarTexto(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = plainVowel(ch.unicode());
        if (allowed(c)) out.append(QChar(c));
    }
    return out;
}

}  // namespace zorvan
