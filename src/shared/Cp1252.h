#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace zorvan::cp1252 {

// The single-byte Windows-1252 code page spoken by the peer link, the master server and the
// local files. Inside the programs text is QString; these two convert at those boundaries only.
QString decode(QByteArrayView bytes);
// Characters the code page lacks go out as "?".
QByteArray encode(const QString& text);
// The same with one more byte at the end (a frame marker), in one allocation.
QByteArray encode(const QString& text, char end);

}  // namespace zorvan::cp1252
