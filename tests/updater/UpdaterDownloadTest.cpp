// Downloading, checking and swapping in a release; refusals and "Cancelar".
#include "UpdaterFixture.h"
#include "updater/Texts.h"
#include "updater/frmMain.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

using Icon = MessageBoxes::Icon;
namespace texts = updater::texts;

// What the window showed at one change.
struct Seen {
    bool visible;
    QString title;
    QString label;
    int value;
    int maximum;
};

TEST_F(UpdaterTest, AcceptedUpdateDownloadsInOrderChecksAndSwaps) {
    // Versions compare as numbers: 10 is above 8.
    for (const QString& version : {QStringLiteral("9"), QStringLiteral("10")}) {
        SCOPED_TRACE(version.toStdString());
        installOld();
        desktop = FakeDesktop{};
        server.requested.clear();
        Release release;
        release.version = version;
        publish(release);
        // Nothing is stopped while anything is still to be downloaded.
        QStringList killedWhileDownloading;
        server.onRequest = [&](const QString&) { killedWhileDownloading += desktop.killed; };
        std::unique_ptr<updater::frmMain> window;
        QList<Seen> seen;
        run(QStringLiteral("8"),
            [&](updater::Updater&) {
                seen.append({window->isVisible(), window->windowTitle(), window->lblUpdate->text(),
                             window->prgBar->value(), window->prgBar->maximum()});
            },
            [&](updater::Updater& u) { window = std::make_unique<updater::frmMain>(u); });
        server.onRequest = nullptr;

        EXPECT_EQ(server.requested,
                  (QStringList{listPath(), listSignaturePath(), "/files/Zorvan", "/files/Zorvan.sig", "/files/Dirvela",
                               "/files/Dirvela.sig", "/files/Bot", "/files/Bot.sig"}));
        EXPECT_EQ(desktop.killed, kPrograms);
        EXPECT_TRUE(killedWhileDownloading.isEmpty());
        ASSERT_EQ(desktop.boxes.size(), 2);
        EXPECT_EQ(desktop.boxes[1].icon, Icon::Information);
        EXPECT_EQ(desktop.boxes[1].title, texts::kTitle.toString());
        EXPECT_EQ(desktop.boxes[1].text, texts::kCompletada.toString());
        expectNew(release);

        // The window shows each step in turn with the bytes of its file, and hides at the end.
        QStringList steps;
        for (const Seen& s : seen) {
            if (!s.visible) continue;
            EXPECT_EQ(s.title, texts::kTitle.toString());
            if (steps.isEmpty() || steps.last() != s.label) steps.append(s.label);
        }
        EXPECT_EQ(steps, (QStringList{"Actualizando (1)...", "Actualizando (2)...", "Actualizando (3)..."}));
        for (int i = 0; i < 3; ++i) {
            int last = -1, maximum = -1;
            for (const Seen& s : seen)
                if (s.visible && s.label == steps.value(i)) {
                    EXPECT_GE(s.value, last);
                    last = s.value;
                    maximum = s.maximum;
                }
            EXPECT_EQ(last, release.files[i].size()) << i;
            EXPECT_EQ(maximum, release.files[i].size()) << i;
        }
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_FALSE(seen.last().visible);
    }
}

// Anything wrong with a download is "Error en la actualización", and the installed programs
// stay exactly as they were and keep running: no program is stopped, and no download, staged
// copy or partial file is left behind.
TEST_F(UpdaterTest, ARefusedDownloadLeavesTheOldProgramsAlone) {
    struct Case {
        const char* name;
        std::function<void(Release&)> change;              // before publishing
        std::function<void(UpdaterTest&, const Release&)> serve;  // after publishing
    };
    const auto none = [](UpdaterTest&, const Release&) {};
    const Case cases[] = {
        {"a tampered file of the right size", {},
         [](UpdaterTest& t, const Release& r) {
             QByteArray changed = r.files[1];
             changed[150] = 'X';
             t.server.serve("/files/Dirvela", changed);
         }},
        {"a missing signature", {}, [](UpdaterTest& t, const Release&) { t.server.remove("/files/Bot.sig"); }},
        {"an overlong signature", {},
         [](UpdaterTest& t, const Release& r) {
             t.server.serve("/files/Zorvan.sig",
                            updater::signRelease(t.key.secretKey, r.version, "Zorvan", r.files[0]) + "x");
         }},
        {"a file signed for another version", [](Release& r) { r.signedVersion[0] = "8"; }, none},
        {"a file signed as another program", [](Release& r) { r.signedAs[2] = "Zorvan"; }, none},
        {"a file signed with another key", [](Release& r) { r.secretKey = updater::newKeyPair().secretKey; }, none},
        {"a download longer than listed", {},
         [](UpdaterTest& t, const Release& r) { t.server.serve("/files/Dirvela", r.files[1] + "x"); }},
        {"a download longer than listed, its length unsaid", {},
         [](UpdaterTest& t, const Release& r) {
             t.server.serve("/files/Bot", HttpServer::Response{200, r.files[2] + QByteArray(100000, 'x'), false});
         }},
        {"a download announced longer, refused before its body", {},
         [](UpdaterTest& t, const Release& r) {
             t.stallMs = 15000;
             t.server.serve("/files/Zorvan", HttpServer::Response{200, r.files[0], true, 1 << 20, 0});
         }},
        {"a download shorter than listed", {},
         [](UpdaterTest& t, const Release& r) { t.server.serve("/files/Bot", r.files[2].chopped(1)); }},
        {"a missing file", {}, [](UpdaterTest& t, const Release&) { t.server.remove("/files/Dirvela"); }},
        {"a host that stalls inside a file", {},
         [](UpdaterTest& t, const Release& r) {
             t.stallMs = 300;
             t.server.serve("/files/Dirvela", HttpServer::Response{200, r.files[1], true, -1, 50});
         }},
        {"a host that stalls before a signature", {},
         [](UpdaterTest& t, const Release&) {
             t.stallMs = 300;
             t.server.serve("/files/Zorvan.sig",
                            HttpServer::Response{200, "", true, -1, HttpServer::kStallBeforeHeaders});
         }},
        // A byte every 100 ms keeps the stall timer quiet; only the file's deadline ends it.
        {"a download dripped a byte at a time", {},
         [](UpdaterTest& t, const Release& r) {
             t.fileSlackMs = 1000;
             HttpServer::Response drip{200, r.files[2]};
             drip.dripMs = 100;
             t.server.serve("/files/Bot", drip);
         }},
        {"a size that is not a number", {},
         [](UpdaterTest& t, const Release& r) {
             t.serveList(t.publish(r).replace("|200|", "|2OO|").toLatin1());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop = FakeDesktop{};
        stallMs = 5000;
        fileSlackMs = 30000;
        Release release;
        if (c.change) c.change(release);
        publish(release);
        c.serve(*this, release);
        run(QStringLiteral("8"));
        ASSERT_EQ(desktop.boxes.size(), 2);
        EXPECT_EQ(desktop.boxes[1].icon, Icon::Critical);
        EXPECT_EQ(desktop.boxes[1].title, texts::kTitle.toString());
        EXPECT_EQ(desktop.boxes[1].text, texts::kError.toString());
        EXPECT_TRUE(desktop.killed.isEmpty());
        expectOld();
    }
}

// A link planted at a download's name after the start is not written through: the download
// takes the name, and the link's target is left as it was.
TEST_F(UpdaterTest, ALinkAtADownloadNameIsNotFollowed) {
    QTemporaryDir elsewhere;
    server.onRequest = [&](const QString& path) {
        if (path != listSignaturePath()) return;
        for (const QString& program : kPrograms) {
            QFile victim(elsewhere.filePath(program));
            ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
            victim.write("victim");
            victim.close();
            ASSERT_TRUE(QFile::link(victim.fileName(), folder.filePath(program + "-2")));
        }
    };
    Release release;
    publish(release);
    run(QStringLiteral("8"));
    server.onRequest = nullptr;
    ASSERT_EQ(desktop.boxes.size(), 2);
    EXPECT_EQ(desktop.boxes[1].text, texts::kCompletada.toString());
    expectNew(release);
    for (const QString& program : kPrograms) {
        QFile victim(elsewhere.filePath(program));
        ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
        EXPECT_EQ(victim.readAll(), "victim") << program.toStdString();
    }
}

// A download that is changed, or replaced by a link, once it was verified is not swapped in:
// the swap reads each file again and compares it with what was verified.
TEST_F(UpdaterTest, ADownloadChangedAfterItsCheckIsNotSwappedIn) {
    QTemporaryDir elsewhere;
    struct Case {
        const char* name;
        std::function<void(const QString& path, const QByteArray& verified)> change;
    };
    const Case cases[] = {
        {"a byte changed",
         [](const QString& path, const QByteArray& verified) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             QByteArray changed = verified;
             changed[10] = 'X';
             file.write(changed);
         }},
        {"a link to the same bytes",
         [&](const QString& path, const QByteArray& verified) {
             QFile copy(elsewhere.filePath("Zorvan"));
             ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
             copy.write(verified);
             copy.close();
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::link(copy.fileName(), path));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installOld();
        desktop = FakeDesktop{};
        Release release;
        publish(release);
        // The game's file is in and verified by the time the Bot is asked for.
        server.onRequest = [&](const QString& path) {
            if (path == u"/files/Bot") c.change(folder.filePath("Zorvan-2"), release.files[0]);
        };
        run(QStringLiteral("8"));
        server.onRequest = nullptr;
        ASSERT_EQ(desktop.boxes.size(), 2);
        EXPECT_EQ(desktop.boxes[1].icon, Icon::Critical);
        EXPECT_EQ(desktop.boxes[1].text, texts::kError.toString());
        expectOld();
    }
}

// "Cancelar" (or closing the window) ends the Updater at once with no message, and removes
// whatever was downloaded, partial or whole.
TEST_F(UpdaterTest, CancelStopsAtAnyMomentAndRemovesTheDownloads) {
    struct Case {
        const char* name;
        int file;             // the server stops answering inside this file ...
        bool inSignature;     // ... or before its signature
        qint64 stallAfter;
        QString cancelAt;     // ... and the user cancels at this step, once bytes have come
        bool closeWindow;
    };
    const Case cases[] = {
        {"inside the game's download", 0, false, 40, "Actualizando (1)...", false},
        {"inside the Bot's download", 2, false, 120, "Actualizando (3)...", false},
        {"waiting for a signature, by closing the window", 1, true, HttpServer::kStallBeforeHeaders,
         "Actualizando (2)...", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop = FakeDesktop{};
        Release release;
        publish(release);
        const QString stalledPath = "/files/" + kPrograms[c.file] + (c.inSignature ? ".sig" : "");
        server.serve(stalledPath, HttpServer::Response{200, release.files[c.file], true, -1, c.stallAfter});
        std::unique_ptr<updater::frmMain> window;
        bool cancelled = false;
        Seen atCancel{};
        const auto cancel = [&] {
            if (cancelled) return;
            cancelled = true;
            atCancel = {window->isVisible(), window->windowTitle(), window->lblUpdate->text(),
                        window->prgBar->value(), window->prgBar->maximum()};
            // As a click comes: from the event loop.
            if (c.closeWindow) QTimer::singleShot(0, window.get(), &QWidget::close);
            else QTimer::singleShot(0, window->cmdCancelar, &QPushButton::click);
        };
        server.onRequest = [&](const QString& path) {
            if (path == stalledPath && c.stallAfter < 0) cancel();
        };
        run(QStringLiteral("8"),
            [&](updater::Updater& u) {
                if (c.stallAfter >= 0 && u.lblUpdate() == c.cancelAt && u.progressValue() >= c.stallAfter) cancel();
            },
            [&](updater::Updater& u) { window = std::make_unique<updater::frmMain>(u); });
        server.onRequest = nullptr;
        EXPECT_TRUE(cancelled);
        EXPECT_TRUE(atCancel.visible);
        EXPECT_EQ(atCancel.label, c.cancelAt);
        if (c.stallAfter >= 0) {
            EXPECT_EQ(atCancel.value, c.stallAfter);
            EXPECT_EQ(atCancel.maximum, release.files[c.file].size());
        }
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(desktop.boxes.size(), 1);  // the offer only
        expectOld();
    }
}

}  // namespace
}  // namespace zorvan::testing
