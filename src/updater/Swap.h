#pragma once
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zorvan::updater {

// Puts downloaded executables in place of the installed ones so that the program folder never
// holds a mix of two releases, whatever moment the process is stopped at (a kill, a power cut).
//
// The downloads ("Zorvan-2", ...) are first renamed to staging names ("Zorvan.new"), which the
// game's start-up leaves alone, and each installed program gets a second name ("Zorvan.old", a
// hard link, so nothing is copied). Then the journal is written: the content hash of every new
// file and of every old one. Only then are the programs replaced, each by one atomic rename, so
// an executable is never missing or half-written. The journal goes once all are in place, then
// the second names.
//
// A start that finds the journal finishes the swap when every new file is still there intact,
// and otherwise brings every old file back. Without a journal nothing was replaced yet, and the
// staging copies are simply removed.
class Swap {
public:
    // The journal and the suffixes of the staged and kept files.
    static constexpr char kJournal[] = "updater-swap.dat";
    static constexpr char kStagedSuffix[] = ".new";
    static constexpr char kKeptSuffix[] = ".old";

    explicit Swap(QString folder);

    // Called after each step with its number, 1 to stepCount(): tests stop the process there
    // to see that the next start finishes the work.
    std::function<void(int step)> afterStep;
    static int stepCount(int programs) { return 4 * programs + 2; }

    // Replaces each program (a name such as "Zorvan") by its download (executableName of the
    // name + "-2"), keeping the downloads' permissions. `digests` holds, in the same order, the
    // SHA-256 (hex) of the bytes each download was verified as: a download that is no longer a
    // regular file with exactly those bytes (changed, or replaced by a link, since) stops the swap
    // before anything is replaced. True when all are in place; on false the installed programs
    // are all as before and the downloads are gone.
    bool run(const QStringList& programs, const QByteArrayList& digests);

    // Completes or undoes what an interrupted run left, and removes its leftovers. Programs
    // named in a journal must be among `known`; the leftovers looked for are theirs.
    static void recover(const QString& folder, const QStringList& known);

    // The name the Updater claims the program folder under while it runs.
    static constexpr char kUpdaterProgram[] = "Updater";

private:
    QString folder_;
    int step_ = 0;
    void stepDone();
};

// For the game, before it starts anything from the program folder: finishes or undoes a swap
// that a stopped Updater left, so that no program of a half-swapped folder ever runs. While an
// Updater runs for the folder it is left to that Updater, which does the same at its start.
void finishInterruptedSwap(const QString& folder);

}  // namespace zorvan::updater
