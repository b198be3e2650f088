#pragma once
#include "shared/Platform.h"

#include <QString>

#include <array>
#include <memory>

class QSoundEffect;

namespace zorvan {

// The sound effects over Qt Multimedia's QSoundEffect: each WAV file decoded once into memory when
// the effects are loaded, so that a play only hands the samples to the sound server (no file, no
// decoder, no waiting: a few milliseconds from the call to the sound). The effects mix over the
// music. Nothing is made before load(), so with the sound off no part of the media back end
// (its libraries and the sound server's connection) is in the process.
class QtSoundEffects final : public SoundPlayer {
public:
    QtSoundEffects();
    ~QtSoundEffects() override;
    QtSoundEffects(const QtSoundEffects&) = delete;
    QtSoundEffects& operator=(const QtSoundEffects&) = delete;

    void load(const QString& folder) override;
    void unload() override;
    bool loaded() const override { return loaded_; }
    void play(Sound sound) override;

private:
    std::array<std::unique_ptr<QSoundEffect>, sounds::kCount> effects_;
    bool loaded_ = false;
};

// The sound setting's file among the local files (RunContext::file).
inline constexpr const char* kSoundSetting = "sound.dat";

// The sound setting, a file of its own written whole: "0" when the player switched the sound
// off, "1" when on. Without the file (a first run) the sound is on.
bool soundSettingOn(const QString& file);
void saveSoundSetting(const QString& file, bool on);

struct RunContext;
class Lobby;
// The program's sounds outside the battle: with the setting on, the effects are loaded at start
// (an invitation can arrive before any match), and an invitation arriving in the lobby is heard.
void startLobbySounds(RunContext& game, Lobby& lobby);

}  // namespace zorvan
