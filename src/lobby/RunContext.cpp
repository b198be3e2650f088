/*
 * Joins a local file's name onto the data folder to give its path.
 */
#include "lobby/RunContext.h"

#include <QDir>

namespace zorvan {

QString RunContext::file(const QString& name) const { return QDir(dataFolder).filePath(name); }

}  // namespace zorvan
