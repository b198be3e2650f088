// From a position's arrival to the enemy's cursor on the X server: how long the real Zorvan takes
// to show a move of the peer.
//
// Method. The game runs on a display (an Xvfb; bench/run-all.sh starts one) with a match opened
// by a peer over loopback (TCP_NODELAY). The battle window's place is asked of the X server
// (xdotool; without a window manager the window's place is its client area's). For each sample
// the peer takes a picture of the 12 x 19 pixels where the cursor will go (XCB GetImage on the
// root window), sends the position, and from then on takes the same picture again and again
// until it differs: the time from the send to that picture is the sample. Loopback delivery is a
// few microseconds, so the send stands for the arrival on the game's socket; the pictures are
// taken as fast as the X server answers (about 0.1 ms each), which is the figure's resolution.
// The cursor goes back and forth between two places; samples are 20-45 ms apart at random, so
// they fall at every phase of the game's 15.625 ms quantum.
//
//   build/bench/arrival/bench_arrival [samples, default 300]
//   ZORVAN_BENCH_GAME=<another Zorvan> build/bench/arrival/bench_arrival   (to compare builds)
//
// Lines: figure, value, goal. Times in milliseconds. The machine's load shows in the figures.
#include "../common/RealGame.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using bench::RealGame;
using Clock = std::chrono::steady_clock;

// The battle window's top-left corner on the screen, from the X server.
bool windowPlace(int& x, int& y) {
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Zorvan: ")});
    if (!search.waitForFinished(5000)) return false;
    const QString id = QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).value(0);
    if (id.isEmpty()) return false;
    QProcess geometry;
    geometry.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    if (!geometry.waitForFinished(5000)) return false;
    bool gotX = false, gotY = false;
    for (const QString& line : QString::fromLatin1(geometry.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"X=")) x = line.mid(2).toInt(&gotX);
        if (line.startsWith(u"Y=")) y = line.mid(2).toInt(&gotY);
    }
    return gotX && gotY;
}

// The pixels of a rectangle of the root window.
std::vector<std::uint8_t> picture(xcb_connection_t* c, xcb_window_t root, int x, int y, int w, int h) {
    xcb_get_image_cookie_t cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, std::int16_t(x), std::int16_t(y),
                                                  std::uint16_t(w), std::uint16_t(h), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr);
    if (!reply) return {};
    const std::uint8_t* data = xcb_get_image_data(reply);
    std::vector<std::uint8_t> out(data, data + xcb_get_image_data_length(reply));
    std::free(reply);
    return out;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs a display (an Xvfb)\n");
        return 1;
    }
    RealGame game;
    if (!game.started() || !game.openMatch()) {
        std::fprintf(stderr, "the game did not open a match\n");
        return 1;
    }
    QThread::msleep(1500);  // the window is shown and painted
    int wx = 0, wy = 0;
    if (!windowPlace(wx, wy)) {
        std::fprintf(stderr, "the battle window was not found\n");
        return 1;
    }
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen; ++i) xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;

    constexpr int kW = 12, kH = 19;
    const int places[2][2] = {{200, 300}, {500, 300}};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(20, 45);
    std::vector<double> ms;
    int missed = 0;
    for (int s = 0; s < samples + 10; ++s) {
        const int* p = places[s % 2];
        const int x = wx + p[0], y = wy + p[1];
        const std::vector<std::uint8_t> before = picture(c, root, x, y, kW, kH);
        const QByteArray position = "\xDE#" + QByteArray::number(p[0]) + '|' + QByteArray::number(p[1]) + "\xF0";
        const Clock::time_point sent = Clock::now();
        game.send(position);
        bool seen = false;
        while (Clock::now() - sent < std::chrono::milliseconds(200)) {
            if (picture(c, root, x, y, kW, kH) != before) {
                seen = true;
                break;
            }
        }
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        game.drain();
        if (s >= 10) {  // the first few warm the caches
            if (seen)
                ms.push_back(took);
            else
                ++missed;
        }
        QThread::msleep(static_cast<unsigned long>(pause(random)));
    }
    xcb_disconnect(c);
    if (ms.empty()) {
        std::fprintf(stderr, "the cursor never showed\n");
        return 1;
    }
    std::printf("arrival to pixels, median  %.2f  goal <= 3\n", percentile(ms, 0.5));
    std::printf("arrival to pixels, p99  %.2f  goal <= 8\n", percentile(ms, 0.99));
    std::printf("arrival to pixels, samples missed  %d  goal <= 0\n", missed);
    return 0;
}
