// The battle music opens in Qt Multimedia, reports a duration of one to two minutes, and its end
// meets its start quietly, so the replay of the loop does not click.
#include "shared/Pictures.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace zorvan::pictures {
namespace {

QString musicPath()
{
    return QDir(QStringLiteral(ZORVAN_ASSETS_RES)).filePath(kMusicFile);
}

// Qt Multimedia needs an application object for its event loop; one per test.
std::unique_ptr<QCoreApplication> makeApp()
{
    static int argc = 1;
    static char name[] = "test_assets";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Runs the event loop until `done` holds or the time is up.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    poll.start(20);
    loop.exec();
    return done();
}

TEST(Music, OpensAndReportsItsDuration)
{
    ASSERT_TRUE(QFile::exists(musicPath()));
    const auto app = makeApp();
    QMediaPlayer player;
    // The GStreamer back end stops with "Internal data stream error" when the decoded sound has
    // nowhere to go: give it an output, silent.
    QAudioOutput output;
    output.setVolume(0);
    player.setAudioOutput(&output);
    if (!player.isAvailable())
        GTEST_SKIP() << "no Qt Multimedia back end here (the GStreamer plugins are installed by scripts/setup.sh)";
    player.setSource(QUrl::fromLocalFile(musicPath()));
    waitFor([&] { return player.duration() > 0 || player.error() != QMediaPlayer::NoError; }, 15000);
    if (player.error() == QMediaPlayer::FormatError && player.duration() <= 0)
        GTEST_SKIP() << "the media back end cannot decode MP3 here: " << qPrintable(player.errorString());
    ASSERT_EQ(player.error(), QMediaPlayer::NoError) << qPrintable(player.errorString());
    EXPECT_GE(player.duration(), 60000);
    EXPECT_LE(player.duration(), 120000);
}

TEST(Music, EndJoinsTheStartWithoutAClick)
{
    const auto app = makeApp();
    QAudioDecoder decoder;
    if (!decoder.isSupported())
        GTEST_SKIP() << "no Qt Multimedia audio decoder here";
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    decoder.setAudioFormat(format);
    decoder.setSource(QUrl::fromLocalFile(musicPath()));

    std::vector<qint16> samples;
    bool finished = false;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, [&] {
        const QAudioBuffer buffer = decoder.read();
        const auto* data = buffer.constData<qint16>();
        samples.insert(samples.end(), data, data + buffer.sampleCount());
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, [&] { finished = true; });
    decoder.start();
    waitFor([&] { return finished || decoder.error() != QAudioDecoder::NoError; }, 60000);
    if (decoder.error() != QAudioDecoder::NoError && samples.empty())
        GTEST_SKIP() << "the audio decoder cannot read MP3 here: " << qPrintable(decoder.errorString());
    ASSERT_TRUE(finished);
    ASSERT_GT(samples.size(), std::size_t(44100 * 2 * 60));

    // The mean level of the first and of the last millisecond of sound (past the encoder's
    // silent padding) against the loudest sample of the music: both ends are near silence, so
    // the jump from the end back to the start cannot be heard as a click.
    auto meanLevel = [](auto begin, auto end) {
        double sum = 0;
        for (auto it = begin; it != end; ++it)
            sum += std::abs(int(*it));
        return sum / double(std::distance(begin, end));
    };
    const auto isSound = [](qint16 s) { return std::abs(int(s)) > 1; };
    const auto firstSound = std::find_if(samples.begin(), samples.end(), isSound);
    const auto lastSound = std::find_if(samples.rbegin(), samples.rend(), isSound).base();
    ASSERT_LT(firstSound, lastSound);
    const std::ptrdiff_t millisecond = 2 * 44;  // stereo samples
    int overall = 0;
    for (qint16 s : samples)
        overall = std::max(overall, std::abs(int(s)));
    EXPECT_LT(meanLevel(firstSound, firstSound + millisecond), overall / 20.0);
    EXPECT_LT(meanLevel(lastSound - millisecond, lastSound), overall / 20.0);
}

}  // namespace
}  // namespace zorvan::pictures
