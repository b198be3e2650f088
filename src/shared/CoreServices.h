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

// The folder of the running executable: local files and side programs live there.
QString programFolder();

}  // namespace zorvan
