/*
 * Picks a language code from the environment and loads the matching Qt translation into the
 * application. installForProgram chains the two, reading the process's own environment and
 * building the folder from the program folder and kFolder.
 */
#include "shared/Language.h"

#include <QDir>
#include <QTranslator>

namespace zorvan::language {

QString choose(const QProcessEnvironment& environment) {
    const QString forced = environment.value(QStringLiteral("ZORVAN_LANG")).trimmed().toLower();
    // Trimmed and lowered, so " EN " forces English; any other value falls through to the locale
    // variables.
    if (forced == QLatin1String(kSpanish) || forced == QLatin1String(kEnglish)) return forced;
    // The first of these that is set wins, even when it names no language ("C").
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = environment.value(QString::fromLatin1(name));
        if (value.isEmpty()) continue;
        // "en", "en_US.UTF-8", "en_GB@euro"...
        const bool english = value == u"en" || value.startsWith(u"en_") || value.startsWith(u"en.") ||
                             value.startsWith(u"en@");
        return QString::fromLatin1(english ? kEnglish : kSpanish);
    }
    return QString::fromLatin1(kSpanish);
}

bool install(QCoreApplication& app, const QString& code, const QString& folder) {
    // The texts are already Spanish, so no translator is needed.
    if (code == QLatin1String(kSpanish)) return true;
    // Parented to the application so an installed translator lives as long as it does; on failure
    // it is deleted at once.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("zorvan_") + code, folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

bool installForProgram(QCoreApplication& app, const QString& programFolder) {
    return install(app, choose(QProcessEnvironment::systemEnvironment()),
                   QDir(programFolder).filePath(QString::fromLatin1(kFolder)));
}

}  // namespace zorvan::language
