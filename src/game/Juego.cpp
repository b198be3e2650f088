/*
 * Resolves a file name against the game's folder.
 */
#include "game/Juego.h"

#include <QDir>

namespace zorvan {

QString Juego::archivo(const QString& name) const { return QDir(carpeta).filePath(name); }

}  // namespace zorvan
