#include "game/WaveFrames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <sched.h>

#include <chrono>
#include <memory>

#include "battle/Battle.h"
#include "shared/Files.h"
#include "shared/Pictures.h"

namespace zorvan {

namespace {
constexpr int kFrames = pictures::kWaveFrameCount;
const QString kPrefijo = QStringLiteral("Punchi");
const QString kExtension = QStringLiteral(".jpg");
constexpr int kDigits = 4;
constexpr int kWidth = pictures::kWaveWidthPixels;
constexpr int kHeight = pictures::kWaveHeightPixels;
}  // namespace

WaveFrames::WaveFrames(QString resFolder, int threads) : folder_(std::move(resFolder)) {
    const QDir carpeta(folder_);
    for (int n = 1; n <= kFrames; ++n)
        exists_[static_cast<std::size_t>(n)] = QFileInfo(carpeta.filePath(pictures::waveFrameFile(n))).isFile();
    for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { decodeLoop(); });
}

WaveFrames::~WaveFrames() {
    stop_ = true;
    notify();
    for (std::thread& h : threads_) h.join();
}

int WaveFrames::frameNumber(const QString& file) {
    if (file.size() != kPrefijo.size() + kDigits + kExtension.size()) return 0;
    if (!file.startsWith(kPrefijo) || !file.endsWith(kExtension)) return 0;
    int n = 0;
    for (QChar c : QStringView(file).mid(kPrefijo.size(), kDigits)) {
        if (c < u'0' || c > u'9') return 0;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n >= 1 && n <= kFrames ? n : 0;
}

bool WaveFrames::exists(int n) const { return n >= 1 && n <= kFrames && exists_[static_cast<std::size_t>(n)]; }

bool WaveFrames::pinned(int n) const {
    return pinned_ && n >= pictures::kFlashFirstFrame && n < pictures::kFlashFirstFrame + kPinned;
}

// ---- The decoding threads -----------------------------------------------------------------------

void WaveFrames::notify() {
    signal_.fetch_add(1, std::memory_order_release);
    signal_.notify_all();
}

void WaveFrames::decodeLoop() {
    // The decoding threads never push the painting thread aside when they wake: a frame a few
    // quanta ahead can wait a little, the quantum cannot. They keep their full share of the cores
    // otherwise, so they still keep up when every core is busy.
    sched_param p{};
    sched_setscheduler(0, SCHED_BATCH, &p);
    while (!stop_.load(std::memory_order_acquire)) {
        const unsigned visto = signal_.load(std::memory_order_acquire);
        if (decodeOne()) continue;
        signal_.wait(visto, std::memory_order_acquire);
    }
}

// The first frame asked for from the one the view looks from, then the rest; answers whether
// there was one.
bool WaveFrames::decodeOne() {
    const int from = std::clamp(from_.load(std::memory_order_relaxed), 1, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        const int n = (from - 1 + i) % kFrames + 1;
        Slot& r = slot(n);
        int askedState = Asked;
        if (!r.state.compare_exchange_strong(askedState, Decoding, std::memory_order_acq_rel)) continue;
        // Into the pixels of a frame let go: no memory is mapped or unmapped per frame.
        QImage image = takeSpare();
        const std::unique_ptr<QFile> file = openRegularFile(QDir(folder_).filePath(pictures::waveFrameFile(n)));
        QImageReader reader(file.get());
        // The window shows a frame from its top-left corner: of a larger one only that part is
        // decoded, so no file makes a frame take more than the window's pixels.
        const QSize fileSize = reader.size();
        if (fileSize.width() > kWidth || fileSize.height() > kHeight)
            reader.setClipRect(QRect(QPoint(0, 0), fileSize.boundedTo(QSize(kWidth, kHeight))));
        if (!reader.read(&image)) image = QImage();
        // Painted onto the window as they are: no conversion at each paint.
        if (!image.isNull() && image.format() != QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_RGB32);
        r.image = std::move(image);
        r.state.store(Ready, std::memory_order_release);
        return true;
    }
    return false;
}

QImage WaveFrames::takeSpare() {
    for (Cell& c : spares_) {
        int fullState = Full;
        if (!c.state.compare_exchange_strong(fullState, Busy, std::memory_order_acq_rel)) continue;
        QImage image = std::move(c.image);
        spareBytes_.fetch_sub(image.sizeInBytes(), std::memory_order_relaxed);
        c.state.store(Empty, std::memory_order_release);
        return image;
    }
    return QImage();
}

void WaveFrames::giveBack(QImage image) {
    if (image.isNull()) return;
    for (Cell& c : spares_) {
        int emptyState = Empty;
        if (!c.state.compare_exchange_strong(emptyState, Busy, std::memory_order_acq_rel)) continue;
        spareBytes_.fetch_add(image.sizeInBytes(), std::memory_order_relaxed);
        c.image = std::move(image);
        c.state.store(Full, std::memory_order_release);
        return;
    }
    // Every cell is full: these pixels go.
}

// ---- The view's side ----------------------------------------------------------------------------

void WaveFrames::ask(int n) {
    if (!exists(n)) return;
    int freeState = Free;
    if (slot(n).state.compare_exchange_strong(freeState, Asked, std::memory_order_acq_rel)) notify();
}

// A frame let go: asked for and not begun, it is not decoded; decoded, its pixels serve the next
// frame. One being decoded is let go at a later call, once it is done.
void WaveFrames::release(int n) {
    Slot& r = slot(n);
    int state = r.state.load(std::memory_order_acquire);
    if (state == Asked && r.state.compare_exchange_strong(state, Free, std::memory_order_acq_rel)) return;
    if (state != Ready) return;
    QImage image = std::move(r.image);
    r.state.store(Free, std::memory_order_release);
    giveBack(std::move(image));
}

void WaveFrames::pinFlashFrames() {
    if (pinned_) return;
    pinned_ = true;
    for (int n = pictures::kFlashFirstFrame; n < pictures::kFlashFirstFrame + kPinned && n <= kFrames; ++n) ask(n);
}

void WaveFrames::prepare(int from) {
    const bool alguno = from >= 1 && from <= kFrames;
    const int until = from + kAhead - 1;
    if (alguno) from_.store(from, std::memory_order_relaxed);
    for (int n = 1; n <= kFrames; ++n) {
        if (pinned(n)) continue;
        if (alguno && n >= from && n <= until)
            ask(n);
        else
            release(n);
    }
    measure();
}

void WaveFrames::follow(const Battle& battle) {
    const Field& f = battle.field();
    const int shown = frameNumber(f.frmGame.Picture);
    if (shown == 0) {
        last_ = QImage();
        lastNumber_ = 0;
    }
    if (battle.state().BajoConsumo || !f.frmGame.visible) {
        prepare(0);
        return;
    }
    pinFlashFrames();
    if (shown > 0)
        prepare(shown);  // the one shown and the ones after it
    else if (battle.tmrEffect().enabled())
        prepare(battle.tmrEffect().Tag);  // the flash has begun: its next frame
    else if (f.imgCueva.visible)
        prepare(1);  // a cave waits: its wave comes after the count
    else
        prepare(0);
}

const QImage* WaveFrames::ready(int n) const {
    if (n < 1 || n > kFrames) return nullptr;
    const Slot& r = slot(n);
    if (r.state.load(std::memory_order_acquire) != Ready || r.image.isNull()) return nullptr;
    return &r.image;
}

bool WaveFrames::paint(QPainter& p, int n) {
    if (const QImage* image = ready(n)) {
        last_ = *image;  // shares the pixels
        lastNumber_ = n;
    } else if (n != lastNumber_ && exists(n)) {
        // Counted once per frame, however often the window is painted meanwhile.
        ++misses_;
        lastNumber_ = n;
    }
    if (!last_.isNull()) p.drawImage(0, 0, last_);
    measure();
    return !last_.isNull();
}

void WaveFrames::waitIdle() const {
    for (;;) {
        bool pendiente = false;
        for (int n = 1; n <= kFrames && !pendiente; ++n) {
            const int e = slot(n).state.load(std::memory_order_acquire);
            pendiente = e == Asked || e == Decoding;
        }
        if (!pendiente) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::int64_t WaveFrames::bytes() const {
    std::int64_t total = spareBytes_.load(std::memory_order_relaxed);
    bool lastCounted = last_.isNull();
    for (int n = 1; n <= kFrames; ++n) {
        const QImage* image = ready(n);
        if (!image) continue;
        total += image->sizeInBytes();
        lastCounted = lastCounted || image->cacheKey() == last_.cacheKey();
    }
    if (!lastCounted) total += last_.sizeInBytes();
    return total;
}

void WaveFrames::measure() { peakBytes_ = std::max(peakBytes_, bytes()); }

}  // namespace zorvan
