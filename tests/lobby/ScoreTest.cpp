/*
 * Tests for Score, which keeps one win count per machine and user in "stats.dat" inside a folder.
 * The fixture gives each test a fresh temporary folder and enciphers records the way the file
 * stores them. It also reads and writes raw bytes, so tests can plant damaged files and check that
 * reading leaves them as they were. A record is "pc*user*score". LeerPuntaje loads it, and each
 * recordWin or recordLoss steps the value and writes the file again.
 */
#include "lobby/Score.h"

#include "BuildSettings.h"
#include "shared/Cipher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace zorvan;
using namespace Qt::StringLiterals;

namespace {

class ScoreTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(u"stats.dat"_s); }

    // Both defaults match the "PC1*ana*…" records that most cases plant, so a bare score() reads
    // those records as its own.
    Score score(const QString& pc = u"PC1"_s, const QString& user = u"ana"_s) const {
        return Score(dir.path(), pc, user);
    }

    // Uses the build's score password. Callers append the CR LF line end themselves, as the file
    // holds it.
    static QString enciphered(const QString& record) {
        return Encriptar(record, QString::fromLatin1(build::kScorePassword), false);
    }

    void writeBytes(const QByteArray& bytes) const {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray readBytes() const {
        QFile f(path());
        // A missing file reads as "<missing>", so a comparison with expected bytes fails instead
        // of matching an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The score that a fresh start on this machine reads from the folder.
    std::int16_t readAtStart(const QString& pc = u"PC1"_s, const QString& user = u"ana"_s) const {
        // A new Score on the same folder, so nothing held in an earlier object's memory can reach
        // the result.
        Score s = score(pc, user);
        s.LeerPuntaje();
        return s.value();
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(ScoreTest, TheFileIsOneEncipheredLineOfTheRecord) {
    Score s = score();
    s.recordWin();
    EXPECT_EQ(s.record(), u"PC1*ana*1"_s);
    EXPECT_EQ(readBytes(), enciphered(u"PC1*ana*1"_s).toLatin1() + "\r\n");
}

TEST_F(ScoreTest, ReadsOnlyTheRecordOfThisMachineAndUser) {
    struct Case { const char* name; QString record; QString pc; QString user; int expected; };
    // Names must match exactly, case included. The score must be a plain signed 16-bit decimal: a
    // blank, a letter, 32768 or an empty field reads as 0, while -32768 is accepted. There must be
    // exactly three fields.
    const Case cases[] = {
        {"own record", u"PC1*ana*12"_s, u"PC1"_s, u"ana"_s, 12},
        {"negative score", u"PC1*ana*-32768"_s, u"PC1"_s, u"ana"_s, -32768},
        {"user ana read as Ana", u"PC1*ana*12"_s, u"PC1"_s, u"Ana"_s, 0},
        {"another computer", u"PC1*ana*12"_s, u"PC2"_s, u"ana"_s, 0},
        {"empty names on both sides", u"**7"_s, u""_s, u""_s, 7},
        {"score not a number", u"PC1*ana*x"_s, u"PC1"_s, u"ana"_s, 0},
        {"score with a blank", u"PC1*ana* 5"_s, u"PC1"_s, u"ana"_s, 0},
        {"score beyond 16 bits", u"PC1*ana*32768"_s, u"PC1"_s, u"ana"_s, 0},
        {"empty score field", u"PC1*ana*"_s, u"PC1"_s, u"ana"_s, 0},
        {"two fields", u"PC1*12"_s, u"PC1"_s, u"ana"_s, 0},
        {"four fields", u"PC1*ana*1*2"_s, u"PC1"_s, u"ana"_s, 0},
        // The record is stored as the cipher's filter leaves it; a name the filter changes
        // still finds its own score.
        {"user name with an underscore", u"build-host*ana_b*3"_s, u"build-host"_s, u"ana_b"_s, 3},
        {"user name with an accent", u"PC1*José*4"_s, u"PC1"_s, u"José"_s, 4},
    };
    // Every case overwrites the same file, and each read uses a new Score.
    for (const Case& c : cases) {
        writeBytes(enciphered(c.record).toLatin1() + "\r\n");
        EXPECT_EQ(readAtStart(c.pc, c.user), c.expected) << c.name;
    }
}

TEST_F(ScoreTest, ADamagedOrForeignFileReadsAsZero) {
    const QByteArray good = enciphered(u"PC1*ana*12"_s).toLatin1();
    struct Case { const char* name; QByteArray bytes; int expected; };
    // The cases show the enciphered text ending in "]". Reading keeps what comes up to the first
    // "]", so later lines and a missing line end change nothing, while dropping that last byte
    // reads as 0.
    const Case cases[] = {
        {"text after the first ] ignored", good + "\r\n[junk]()]\r\nmore", 12},
        {"no line break", good, 12},
        {"empty file", "", 0},
        {"no ]", good.chopped(1) + "\r\n", 0},
        {"one character edited", QByteArray(good).replace(5, 1, "#"), 0},
        {"plain record", "PC1*ana*12\r\n", 0},
        {"binary junk", QByteArray("\0\xff[\x80()]\r", 9), 0},
    };
    for (const Case& c : cases) {
        writeBytes(c.bytes);
        Score s = score();
        s.recordWin();  // a score in memory that a bad file must reset
        // recordWin has just written its own record, so the bad bytes are put back before the
        // read.
        writeBytes(c.bytes);
        s.LeerPuntaje();
        EXPECT_EQ(s.value(), c.expected) << c.name;
        EXPECT_EQ(readBytes(), c.bytes) << c.name << ": reading never writes";
    }
}

TEST_F(ScoreTest, AMissingFileLeavesZeroAndWritesNothing) {
    EXPECT_EQ(readAtStart(), 0);
    EXPECT_FALSE(QFile::exists(path()));
}

// The folder starts empty, so LeerPuntaje gives 0. Then 0+1-1+1+1 = 2, and a fresh start reads the
// same 2.
TEST_F(ScoreTest, ThreeWinsAndOneLossInAFreshFolderGiveTwo) {
    Score s = score();
    s.LeerPuntaje();
    s.recordWin();
    s.recordLoss();
    s.recordWin();
    s.recordWin();
    EXPECT_EQ(s.value(), 2);
    EXPECT_EQ(readAtStart(), 2);
}

TEST_F(ScoreTest, StepsStopAtTheEndsOfTheRangeAndTheFileIsStillWritten) {
    struct Case { const char* record; bool win; int expected; };
    // At 32767 a win stays 32767, and at -32768 a loss stays -32768. A step away from either end
    // moves by one.
    const Case cases[] = {
        {"PC1*ana*32767", true, 32767},
        {"PC1*ana*-32768", false, -32768},
        {"PC1*ana*32767", false, 32766},
        {"PC1*ana*-32768", true, -32767},
    };
    for (const Case& c : cases) {
        writeBytes(enciphered(QString::fromLatin1(c.record)).toLatin1() + "\r\n");
        Score s = score();
        s.LeerPuntaje();
        // With the file deleted, the check below passes only if the step wrote the file again,
        // even a step that left the value as it was.
        ASSERT_TRUE(QFile::remove(path()));
        c.win ? s.recordWin() : s.recordLoss();
        EXPECT_EQ(s.value(), c.expected) << c.record;
        EXPECT_EQ(readAtStart(), c.expected) << c.record << ": the file is written again";
    }
}

// A write that fails (here: the file size limit of the process, which binds root too) keeps the
// old file as it was and the new score in memory.
TEST_F(ScoreTest, AFailedWriteKeepsTheOldFileAndTheScoreInMemory) {
    Score s = score();
    s.recordWin();
    const QByteArray before = readBytes();

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit tiny = old;
    // Every write longer than 8 bytes now fails. SIGXFSZ is ignored so that the process gets a
    // failed write instead of being ended.
    tiny.rlim_cur = 8;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    s.recordWin();
    s.recordWin();
    // The limit and the handler are restored before any expectation, so gtest can write its
    // output.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    // Three wins in memory, but the file still holds the first one: readAtStart gives 1.
    EXPECT_EQ(s.value(), 3);
    EXPECT_EQ(readBytes(), before);
    EXPECT_EQ(readAtStart(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"stats.dat"_s}) << "no leftovers";
    // 3-1 = 2 is written, now that writes work again.
    s.recordLoss();
    EXPECT_EQ(readAtStart(), 2) << "the next write that works stores the score in memory";
}
