#pragma once
#include <QImage>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class QPainter;

namespace zorvan {

class Battle;

// The wave frames of "#res" (Punchi0001.jpg to Punchi0065.jpg) made ready ahead of time for the
// view: the Punchi wave shows a new 800 x 600 JPEG every quantum and the field flash the last
// sixteen, and decoding one takes several milliseconds (far more when the cores are busy), so a
// frame decoded when it is due would stall the battle. Frames are decoded on threads of their
// own a few ahead of the one shown; the view only paints what is ready and never waits, not even
// for a lock: the view and the decoding threads hand frames over through atomic states only.
// A bounded number of decoded frames is kept (a handful, not the 65 that would take 120 MB), and
// the pixels of a frame let go are decoded into again:
//   - kAhead frames from the next one due (the wave's from the moment its cave appears, three
//     seconds before the first frame; the flash's as it goes);
//   - the flash's first kPinned frames, kept for the whole match: the flash starts the quantum
//     after the power that causes it, too soon to decode its first frame then;
//   - kSpare let-go frames whose pixels wait to be decoded into.
// A frame not ready when due leaves the last frame painted (counted as a miss). In low
// consumption no frame is shown, so none is decoded.
class WaveFrames {
public:
    static constexpr int kAhead = 8;
    static constexpr int kPinned = 3;
    static constexpr int kSpare = 2;

    // resFolder: the "#res" folder. threads: decoding threads, each decoding one frame at a time; one
    // decodes a frame in a fraction of a quantum even with every core busy, and each more is one
    // more thread for the painting thread to share the cores with.
    explicit WaveFrames(QString resFolder, int threads = 1);
    // Stops the decoding threads (a frame being decoded is finished first).
    ~WaveFrames();
    WaveFrames(const WaveFrames&) = delete;
    WaveFrames& operator=(const WaveFrames&) = delete;

    // The frame number (1 to 65) of a wave frame's file name; 0 for any other file.
    static int frameNumber(const QString& file);
    // Whether the frame's file is in the folder (looked for once, when this is made).
    bool exists(int n) const;

    // After each quantum, when painting: what the battle shows now and is about to show decides
    // which frames are made ready and which are let go.
    void follow(const Battle& battle);
    // Frames from `from` (the one shown or the next due) to kAhead ahead are made ready; the
    // others (but the flash's first) are let go. from 0: none.
    void prepare(int from);
    // The flash's first frames, once.
    void pinFlashFrames();

    // Frame n, decoded, or null when it is not ready. Never waits.
    const QImage* ready(int n) const;
    // Paints frame n at the top-left corner: the frame if it is ready, otherwise the last frame
    // painted (a miss; nothing when none was). A frame that cannot be decoded is never ready.
    // Answers whether a frame was painted.
    bool paint(QPainter& p, int n);

    // Waits until no frame asked for is still being decoded (tests and benchmarks).
    void waitIdle() const;

    // Frames that were not ready when due, since this was made.
    int misses() const { return misses_; }
    // Bytes of decoded frames kept now (ready, shown, waiting to be decoded into), and the most
    // ever kept. A frame being decoded adds one frame per decoding thread at work.
    std::int64_t bytes() const;
    std::int64_t peakBytes() const { return peakBytes_; }

private:
    // A frame's place. Its state says who may touch its picture: the view while it is Free or
    // Ready, the decoding thread that took it while it is Decoding.
    enum SlotState : int { Free, Asked, Decoding, Ready };
    struct Slot {
        std::atomic<int> state{Free};
        QImage image;
    };
    // Pixels of a let-go frame: Empty, or Full for a decoding thread to take.
    enum CellState : int { Empty, Busy, Full };
    struct Cell {
        std::atomic<int> state{Empty};
        QImage image;
    };

    Slot& slot(int n) { return slots_[static_cast<std::size_t>(n)]; }
    const Slot& slot(int n) const { return slots_[static_cast<std::size_t>(n)]; }
    bool pinned(int n) const;
    void ask(int n);
    void release(int n);
    void notify();
    void decodeLoop();
    bool decodeOne();
    QImage takeSpare();
    void giveBack(QImage image);
    void measure();

    QString folder_;
    std::array<bool, 66> exists_{};
    std::array<Slot, 66> slots_;
    std::array<Cell, kSpare> spares_;
    std::atomic<std::int64_t> spareBytes_{0};
    // The frame the decoding threads look from first.
    std::atomic<int> from_{1};
    // Raised at every request; the decoding threads sleep on it.
    std::atomic<unsigned> signal_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
    bool pinned_ = false;
    QImage last_;
    int lastNumber_ = 0;
    int misses_ = 0;
    std::int64_t peakBytes_ = 0;
};

}  // namespace zorvan
