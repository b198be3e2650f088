// The translations: every text of the sources has one in every language, lupdate over the sources
// finds nothing new or gone, the compiled files load, and the environment chooses the language.
#include "lobby/Texts.h"
#include "shared/Language.h"
#include "updater/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace zorvan {
namespace {

// One message of a .ts file; std::tie orders all four fields, so a std::set can compare whole
// files message by message and equal messages collapse into one.
struct Message {
    QString context, source, translation, type;  // type: "unfinished", "vanished", ... or empty
    auto key() const { return std::tie(context, source, translation, type); }
    bool operator<(const Message& o) const { return key() < o.key(); }
};

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "test_translations";
    static char* argv[] = {name, nullptr};
    // The application is created only if none exists yet, and it is kept for the process; every
    // call returns the same instance.
    static QCoreApplication* made = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)made;
    return *QCoreApplication::instance();
}

// Reads a Qt Linguist .ts file into a set. A file that cannot be opened gives an empty set without
// failing here, while an XML error fails the running test. The context is taken from each name
// element and copied into every later message, and each message is inserted when its end tag is
// reached.
std::set<Message> readTs(const QString& path) {
    std::set<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message m;
    while (!xml.atEnd()) {
        xml.readNext();
        // This check comes before the start-element filter; otherwise the end tag that completes a
        // message would be skipped.
        if (xml.isEndElement() && xml.name() == u"message") messages.insert(m);
        if (!xml.isStartElement()) continue;
        // readElementText reads up to the element's end tag, so that end tag never reaches the
        // check above.
        if (xml.name() == u"name") context = xml.readElementText();
        else if (xml.name() == u"message") m = Message{context, {}, {}, {}};
        else if (xml.name() == u"source") m.source = xml.readElementText();
        else if (xml.name() == u"translation") {
            // The type attribute must be read before readElementText moves the reader past the
            // start element.
            m.type = xml.attributes().value(QLatin1String("type")).toString();
            m.translation = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

// Lists the zorvan_*.ts files of the source tree's translations folder; the list is empty if the
// folder is missing.
QStringList tsFiles() {
    const QDir folder(QStringLiteral(ZORVAN_SOURCE_DIR "/translations"));
    QStringList files;
    for (const QString& name : folder.entryList({QStringLiteral("zorvan_*.ts")}, QDir::Files))
        files << folder.filePath(name);
    return files;
}

// The placeholders of a text, %1 to %9, as a sorted list: a translation must keep every one.
QStringList placeholders(const QString& text) {
    QStringList found;
    // Only %1 to %9 are matched: %0 and a lone % are ignored, and %10 is counted as %1.
    for (const auto& match : QRegularExpression(QStringLiteral("%[1-9]")).globalMatch(text)) found << match.captured();
    // Sorting makes reordered placeholders compare equal: "%2 de %1" gives [%1, %2], the same as
    // "%1 of %2".
    found.sort();
    return found;
}

// Removes and deletes every translator that is a child of the application, so the next step starts
// from the untranslated source texts.
void removeTranslators() {
    for (QTranslator* t : app().findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

TEST(Translations, EveryTextHasAFinishedTranslationWithItsPlaceholders) {
    // An empty list would pass every loop below, so at least one file is required first.
    ASSERT_FALSE(tsFiles().isEmpty());
    for (const QString& path : tsFiles()) {
        const std::set<Message> messages = readTs(path);
        // Requiring more than 100 messages per file catches a file that reads as nearly empty.
        EXPECT_GT(messages.size(), 100u) << path.toStdString();
        for (const Message& m : messages) {
            const std::string where = path.toStdString() + " [" + m.context.toStdString() + "] " + m.source.toStdString();
            // Any type, such as unfinished or vanished, fails; a finished message has no type
            // attribute.
            EXPECT_EQ(m.type, QString()) << where;
            EXPECT_FALSE(m.translation.trimmed().isEmpty()) << where;
            EXPECT_EQ(placeholders(m.translation), placeholders(m.source)) << where;
        }
    }
}

// A text added to (or taken from) the sources without updating the translations shows here, by
// name: run `cmake --build build --target update_translations`, then translate what is unfinished.
TEST(Translations, LupdateOverTheSourcesFindsNothingNewOrGone) {
    // lupdate rewrites the file it is given, so it runs on a copy in a temporary folder and the
    // committed file stays untouched.
    for (const QString& path : tsFiles()) {
        QTemporaryDir temp;
        const QString copy = QDir(temp.path()).filePath(QFileInfo(path).fileName());
        ASSERT_TRUE(QFile::copy(path, copy));
        QProcess lupdate;
        // With no locations, no obsolete entries and Spanish as the source language, unchanged
        // sources give back exactly the committed file's messages.
        lupdate.start(QStringLiteral(ZORVAN_LUPDATE),
                      {QStringLiteral(ZORVAN_SOURCE_DIR "/src"), QStringLiteral("-locations"), QStringLiteral("none"),
                       QStringLiteral("-no-obsolete"), QStringLiteral("-source-language"), QStringLiteral("es"),
                       QStringLiteral("-ts"), copy});
        // Waits at most 120000 ms, two minutes, for lupdate to finish.
        ASSERT_TRUE(lupdate.waitForFinished(120000));
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
        const std::set<Message> committed = readTs(path);
        const std::set<Message> current = readTs(copy);
        // Checking both directions reports additions and removals separately. Because translation
        // and type are part of the key, a text lupdate adds as unfinished fails in this first
        // loop.
        for (const Message& m : current)
            EXPECT_TRUE(committed.count(m)) << "new or untranslated: [" << m.context.toStdString() << "] "
                                            << m.source.toStdString();
        for (const Message& m : committed)
            EXPECT_TRUE(current.count(m)) << "no longer in the sources: [" << m.context.toStdString() << "] "
                                          << m.source.toStdString();
    }
}

TEST(Translations, TheCompiledEnglishTranslatesEachProgramsTexts) {
    // app() is called first, so the application exists before any translator is installed.
    app();
    const QString folder = QStringLiteral(ZORVAN_QM_FOLDER);
    // install reports whether the language's compiled file was found and loaded from the given
    // folder.
    ASSERT_TRUE(language::install(app(), QStringLiteral("en"), folder));
    EXPECT_EQ(texts::kConnect.toString(), QStringLiteral("Connect"));
    // arg(523) fills the %1 placeholder that the translation has to keep.
    EXPECT_EQ(texts::kCross.toString().arg(523), QStringLiteral(
        "This cross means the port the game uses (523) is not open for you, and you can only play by "
        "inviting others (see the help)..."));
    EXPECT_EQ(updater::texts::kSi.toString(), QStringLiteral("Yes"));
    EXPECT_EQ(QCoreApplication::translate("Battle", "Música"), QStringLiteral("Music"));
    removeTranslators();

    // Spanish needs no file; a language without one leaves the Spanish texts.
    EXPECT_TRUE(language::install(app(), QStringLiteral("es"), folder));
    // Neither the unknown language nor the missing folder may install anything; the check below
    // expects the Spanish texts and no translator left over.
    EXPECT_FALSE(language::install(app(), QStringLiteral("xx"), folder));
    EXPECT_FALSE(language::install(app(), QStringLiteral("en"), QDir::tempPath() + QStringLiteral("/none")));
    EXPECT_EQ(texts::kConnect.toString(), QStringLiteral("Conectar"));
    EXPECT_TRUE(app().findChildren<QTranslator*>().isEmpty());
}

// The programs find the compiled translation in "#res/translations" of their program folder, as
// the install step lays it out, and take the language of their environment.
TEST(Translations, AProgramLoadsTheLanguageOfItsEnvironmentFromItsFolder) {
    app();
    QTemporaryDir program;
    // The compiled file is placed in language::kFolder under a temporary program folder.
    const QString folder = QDir(program.path()).filePath(QString::fromLatin1(language::kFolder));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORVAN_QM_FOLDER "/zorvan_en.qm"), folder + QStringLiteral("/zorvan_en.qm")));
    // The four variables are saved and cleared so that only the LANG set below decides. They are
    // restored at the end, where a null saved value means the variable was unset.
    std::vector<std::pair<const char*, QByteArray>> saved;
    for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "ZORVAN_LANG"}) {
        saved.emplace_back(name, qgetenv(name));
        qunsetenv(name);
    }
    qputenv("LANG", "en_US.UTF-8");
    EXPECT_TRUE(language::installForProgram(app(), program.path()));
    EXPECT_EQ(updater::texts::kBuscando.toString(), QStringLiteral("Looking for updates..."));
    removeTranslators();
    // ZORVAN_LANG set to es overrides LANG set to en_US.
    qputenv("ZORVAN_LANG", "es");
    EXPECT_TRUE(language::installForProgram(app(), program.path()));
    EXPECT_EQ(updater::texts::kBuscando.toString(), QStringLiteral("Buscando actualizaciones..."));
    for (const auto& [name, value] : saved) {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
    }
}

TEST(Translations, TheEnvironmentChoosesTheLanguage) {
    struct Case {
        std::initializer_list<std::pair<const char*, const char*>> variables;
        const char* language;
    };
    // Per these cases, ZORVAN_LANG wins when it names en or es, with case and spaces ignored.
    // Otherwise LC_ALL, then LC_MESSAGES, then LANG decides. Only an "en" language gives English,
    // so C, de_DE and eno_XX all give es.
    const Case cases[] = {
        {{}, "es"},
        {{{"LANG", "en_US.UTF-8"}}, "en"},
        {{{"LANG", "en_GB"}}, "en"},
        {{{"LANG", "en"}}, "en"},
        {{{"LANG", "es_AR.UTF-8"}}, "es"},
        {{{"LANG", "de_DE.UTF-8"}}, "es"},
        {{{"LANG", "C.UTF-8"}}, "es"},
        {{{"LANG", "eno_XX"}}, "es"},
        {{{"LANG", "es_AR.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, "en"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, "es"},
        {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LC_ALL", "C"}}, "es"},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "es_AR.UTF-8"}}, "en"},
        {{{"LANG", "en_US.UTF-8"}, {"ZORVAN_LANG", "es"}}, "es"},
        {{{"LANG", "es_AR.UTF-8"}, {"ZORVAN_LANG", "en"}}, "en"},
        {{{"LANG", "en_US.UTF-8"}, {"ZORVAN_LANG", "EN "}}, "en"},
        {{{"LANG", "en_US.UTF-8"}, {"ZORVAN_LANG", "fr"}}, "en"},  // not one of ours: the system's
    };
    for (const Case& c : cases) {
        // Each case gets its own QProcessEnvironment holding only its variables, which choose
        // reads in place of the process environment.
        QProcessEnvironment environment;
        QString shown;
        for (const auto& [name, value] : c.variables) {
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
            // The variables are collected into text for the failure message, so a failing case
            // names its variables.
            shown += QStringLiteral("%1=%2 ").arg(QLatin1String(name), QLatin1String(value));
        }
        EXPECT_EQ(language::choose(environment), QLatin1String(c.language)) << shown.toStdString();
    }
}

}  // namespace
}  // namespace zorvan
