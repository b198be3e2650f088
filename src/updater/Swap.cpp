#include "updater/Swap.h"

#include "shared/CoreServices.h"
#include "shared/Processes.h"
#include "updater/UpdateList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace zorvan::updater {
namespace {

constexpr char kJournalHeader[] = "zorvan-swap 1";
constexpr char kNoFile[] = "-";

struct Entry {
    QString program;
    QByteArray newHash;  // hex SHA-256
    QByteArray oldHash;  // hex SHA-256, or kNoFile when the program was not installed
};

class Paths {
public:
    explicit Paths(const QString& folder) : dir_(folder) {}
    QString installed(const QString& program) const { return dir_.filePath(executableName(program)); }
    QString download(const QString& program) const {
        return dir_.filePath(executableName(program + QStringLiteral("-2")));
    }
    QString staged(const QString& program) const { return installed(program) + QLatin1String(Swap::kStagedSuffix); }
    QString kept(const QString& program) const { return installed(program) + QLatin1String(Swap::kKeptSuffix); }
    QString journal() const { return dir_.filePath(QLatin1String(Swap::kJournal)); }
    QString folder() const { return dir_.path(); }

private:
    QDir dir_;
};

std::filesystem::path native(const QString& path) { return std::filesystem::path(path.toStdString()); }

// Replaces `to` by `from` in one step: `to` is always either the old or the new file.
// (QFile::rename refuses an existing target.)
bool replace(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(native(from), native(to), error);
    return !error;
}

// A second name for the installed file; a copy where the file system has no hard links.
bool keep(const QString& from, const QString& to) {
    QFile::remove(to);
    std::error_code error;
    std::filesystem::create_hard_link(native(from), native(to), error);
    return !error || QFile::copy(from, to);
}

// Renames and removals are only lasting once the folder itself is written out; Qt has no call
// for syncing a folder, so this is the plain system call.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

QByteArray hashOf(const QString& path) {
    if (!QFileInfo(path).isFile()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return hash.result().toHex();
}

bool isHash(const QByteArray& text) {
    if (text.size() != 64) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

QByteArray journalText(const QList<Entry>& entries) {
    QByteArray text = QByteArrayLiteral(kJournalHeader) + '\n';
    for (const Entry& e : entries) text += e.program.toUtf8() + ' ' + e.newHash + ' ' + e.oldHash + '\n';
    return text;
}

// The journal's entries; nothing when it is not one this program wrote for known programs.
std::optional<QList<Entry>> readJournal(const QString& path, const QStringList& known) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = file.read(4096);
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.takeFirst() != kJournalHeader) return std::nullopt;
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QList<Entry> entries;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 3) return std::nullopt;
        const QString program = QString::fromUtf8(parts[0]);
        if (!known.contains(program) || !isHash(parts[1]) || (parts[2] != kNoFile && !isHash(parts[2])))
            return std::nullopt;
        for (const Entry& e : entries)
            if (e.program == program) return std::nullopt;
        entries.append({program, parts[1], parts[2]});
    }
    if (entries.isEmpty()) return std::nullopt;
    return entries;
}

// Every program back to its old file (or to no file, where it had none).
void rollBack(const Paths& paths, const QList<Entry>& entries) {
    for (const Entry& e : entries) {
        const QString installed = paths.installed(e.program);
        if (e.oldHash == kNoFile) {
            QFile::remove(installed);
        } else if (hashOf(installed) != e.oldHash && hashOf(paths.kept(e.program)) == e.oldHash) {
            replace(paths.kept(e.program), installed);
        }
    }
}

// Every program to its new file; false, with nothing more changed, when a new file is missing.
bool rollForward(const Paths& paths, const QList<Entry>& entries) {
    for (const Entry& e : entries)
        if (hashOf(paths.installed(e.program)) != e.newHash && hashOf(paths.staged(e.program)) != e.newHash)
            return false;
    for (const Entry& e : entries)
        if (hashOf(paths.installed(e.program)) != e.newHash &&
            !replace(paths.staged(e.program), paths.installed(e.program)))
            return false;
    return true;
}

void removeLeftovers(const Paths& paths, const QStringList& programs) {
    for (const QString& program : programs) {
        QFile::remove(paths.staged(program));
        QFile::remove(paths.kept(program));
    }
}

}  // namespace

Swap::Swap(QString folder) : folder_(std::move(folder)) {}

void Swap::stepDone() {
    ++step_;
    if (afterStep) afterStep(step_);
}

bool Swap::run(const QStringList& programs, const QByteArrayList& digests) {
    const Paths paths(folder_);
    step_ = 0;
    const auto abandon = [&] {
        removeLeftovers(paths, programs);
        for (const QString& program : programs) QFile::remove(paths.download(program));
        return false;
    };

    if (digests.size() != programs.size()) return abandon();
    for (const QString& program : programs) {
        const QFileInfo download(paths.download(program));
        if (download.isSymLink() || !download.isFile() || !replace(paths.download(program), paths.staged(program)))
            return abandon();
        stepDone();
    }
    for (const QString& program : programs) {
        if (QFileInfo::exists(paths.installed(program)) && !keep(paths.installed(program), paths.kept(program)))
            return abandon();
        stepDone();
    }

    QList<Entry> entries;
    for (qsizetype i = 0; i < programs.size(); ++i) {
        const QString& program = programs[i];
        // The staged file is read again: it must still be exactly what was verified.
        const QByteArray newHash =
            QFileInfo(paths.staged(program)).isSymLink() ? QByteArray() : hashOf(paths.staged(program));
        const bool installed = QFileInfo::exists(paths.installed(program));
        const QByteArray oldHash = installed ? hashOf(paths.kept(program)) : QByteArray(kNoFile);
        if (newHash.isEmpty() || newHash != digests[i] || oldHash.isEmpty()) return abandon();
        entries.append({program, newHash, oldHash});
    }
    syncFolder(folder_);
    QSaveFile journal(paths.journal());
    if (!journal.open(QIODevice::WriteOnly) || journal.write(journalText(entries)) < 0 || !journal.commit())
        return abandon();
    syncFolder(folder_);
    stepDone();

    for (const Entry& e : entries) {
        if (!replace(paths.staged(e.program), paths.installed(e.program))) {
            rollBack(paths, entries);
            syncFolder(folder_);
            QFile::remove(paths.journal());
            removeLeftovers(paths, programs);
            syncFolder(folder_);
            return false;
        }
        stepDone();
    }
    syncFolder(folder_);
    QFile::remove(paths.journal());
    syncFolder(folder_);
    stepDone();
    for (const QString& program : programs) {
        QFile::remove(paths.kept(program));
        stepDone();
    }
    return true;
}

void Swap::recover(const QString& folder, const QStringList& known) {
    const Paths paths(folder);
    if (QFileInfo::exists(paths.journal())) {
        if (const std::optional<QList<Entry>> entries = readJournal(paths.journal(), known)) {
            if (!rollForward(paths, *entries)) rollBack(paths, *entries);
        } else {
            // Not a journal this program wrote: what it would have named cannot be known, so
            // every program that still has its old file gets it back.
            for (const QString& program : known)
                if (QFileInfo::exists(paths.kept(program))) replace(paths.kept(program), paths.installed(program));
        }
        syncFolder(folder);
        QFile::remove(paths.journal());
    }
    removeLeftovers(paths, known);
    syncFolder(folder);
}

void finishInterruptedSwap(const QString& folder) {
    // The Updater's own claim: held here only for the recovery, so a running Updater is never
    // raced and the one the game starts later can claim the folder.
    LockFileInstance updater(QString::fromLatin1(Swap::kUpdaterProgram));
    if (!updater.claim(folder)) return;
    Swap::recover(folder, releasePrograms());
}

}  // namespace zorvan::updater
