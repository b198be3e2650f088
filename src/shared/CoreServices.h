#pragma once
#include "shared/Platform.h"

#include <QString>

#include <memory>

class QLockFile;

namespace zorvan {

// The platform services that need no display, over QtCore: every program (the game, the Bot,
// the Updater, Dirvela) can use them as they are.

// Starts one of our programs from the program folder, detached, with the platform's suffix.
class CoreLauncher final : public ProgramLauncher {
public:
    bool start(const QString& programFolder, const QString& program, const QStringList& arguments,
               bool minimised) override;
};

// Ends side programs of the program folder by name (only executables of that folder).
class CoreKiller final : public ProcessKiller {
public:
    void kill(const QString& programFolder, const QString& name) override;
};

class CoreNames final : public MachineNames {
public:
    QString computerName() const override;
    QString userName() const override;
};

// One running copy per program folder and program: a lock file named after both, in the user's
// runtime folder (or the temporary folder). The lock dies with its process, so a crashed copy
// never blocks the next start. Only a lock that another live process holds refuses the claim: a
// folder where no lock can be made at all lets the program run, since nothing shows that another
// copy runs.
class LockFileInstance final : public SingleInstance {
public:
    // program: which program claims the folder ("Zorvan", "Updater", ...).
    explicit LockFileInstance(QString program);
    ~LockFileInstance() override;
    bool claim(const QString& programFolder) override;
    // Where the lock files are looked for, in order; tests replace it.
    QStringList lockFolders;

private:
    QString program_;
    std::unique_ptr<QLockFile> lock_;
};

// The folder of the running executable: the side programs and "#res" live there.
QString programFolder();

// Where the local files live (the nick, the score, the music and sound settings, the address
// report) and which folder the single-copy lock is taken for. A program folder the player may
// write into (an unpacked archive, a checkout) keeps them beside the programs, where they always
// were. A folder he may not write into, or one under /usr where the system installs programs for
// every user (even root must not write there), sends them to the user's data folder: the game's
// QStandardPaths::AppDataLocation, whichever of our programs asks. That folder is made when
// missing. Every program that reads or writes a local file resolves its folder here.
QString localFilesFolder(const QString& programFolder);

// The game's QStandardPaths::AppDataLocation (application name "Zorvan", no organisation),
// answered the same by the Bot and Dirvela, whose own application names differ.
QString userDataFolder();

}  // namespace zorvan
