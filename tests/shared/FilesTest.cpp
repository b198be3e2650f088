/*
 * These tests cover the file helpers, using a temporary folder that the fixture owns. LeerArchivo
 * decodes Windows-1252 and ends every line with CR LF. EscribirArchivo replaces a file with
 * encoded text plus a final CR LF, and leaves the old file and its folder as they were when a
 * write fails. ExisteArchivo and LeerArchivo treat anything but a regular file, or a link to one,
 * as missing. Oversized files read as empty.
 */
#include "shared/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zorvan;
using namespace Qt::StringLiterals;

namespace {

class FilesTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    void writeBytes(const QString& file, const QByteArray& bytes) const {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Checks that every byte was written, so a case never starts from a partial file.
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray readBytes(const QString& file) const {
        QFile f(file);
        // On failure this returns a marker that matches none of the expected contents, so an
        // unreadable file fails the comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    // QTemporaryDir deletes the folder and everything in it when the fixture is destroyed.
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
    // Every case rewrites the same file, since opening it write-only truncates it.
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
    // The old content is longer than any case's output, so leftover bytes would show up in the
    // comparison.
    writeBytes(file, QByteArray(1000, 'x'));  // a longer old content must not linger
    for (const Case& c : cases) {
        EscribirArchivo(c.text, file);
        EXPECT_EQ(readBytes(file), c.disk) << c.name;
    }
}

TEST_F(FilesTest, WhatIsWrittenReadsBack) {
    const QString file = path("stats.dat");
    EscribirArchivo(u"línea uno\r\nlínea dos"_s, file);
    // Only the final CR LF differs from the text that was written.
    EXPECT_EQ(LeerArchivo(file), u"línea uno\r\nlínea dos\r\n"_s);
}

TEST_F(FilesTest, MissingOrUnreadableFilesAreEmptyAndDoNotExist) {
    EXPECT_FALSE(ExisteArchivo(path("missing.dat")));
    EXPECT_EQ(LeerArchivo(path("missing.dat")), QString());
    // A folder is not treated as a file: it neither exists nor reads as text.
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
        // One byte over the limit is enough for the whole file to read as empty.
        ASSERT_TRUE(f.resize(kMaxFileBytes + 1));  // sparse: costs no disk
    }
    EXPECT_TRUE(ExisteArchivo(file));
    EXPECT_EQ(LeerArchivo(file), QString());
}

// A full disk, made with a file-size limit in a child process (the write fails with EFBIG, as
// with ENOSPC): the old file keeps its content and no temporary file is left beside it.
TEST_F(FilesTest, AFailedWriteLeavesTheOldFileAsItWas) {
    struct Case { const char* name; rlim_t limit; QString text; };
    const Case cases[] = {
        {"no room for a byte", 0, u"Pepe"_s},
        {"room for part of it", 3, u"Pepe"_s},
        {"a long text cut short", 100, QString(5000, u'x')},
    };
    const QByteArray old = "P\xE9p\xE9\r\n";
    for (const Case& c : cases) {
        const QString file = path("nick.dat");
        writeBytes(file, old);
        // The file-size limit is set in a forked child, so it never restricts the test process
        // itself.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit full{c.limit, c.limit};
            ::setrlimit(RLIMIT_FSIZE, &full);
            ::_exit(EscribirArchivo(c.text, file) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": the write said it succeeded";
        EXPECT_EQ(readBytes(file), old) << c.name;
        // Hidden files are listed too, so a leftover temporary file would show up beside nick.dat.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"nick.dat"_s}) << c.name;
    }
}

// Only regular files are read: a pipe (which would block the open until a writer came), a
// folder, a device, and links to them all read as missing, at once, and are never replaced.
TEST_F(FilesTest, WhatIsNoRegularFileIsMissingAndLeftAlone) {
    const QByteArray fifo = QFile::encodeName(path("pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder"_s));
    struct Case { const char* name; QString file; const char* linkTo; };
    const Case cases[] = {
        {"a named pipe", path("pipe"), nullptr},
        {"a folder", path("folder"), nullptr},
        {"a device", u"/dev/zero"_s, nullptr},
        {"a link to /dev/zero", path("zero.dat"), "/dev/zero"},
        {"a link to a named pipe", path("to-pipe.dat"), "pipe"},
        {"a dangling link", path("nowhere.dat"), "missing.dat"},
    };
    for (const Case& c : cases) {
        const QByteArray name = QFile::encodeName(c.file);
        if (c.linkTo) {
            ASSERT_EQ(::symlink(c.linkTo, name.constData()), 0) << c.name;
        }
        struct stat before {};
        // lstat does not follow links, so for a link case the link itself is what gets compared.
        ASSERT_EQ(::lstat(name.constData(), &before), 0) << c.name;

        EXPECT_FALSE(ExisteArchivo(c.file)) << c.name;
        EXPECT_EQ(LeerArchivo(c.file), QString()) << c.name;
        if (c.file.startsWith(dir.path())) {  // never try to replace a file of the system
            EXPECT_FALSE(EscribirArchivo(u"x"_s, c.file)) << c.name;
        }
        struct stat after {};
        ASSERT_EQ(::lstat(name.constData(), &after), 0) << c.name;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
        // An unchanged mode and inode show that the entry was neither replaced nor turned into a
        // regular file.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
    }
    // The dangling link was not followed to create its target.
    EXPECT_FALSE(QFile::exists(path("missing.dat")));
}

// A link to a regular file is read through; it is not written through, so the link cannot send
// a replacement anywhere else.
TEST_F(FilesTest, ALinkToARegularFileIsReadButNotWrittenThrough) {
    const QString target = path("target.dat");
    writeBytes(target, "Pepe");
    ASSERT_TRUE(QFile::link(target, path("nick.dat")));
    EXPECT_TRUE(ExisteArchivo(path("nick.dat")));
    EXPECT_EQ(LeerArchivo(path("nick.dat")), u"Pepe\r\n"_s);
    // Writing through the link is refused and reported as failure.
    EXPECT_FALSE(EscribirArchivo(u"Otro"_s, path("nick.dat")));
    // The link's target keeps its original bytes.
    EXPECT_EQ(readBytes(target), QByteArray("Pepe"));
}
