/*
 * Turns a file name into its path inside the game's data folder, joined by QDir::filePath.
 */
#include "lobby/Game.h"

#include <QDir>

namespace zorvan {

QString Game::file(const QString& name) const { return QDir(dataFolder).filePath(name); }

}  // namespace zorvan
