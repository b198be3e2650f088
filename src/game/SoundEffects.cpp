#include "game/SoundEffects.h"

#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <utility>

#include "lobby/Lobby.h"
#include "lobby/RunContext.h"
#include "shared/Files.h"
#include "shared/Pictures.h"

namespace zorvan {

namespace {
// Effects play under the music's level, so that a burst of shots does not drown it.
constexpr float kVolume = 0.7f;
}  // namespace

QtSoundEffects::QtSoundEffects() = default;

QtSoundEffects::~QtSoundEffects() { unload(); }

// The sound system is asked for its outputs first. Without a sound server Qt's PulseAudio service
// says so in a warning of the default category as it connects; the game writes no diagnostics, so
// that category is held quiet for the question. With no output no effect is made: each would warn
// at every play that there is no device, and the game is silent anyway.
void QtSoundEffects::load(const QString& folder) {
    if (loaded_) return;
    QLoggingCategory* general = QLoggingCategory::defaultCategory();
    const bool warns = general && general->isWarningEnabled();
    if (general) general->setEnabled(QtWarningMsg, false);
    const bool device = !QMediaDevices::audioOutputs().isEmpty();
    if (general) general->setEnabled(QtWarningMsg, warns);
    loaded_ = true;
    if (!device) return;
    for (int i = 0; i < sounds::kCount; ++i) {
        const QFileInfo file(QDir(folder).filePath(QString::fromLatin1(sounds::kFiles[std::size_t(i)])));
        if (!file.isFile() || !file.isReadable()) continue;
        auto effect = std::make_unique<QSoundEffect>();
        effect->setVolume(kVolume);
        effect->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
        effects_[std::size_t(i)] = std::move(effect);
    }
}

void QtSoundEffects::unload() {
    // Out of the list before they go, as in play().
    qDeleteAll(std::exchange(voices_, {}));
    for (auto& effect : effects_) effect.reset();
    loaded_ = false;
}

// Each play is a voice of its own over the effect's decoded samples (Qt's sample cache holds
// them while the loaded effect lives, so a voice is ready at once): Qt 6.4's QSoundEffect, played
// again, often stays silent while it says it plays, so an effect object is never played twice. A
// voice is let go when it ends; past kMaxVoices the oldest is cut short. An effect still decoding
// plays once it is decoded; one that failed (a broken file) stays silent.
void QtSoundEffects::play(Sound sound) {
    if (!loaded_) return;
    const QSoundEffect* effect = effects_[std::size_t(sound)].get();
    if (!effect || effect->status() == QSoundEffect::Error) return;
    // Out of the list before it goes: ending, it would look for itself there.
    while (voices_.size() >= kMaxVoices) delete voices_.takeFirst();
    auto* voice = new QSoundEffect;
    voices_.push_back(voice);
    voice->setVolume(kVolume);
    voice->setSource(effect->source());
    QObject::connect(voice, &QSoundEffect::playingChanged, voice, [this, voice] {
        if (voice->isPlaying()) return;
        voices_.removeOne(voice);
        voice->deleteLater();
    });
    voice->play();
}

bool soundSettingOn(const QString& file) {
    return !ExisteArchivo(file) || LeerArchivo(file).trimmed() != QStringLiteral("0");
}

void saveSoundSetting(const QString& file, bool on) {
    EscribirArchivo(on ? QStringLiteral("1") : QStringLiteral("0"), file);
}

void startLobbySounds(RunContext& game, Lobby& lobby) {
    SoundPlayer* player = game.platform.sounds;
    if (!player) return;
    if (soundSettingOn(game.file(QString::fromLatin1(kSoundSetting))))
        player->load(QDir(game.folder).filePath(QString::fromLatin1(pictures::kResFolder)));
    QObject::connect(&lobby, &Lobby::invitationArrived, &lobby, [player] { player->play(Sound::Invitation); });
}

}  // namespace zorvan
