// The check: the list is fetched and read, the update is offered, and the cases where the
// Updater ends without downloading anything.
#include "UpdaterFixture.h"
#include "updater/Texts.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

using Icon = MessageBoxes::Icon;
using Answer = MessageBoxes::Answer;
namespace texts = updater::texts;

// The list's version equals the command line's, so the Updater stops after the list and does not
// fetch the signature.
TEST_F(UpdaterTest, UpToDateEndsWithoutAWord) {
    serveList("8|u1|1|u3|3|u5|5\r\n");
    run(QStringLiteral("8"));
    EXPECT_TRUE(desktop.boxes.isEmpty());
    EXPECT_TRUE(desktop.killed.isEmpty());
    EXPECT_EQ(server.requested, QStringList{listPath()});
    // The list never comes from a cache on the way.
    ASSERT_EQ(server.heads.size(), 1);
    // heads holds the raw request head, so the match depends on the header's exact spelling and
    // spacing.
    EXPECT_TRUE(server.heads[0].contains("Cache-Control: no-cache")) << server.heads[0].toStdString();
    expectOld();
}

// Ends silently, without downloading, stopping or asking anything: a list that cannot be had,
// read or trusted.
TEST_F(UpdaterTest, EndsSilentlyWithoutAUsableList) {
    struct Case {
        const char* name;
        QString commandLine;
        std::function<void(UpdaterTest&)> setUp;
        bool listRequested;
    };
    // signedWith returns a set-up that serves a validly published list with the given bytes as its
    // signature, so the signature cases differ only in those bytes.
    const auto signedWith = [](const QByteArray& signature) {
        return [signature](UpdaterTest& t) {
            t.serveList(t.publish({}).toLatin1() + "\r\n");
            t.server.serve(t.listSignaturePath(), signature);
        };
    };
    // Every size and trailing link is zero, so this list asks for a full download elsewhere. It
    // must still be refused when it is unsigned or signed with another key.
    const QByteArray fullDownload = "9|http://elsewhere.invalid/zorvan.zip|0|0|0|0|0\r\n";
    // The seven fields are valid, but 64 KiB of trailing spaces push the body past the size limit,
    // so only that limit can end these cases.
    const QByteArray tooLong = "9|http://127.0.0.1/a|1|http://127.0.0.1/b|1|http://127.0.0.1/c|1" +
                               QByteArray(64 * 1024, ' ');
    const Case cases[] = {
        {"six fields", "8", [](UpdaterTest& t) { t.serveList("9|u1|1|u3|3|u5"); }, true},
        {"eight fields", "8", [](UpdaterTest& t) { t.serveList("9|u1|1|u3|3|u5|5|x\r\n"); }, true},
        {"no list", "8", [](UpdaterTest&) {}, true},
        {"an empty list", "8", [](UpdaterTest& t) { t.serveList(""); }, true},
        {"a list over 64 KiB", "8", [tooLong](UpdaterTest& t) { t.serveList(tooLong); }, true},
        {"a list over 64 KiB, length unsaid", "8",
         [tooLong](UpdaterTest& t) {
             // announceLength false sends no Content-Length, so the limit must be enforced while
             // reading rather than from the header.
             t.server.serve(t.listPath(), HttpServer::Response{200, tooLong, false});
         },
         true},
        {"a server error", "8",
         [](UpdaterTest& t) { t.server.serve(t.listPath(), HttpServer::Response{500, "9|u1|1|u3|3|u5|5"}); }, true},
        {"a host that never answers", "8",
         [](UpdaterTest& t) {
             // stallMs drops below the loop's 5000 so the silent server is given up on quickly;
             // kStallBeforeHeaders means no byte of the answer is ever sent.
             t.stallMs = 300;
             t.server.serve(t.listPath(), HttpServer::Response{200, "9|u1|1|u3|3|u5|5", true, -1,
                                                               HttpServer::kStallBeforeHeaders});
         },
         true},
        {"a list that stops halfway", "8",
         [](UpdaterTest& t) {
             t.stallMs = 300;
             // The headers and the first 6 body bytes, "9|u1|1", then silence.
             t.server.serve(t.listPath(), HttpServer::Response{200, "9|u1|1|u3|3|u5|5", true, -1, 6});
         },
         true},
        {"an unsigned list", "8",
         [](UpdaterTest& t) {
             t.publish({});
             // publish served both the list and its signature; only the signature is withdrawn,
             // leaving a well-formed list unsigned.
             t.server.remove(t.listSignaturePath());
         },
         true},
        {"an unsigned list that asks for a full download", "8",
         [fullDownload](UpdaterTest& t) {
             t.serveList(fullDownload);
             t.server.remove(t.listSignaturePath());
         },
         true},
        {"a list signed with another key", "8",
         [fullDownload](UpdaterTest& t) {
             t.serveList(fullDownload);
             // The signature comes from a freshly made key pair, not from the key the Updater is
             // given.
             t.server.serve(t.listSignaturePath(), updater::signList(updater::newKeyPair().secretKey, fullDownload));
         },
         true},
        {"a list changed after signing", "8",
         [](UpdaterTest& t) {
             const QByteArray line = t.publish({}).toLatin1() + "\r\n";
             QByteArray older = line;
             // Only the first byte changes, so the served bytes no longer match the signature made
             // over the original line.
             older[0] = '7';
             t.server.serve(t.listPath(), older);
         },
         true},
        {"a file's signature over the list's bytes", "8",
         [&](UpdaterTest& t) {
             // The signature covers the list's bytes but is made as a release file signature, so
             // it must not pass as a list signature.
             signedWith(updater::signRelease(t.key.secretKey, "9", "Zorvan", t.publish({}).toLatin1() + "\r\n"))(t);
         },
         true},
        {"a list signature one byte too long", "8",
         [&](UpdaterTest& t) {
             // The extra byte makes the signature one byte longer than a valid one.
             signedWith(updater::signList(t.key.secretKey, t.publish({}).toLatin1() + "\r\n") + "x")(t);
         },
         true},
        // A byte every 200 ms keeps every stall timer quiet; only the list's deadline ends it.
        {"a list dripped a byte at a time", "8",
         [](UpdaterTest& t) {
             // At 200 ms a byte, a full list line takes well over the 1 s deadline, so only the
             // deadline can end this case.
             t.listDeadlineMs = 1000;
             const QByteArray line = t.publish({}).toLatin1() + "\r\n";
             HttpServer::Response drip{200, line};
             drip.dripMs = 200;
             t.server.serve(t.listPath(), drip);
         },
         true},
        {"an empty command line", "", [](UpdaterTest& t) { t.publish({}); }, false},
        {"another copy running", "8",
         [](UpdaterTest& t) {
             // With claimGranted false the fake desktop refuses the folder claim, as if another
             // copy held it, so the list is never fetched.
             t.desktop.claimGranted = false;
             t.publish({});
         },
         false},
    };
    // Each case first resets the served paths, the request log, both timeouts and the fake
    // desktop, so nothing from an earlier case carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.remove(listPath());
        server.remove(listSignaturePath());
        server.requested.clear();
        stallMs = 5000;
        listDeadlineMs = 30000;
        desktop = FakeDesktop{};
        c.setUp(*this);
        run(c.commandLine);
        EXPECT_TRUE(desktop.boxes.isEmpty());
        EXPECT_TRUE(desktop.killed.isEmpty());
        // Only the list and its signature are asked for (Qt may ask again on a connection the
        // server closed).
        EXPECT_EQ(server.requested.isEmpty(), !c.listRequested);
        // The two counts adding up to the whole log allows repeated requests but no other path.
        EXPECT_EQ(server.requested.count(listPath()) + server.requested.count(listSignaturePath()),
                  server.requested.size());
        expectOld();
    }
}

TEST_F(UpdaterTest, AHostThatRefusesTheConnectionEndsSilently) {
    // Listening and then closing yields a port with no listener, so the connection is refused at
    // once.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    updater::UpdaterOptions options;
    options.folder = folder.path();
    options.listUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/-Zorvan/Zorvan.txt").arg(port));
    updater::Updater u(desktop.services(), options);
    QEventLoop loop;
    // A queued connection runs quit only once loop.exec is running, so an ended signal emitted
    // inside start still stops the loop.
    QObject::connect(&u, &updater::Updater::ended, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // The 20 s timer stops a hung Updater from blocking the test; the stage check below tells the
    // two endings apart.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    u.start(QStringLiteral("8"));
    loop.exec();
    EXPECT_EQ(u.stage(), updater::Updater::Stage::Ended);
    EXPECT_TRUE(desktop.boxes.isEmpty());
    expectOld();
}

TEST_F(UpdaterTest, RefusingTheOfferChangesNothing) {
    publish({});
    // The fake desktop answers No to the yes/no offer.
    desktop.answer = Answer::No;
    run(QStringLiteral("8"));
    ASSERT_EQ(desktop.boxes.size(), 1);
    EXPECT_EQ(desktop.boxes[0].icon, Icon::Information);
    EXPECT_EQ(desktop.boxes[0].title, texts::kTitle.toString());
    EXPECT_EQ(desktop.boxes[0].text, texts::kOferta.toString());
    EXPECT_TRUE(desktop.boxes[0].yesNo);
    EXPECT_TRUE(desktop.killed.isEmpty());
    // The signature is fetched before the offer is shown, so a refused offer still logs both
    // requests.
    EXPECT_EQ(server.requested, (QStringList{listPath(), listSignaturePath()}));
    expectOld();
    // The next start offers it again.
    run(QStringLiteral("8"));
    // desktop is not reset between the runs, so a count of 2 means exactly one new offer.
    EXPECT_EQ(desktop.boxes.size(), 2);
}

// The list says the game must be downloaded again, or names a version below the installed one
// (which is never installed): the link goes to the clipboard and is shown with the message;
// nothing is stopped or downloaded.
TEST_F(UpdaterTest, ANewVersionThatNeedsAFullDownloadGivesTheLink) {
    struct Case {
        QByteArray list;
        QString link;
    };
    const Case cases[] = {
        {"9|link|0|0|0|0|0\r\n", "link"},
        // 6 is below 8 - 1.
        {"6|http://example.invalid/Zorvan-6.zip|1|u3|3|u5|5\r\n", "http://example.invalid/Zorvan-6.zip"},
        // 7 and 7.9 are not, but are below 8: an older release, however well signed.
        {"7|http://127.0.0.1:9/files/Zorvan|100|http://127.0.0.1:9/files/Dirvela|200|http://127.0.0.1:9/files/Bot|300",
         "http://127.0.0.1:9/files/Zorvan"},
        {"7.9|x|1|u3|3|u5|5", "x"},
        {"abc|x|1|u3|3|u5|5", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        // A fresh desktop and an empty request log make the box count and the requests belong to
        // this case alone.
        desktop = FakeDesktop{};
        server.requested.clear();
        serveList(c.list);
        run(QStringLiteral("8"));
        // The first box is the offer and the second the link message; a third would mean a
        // download or another question.
        ASSERT_EQ(desktop.boxes.size(), 2);
        EXPECT_EQ(desktop.boxes[0].text, texts::kOferta.toString());
        EXPECT_EQ(desktop.boxes[1].icon, Icon::Information);
        EXPECT_EQ(desktop.boxes[1].title, texts::kTitle.toString());
        // The message text, a blank line, and then the link exactly as it appears in the list.
        EXPECT_EQ(desktop.boxes[1].text, texts::kVolverABajar.toString() + QStringLiteral("\n\n") + c.link);
        EXPECT_EQ(desktop.clipboard, c.link);
        EXPECT_TRUE(desktop.killed.isEmpty());
        // Only the list and its signature are requested, so none of the listed files is
        // downloaded.
        EXPECT_EQ(server.requested, (QStringList{listPath(), listSignaturePath()}));
        expectOld();
    }
}

}  // namespace
}  // namespace zorvan::testing
