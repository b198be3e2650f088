// Every sound effect the game names is in "#res" as the generator writes it: a 16-bit mono PCM
// WAV at the agreed rate, a fraction of a second long, audible, starting and ending in silence
// (no click), and Qt's own effect player decodes it.
#include "shared/Sounds.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace zorvan::sounds {
namespace {

QString pathOf(int i)
{
    return QDir(QStringLiteral(ZORVAN_ASSETS_RES)).filePath(QString::fromLatin1(kFiles[std::size_t(i)]));
}

quint32 le(const QByteArray& b, int at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

TEST(SoundEffects, EachIsAShortAudiblePcmWaveStartingAndEndingInSilence)
{
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(kFiles[std::size_t(i)]);
        QFile file(pathOf(i));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray wav = file.readAll();
        ASSERT_GE(wav.size(), 44);
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(le(wav, 20, 2), 1u);  // PCM
        EXPECT_EQ(le(wav, 22, 2), 1u);  // mono
        EXPECT_EQ(le(wav, 24, 4), quint32(kSampleRate));
        EXPECT_EQ(le(wav, 34, 2), 16u);
        EXPECT_EQ(wav.mid(36, 4), "data");
        const quint32 bytes = le(wav, 40, 4);
        ASSERT_EQ(bytes, quint32(wav.size() - 44));
        const int samples = int(bytes / 2);
        EXPECT_GT(samples, kSampleRate / 20);  // at least 50 ms
        EXPECT_LT(samples, kSampleRate);       // under a second
        int peak = 0;
        for (int s = 0; s < samples; ++s)
            peak = std::max(peak, std::abs(int(std::int16_t(le(wav, 44 + 2 * s, 2)))));
        EXPECT_GT(peak, 32767 / 8);
        EXPECT_LT(std::abs(int(std::int16_t(le(wav, 44, 2)))), 400);
        EXPECT_EQ(std::int16_t(le(wav, 44 + 2 * (samples - 1), 2)), 0);
    }
}

TEST(SoundEffects, QtsEffectPlayerDecodesEach)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    for (int i = 0; i < kCount; ++i) {
        QSoundEffect effect;
        effect.setSource(QUrl::fromLocalFile(pathOf(i)));
        QElapsedTimer t;
        t.start();
        while (effect.status() == QSoundEffect::Loading && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(effect.status(), QSoundEffect::Ready) << kFiles[std::size_t(i)];
    }
}

}  // namespace
}  // namespace zorvan::sounds
