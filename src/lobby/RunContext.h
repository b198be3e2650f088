#pragma once
#include "field/SharedState.h"
#include "net/Protocol.h"
#include "shared/CoreServices.h"
#include "shared/Platform.h"
#include "shared/Random.h"
#include "shared/Settings.h"

#include <QString>

#include <cstdint>

namespace zorvan {

class Clock;

// One running game: the values every part of the program shares for the whole run. The program
// makes one in main(); a test can make two, side by side, each with its own folder, clock and
// platform double.
struct RunContext {
    RunContext(QString programFolder, Settings settings, Clock& clock, Platform platform)
        : folder(std::move(programFolder)), dataFolder(localFilesFolder(folder)),
          settings(std::move(settings)), clock(clock), platform(platform) {}

    std::int16_t VersionJuego = net::kGameVersion;
    SharedState state;         // BajoConsumo, Condiciones, the own cursor, the attack queue, ...

    const QString folder;      // the program folder: side programs and "#res" live there
    const QString dataFolder;  // where the local files live (see localFilesFolder)
    const Settings settings;
    Clock& clock;
    Random random;
    const Platform platform;

    // A local file ("nick.dat" -> "<dataFolder>/nick.dat").
    QString file(const QString& name) const;
    bool BajoConsumo() const { return state.BajoConsumo; }
};

}  // namespace zorvan
