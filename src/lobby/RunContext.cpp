#include "lobby/RunContext.h"

#include <QDir>

namespace zorvan {

QString RunContext::file(const QString& name) const { return QDir(folder).filePath(name); }

}  // namespace zorvan
