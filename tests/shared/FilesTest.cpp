#include "shared/Files.h"

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace zorvan;
using namespace Qt::StringLiterals;

namespace {

class FilesTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    void writeBytes(const QString& file, const QByteArray& bytes) const {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray readBytes(const QString& file) const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(FilesTest, LeerArchivoEndsEveryLineWithCrLf) {
    struct Case { const char* name; QByteArray disk; QString text; };
    const Case cases[] = {
        {"two lines, no final break", "uno\r\ndos", u"uno\r\ndos\r\n"_s},
        {"final break kept once", "uno\r\ndos\r\n", u"uno\r\ndos\r\n"_s},
        {"lone CR ends a line", "uno\rdos\r", u"uno\r\ndos\r\n"_s},
        {"lone LF stays inside the line", "uno\ndos", u"uno\ndos\r\n"_s},
        {"empty lines survive", "\r\n\r\nx", u"\r\n\r\nx\r\n"_s},
        {"CR CR LF is an empty line", "a\r\r\nb", u"a\r\n\r\nb\r\n"_s},
        {"empty file", "", u""_s},
        {"Windows-1252 bytes", "Jos\xE9 \x80 \xF0", u"José € ð\r\n"_s},
    };
    for (const Case& c : cases) {
        const QString file = path("case.dat");
        writeBytes(file, c.disk);
        EXPECT_EQ(LeerArchivo(file), c.text) << c.name;
    }
}

TEST_F(FilesTest, EscribirArchivoReplacesTheFileWithTextAndCrLf) {
    struct Case { const char* name; QString text; QByteArray disk; };
    const Case cases[] = {
        {"empty text", u""_s, "\r\n"},
        {"one line", u"Zorvan"_s, "Zorvan\r\n"},
        {"accents as single bytes", u"é ñ €"_s, "\xE9 \xF1 \x80\r\n"},
        {"outside the code page", u"日"_s, "?\r\n"},
    };
    const QString file = path("nick.dat");
    writeBytes(file, QByteArray(1000, 'x'));  // a longer old content must not linger
    for (const Case& c : cases) {
        EscribirArchivo(c.text, file);
        EXPECT_EQ(readBytes(file), c.disk) << c.name;
    }
}

TEST_F(FilesTest, WhatIsWrittenReadsBack) {
    const QString file = path("stats.dat");
    EscribirArchivo(u"línea uno\r\nlínea dos"_s, file);
    EXPECT_EQ(LeerArchivo(file), u"línea uno\r\nlínea dos\r\n"_s);
}

TEST_F(FilesTest, MissingOrUnreadableFilesAreEmptyAndDoNotExist) {
    EXPECT_FALSE(ExisteArchivo(path("missing.dat")));
    EXPECT_EQ(LeerArchivo(path("missing.dat")), QString());
    EXPECT_FALSE(ExisteArchivo(dir.path()));
    EXPECT_EQ(LeerArchivo(dir.path()), QString());
    EXPECT_FALSE(ExisteArchivo(QString()));
    EXPECT_EQ(LeerArchivo(QString()), QString());
    EscribirArchivo(u"x"_s, QString());  // nothing to write to, and nothing said

    const QString present = path("ip.dat");
    writeBytes(present, "");
    EXPECT_TRUE(ExisteArchivo(present));
}

TEST_F(FilesTest, WritingIntoAMissingFolderDoesNothing) {
    const QString file = path("no/such/folder/x.dat");
    EscribirArchivo(u"x"_s, file);
    EXPECT_FALSE(ExisteArchivo(file));
}

TEST_F(FilesTest, AnOversizedFileReadsAsEmpty) {
    const QString file = path("huge.dat");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxFileBytes + 1));  // sparse: costs no disk
    }
    EXPECT_TRUE(ExisteArchivo(file));
    EXPECT_EQ(LeerArchivo(file), QString());
}

// The system cuts the write short (the process's file size limit, which binds root too): the
// old content stays whole.
TEST_F(FilesTest, AWriteCutShortLeavesTheOldFile) {
    const QString file = path("stats.dat");
    EscribirArchivo(u"old content"_s, file);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit tiny = old;
    tiny.rlim_cur = 4;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    EscribirArchivo(u"a longer new content"_s, file);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(readBytes(file), "old content\r\n");
}
