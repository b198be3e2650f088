#include "game/SoundEffects.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSoundEffect>
#include <QUrl>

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

// The first effect probes the sound system. Without a sound server Qt's PulseAudio service says
// so in a warning of the default category; the game writes no diagnostics, so the default
// category is held quiet while the effects are made.
void QtSoundEffects::load(const QString& folder) {
    if (loaded_) return;
    QLoggingCategory* general = QLoggingCategory::defaultCategory();
    const bool warns = general && general->isWarningEnabled();
    if (general) general->setEnabled(QtWarningMsg, false);
    for (int i = 0; i < sounds::kCount; ++i) {
        const QFileInfo file(QDir(folder).filePath(QString::fromLatin1(sounds::kFiles[std::size_t(i)])));
        if (!file.isFile() || !file.isReadable()) continue;
        auto effect = std::make_unique<QSoundEffect>();
        effect->setVolume(kVolume);
        effect->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
        effects_[std::size_t(i)] = std::move(effect);
    }
    if (general) general->setEnabled(QtWarningMsg, warns);
    loaded_ = true;
}

void QtSoundEffects::unload() {
    for (auto& effect : effects_) effect.reset();
    loaded_ = false;
}

// An effect still decoding plays once it is decoded; one that failed (no device, a broken file)
// stays silent. QSoundEffect's play starts a playing effect again from its beginning.
void QtSoundEffects::play(Sound sound) {
    if (!loaded_) return;
    QSoundEffect* effect = effects_[std::size_t(sound)].get();
    if (!effect || effect->status() == QSoundEffect::Error) return;
    effect->play();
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
