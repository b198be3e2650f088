#pragma once
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QString>

// The language the programs speak. Every text is written in Spanish, the game's own language;
// the other languages come from Qt Linguist translations (translations/zorvan_<code>.ts, built
// into "#res/translations/zorvan_<code>.qm"). What travels on the wire or is stored in a file
// is never translated.
namespace zorvan {

// A text shown to the player, kept in its Spanish source (UTF-8) with its translation context,
// and translated when shown. Written as {"Ctx", QT_TRANSLATE_NOOP("Ctx", "...")} so that lupdate
// finds it.
struct Text {
    const char* context;
    const char* source;
    QString toString() const { return QCoreApplication::translate(context, source); }
};

namespace language {

inline constexpr const char* kSpanish = "es";
inline constexpr const char* kEnglish = "en";
// Where the compiled translations live, under the program folder.
inline constexpr const char* kFolder = "#res/translations";

// The language code for an environment: ZORVAN_LANG when it names a language ("es", "en");
// otherwise English when the system's message language (LC_ALL, else LC_MESSAGES, else LANG,
// as POSIX orders them) is English, and Spanish for any other or none.
QString choose(const QProcessEnvironment& environment);

// Loads the translation of `code` from `folder` into the application (nothing for Spanish).
// Returns false, leaving the texts in Spanish, when it is missing or cannot be read.
bool install(QCoreApplication& app, const QString& code, const QString& folder);

// Both for a program: the language of the process's environment, from its program folder.
bool installForProgram(QCoreApplication& app, const QString& programFolder);

}  // namespace language
}  // namespace zorvan
