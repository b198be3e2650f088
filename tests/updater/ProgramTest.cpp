// The Updater program as the game starts it, and the publishing tool's releases.
#include "ProgramRunner.h"
#include "UpdaterFixture.h"
#include "updater/Texts.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

class ProgramTest : public UpdaterTest {
public:
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void SetUp() override {
        UpdaterTest::SetUp();
        ASSERT_TRUE(QFile::copy(builtProgram("src/updater/Updater"), updater()));
        QFile::setPermissions(updater(), QFile::permissions(builtProgram("src/updater/Updater")));
    }
    QString updater() const { return folder.filePath("Updater"); }
    QProcessEnvironment environment() const {
        return updaterEnvironment(server.url(listPath()).toString(), key.publicKey);
    }
};

// Ends on its own, without a window or a box that would wait for someone, having asked for
// the list only when it had a version to compare.
TEST_F(ProgramTest, EndsAtOnceWithNothingToDo) {
    struct Case {
        const char* name;
        QStringList arguments;
        QByteArray list;
        bool listRequested;
    };
    const Case cases[] = {
        {"an empty command line", {}, "9|u1|1|u3|3|u5|5", false},
        {"up to date", {"8"}, "8|u1|1|u3|3|u5|5\r\n", true},
        {"a list of six fields", {"8"}, "9|u1|1|u3|3|u5\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serveList(c.list);
        server.requested.clear();
        QProcess program;
        ASSERT_TRUE(runToEnd(program, updater(), c.arguments, environment()));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(server.requested, c.listRequested ? QStringList{listPath()} : QStringList{});
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    }
}

// While one copy waits for the answer to its offer, a second copy for the same folder ends
// at once without asking for anything.
TEST_F(ProgramTest, OneCopyPerProgramFolder) {
    publish({});
    QProcess first;
    first.setProcessEnvironment(environment());
    first.start(updater(), {"8"});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The list and its signature.
    ASSERT_TRUE(waitFor([&] { return server.requested.size() == 2; }));
    QProcess second;
    EXPECT_TRUE(runToEnd(second, updater(), {"8"}, environment(), 10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(server.requested.size(), 2);
    EXPECT_EQ(first.state(), QProcess::Running);  // still asking
    first.kill();
    first.waitForFinished(5000);
}

// A release made with the tool is what the Updater installs: from the key pair to the list.
TEST_F(ProgramTest, ToolPublishesAReleaseTheUpdaterInstalls) {
    const QString tool = builtProgram("tools/zorvan-publish");
    QTemporaryDir work;
    const QString secret = work.filePath("update.key");
    QProcess keygen;
    ASSERT_TRUE(runToEnd(keygen, tool, {"keygen", secret}, QProcessEnvironment::systemEnvironment()));
    ASSERT_EQ(keygen.exitCode(), 0);
    const QByteArray publicHex = keygen.readAllStandardOutput().trimmed();
    ASSERT_EQ(publicHex.size(), 64);
    EXPECT_EQ(QFile::permissions(secret), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                              QFileDevice::WriteUser);

    // The programs to publish, named as they are installed.
    Release release;
    QDir(work.path()).mkdir("build");
    QStringList inputs;
    for (int i = 0; i < 3; ++i) {
        inputs << work.filePath("build/" + kPrograms[i]);
        QFile file(inputs.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(release.files[i]);
    }
    const QString out = work.filePath("out");
    const QString base = server.url("/-Zorvan/9/").toString();
    QProcess sign;
    ASSERT_TRUE(runToEnd(sign, tool,
                         QStringList{"sign", "--key", secret, "--version", "9", "--url", base, "--out", out} + inputs,
                         QProcessEnvironment::systemEnvironment()));
    ASSERT_EQ(sign.exitCode(), 0) << sign.readAllStandardError().toStdString();

    // The upload: everything in the folder under the base URL, the list and its signature at
    // their place.
    const QByteArray line = readFile(out + "/Zorvan.txt");
    EXPECT_EQ(line, QStringLiteral("9|%1Zorvan|100|%1Dirvela|200|%1Bot|300\r\n").arg(base).toLatin1());
    EXPECT_EQ(sign.readAllStandardOutput().trimmed(), line.trimmed());
    server.serve(listPath(), line);
    server.serve(listSignaturePath(), readFile(out + "/Zorvan.txt.sig"));
    for (const QString& name : QDir(out).entryList(QDir::Files))
        server.serve("/-Zorvan/9/" + name, readFile(out + '/' + name));
    key.publicKey = QByteArray::fromHex(publicHex);
    run("8");
    ASSERT_EQ(desktop.boxes.size(), 2);
    EXPECT_EQ(desktop.boxes[1].text, updater::texts::kCompletada.toString());
    QFile::remove(updater());
    expectNew(release);

    // A list that asks for a full download is signed on its own; its link is then shown.
    const QString fullList = work.filePath("full/Zorvan.txt");
    QDir(work.path()).mkdir("full");
    const QByteArray fullLine = "10|http://updates.example.org/zorvan-10.tar.gz|0|0|0|0|0\r\n";
    {
        QFile file(fullList);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fullLine);
    }
    QProcess signList;
    ASSERT_TRUE(runToEnd(signList, tool, {"sign-list", "--key", secret, fullList},
                         QProcessEnvironment::systemEnvironment()));
    ASSERT_EQ(signList.exitCode(), 0) << signList.readAllStandardError().toStdString();
    server.serve(listPath(), fullLine);
    server.serve(listSignaturePath(), readFile(fullList + ".sig"));
    desktop = FakeDesktop{};
    run("9");
    ASSERT_EQ(desktop.boxes.size(), 2);
    EXPECT_EQ(desktop.clipboard, "http://updates.example.org/zorvan-10.tar.gz");

    // What the tool refuses to make.
    struct Refusal {
        const char* name;
        QStringList arguments;
    };
    const Refusal refusals[] = {
        {"a key made again", {"keygen", secret}},
        {"a version that is not a number", {"sign", "--key", secret, "--version", "9b", "--url", base, "--out", out}},
        {"a link that is not a web address", {"sign", "--key", secret, "--version", "9", "--url", "ftp://h/", "--out", out}},
        {"no secret key", {"sign", "--key", work.filePath("none"), "--version", "9", "--url", base, "--out", out}},
        {"two files", {"sign", "--key", secret, "--version", "9", "--url", base, "--out", out, inputs[0], inputs[1]}},
        {"a list that is not there", {"sign-list", "--key", secret, work.filePath("none.txt")}},
        {"a list that is not one line of seven fields", {"sign-list", "--key", secret, inputs[0]}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        QProcess refused;
        QStringList arguments = r.arguments;
        if (arguments[0] == u"sign" && r.arguments.size() == 9) arguments += inputs;
        ASSERT_TRUE(runToEnd(refused, tool, arguments, QProcessEnvironment::systemEnvironment()));
        EXPECT_NE(refused.exitCode(), 0);
    }
}

}  // namespace
}  // namespace zorvan::testing
