#pragma once
#include "HttpServer.h"
#include "updater/Signature.h"
#include "updater/Updater.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace zorvan::testing {

// The application object the window needs, made once for the test process.
void ensureApplication();
// Makes it before anything of the object that derives from it: sockets made before the
// application have no event loop to report to.
struct WithApplication {
    WithApplication() { ensureApplication(); }
};

// The desktop as the Updater sees it: boxes answered from a script and recorded, the clipboard,
// the programs asked to end, the single-copy claim.
class FakeDesktop final : public MessageBoxes, public Clipboard, public ProcessKiller, public SingleInstance {
public:
    struct Box {
        Icon icon;
        QString title;
        QString text;
        bool yesNo;
    };
    QList<Box> boxes;
    Answer answer = Answer::Yes;  // to every question
    QString clipboard;
    QStringList killed;
    bool claimGranted = true;

    updater::UpdaterServices services() { return {this, this, this, this}; }
    Answer show(Icon icon, const QString& title, const QString& text, bool yesNo) override {
        boxes.append({icon, title, text, yesNo});
        return yesNo ? answer : Answer::Ok;
    }
    QString text() const override { return clipboard; }
    void setText(const QString& text) override { clipboard = text; }
    void kill(const QString&, const QString& name) override { killed.append(name); }
    bool claim(const QString&) override { return claimGranted; }
};

// The three programs as the tests name them, in download order.
inline const QStringList kPrograms{QStringLiteral("Zorvan"), QStringLiteral("Dirvela"), QStringLiteral("Bot")};

// A program folder holding an installed release, a loopback server that publishes another one,
// and a key pair the Updater trusts.
class UpdaterTest : public ::testing::Test, private WithApplication {
public:  // the cases of a table reach the fixture too
    // What the server publishes: the list names /files/<program> with the files' real sizes,
    // each signed with the trusted key for the list's version and its own name, unless a test
    // changes that.
    struct Release {
        QString version = QStringLiteral("9");
        std::array<QByteArray, 3> files{QByteArray(100, 'z'), QByteArray(200, 'd'), QByteArray(300, 'b')};
        std::array<QString, 3> signedVersion;  // empty: the list's version
        std::array<QString, 3> signedAs;       // empty: the program's own name
        QByteArray secretKey;                  // empty: the trusted key
    };

    void SetUp() override;

    // Installs the old programs ("old Zorvan", ...) with their run bit.
    void installOld();
    // Serves the release and a signed list for it; returns the list line.
    QString publish(const Release& release);
    // Serves the list with its signature by the trusted key beside it.
    void serveList(const QByteArray& text);
    QString listPath() const { return QStringLiteral("/-Zorvan/Zorvan.txt"); }
    QString listSignaturePath() const { return listPath() + QStringLiteral(".sig"); }

    // Runs the Updater with the command line until it ends (or the time runs out). `prepare` sees
    // it before it starts (to open its window), `onChange` at each change it reports.
    std::unique_ptr<updater::Updater> run(const QString& commandLine,
                                          std::function<void(updater::Updater&)> onChange = {},
                                          std::function<void(updater::Updater&)> prepare = {});

    // Every file of the program folder and its content.
    QMap<QString, QByteArray> folderFiles() const;
    QByteArray read(const QString& name) const;
    // The installed programs are exactly the old ones / the release's, and nothing else lies
    // in the folder.
    void expectOld() const;
    void expectNew(const Release& release) const;

    QTemporaryDir folder;
    HttpServer server;
    FakeDesktop desktop;
    updater::KeyPair key = updater::newKeyPair();
    int stallMs = 5000;
    int listDeadlineMs = 30000;
    int fileSlackMs = 30000;
};

}  // namespace zorvan::testing
