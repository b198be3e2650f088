#pragma once
#include <QString>

namespace zorvan {

// The nick and chat filter: the lower-case accented vowels à á è é ì í ò ó ù ú become plain
// vowels, then only letters a-z A-Z ñ Ñ, digits, the blank and ( ) ¿ ? ! . , : ; / * - + = are
// kept, in their order. Everything else goes, among it CR, LF and every separator of the wire
// ("#", "|", "ð", "•").
QString FiltrarTexto(const QString& text);

}  // namespace zorvan
