#pragma once
#include <QImage>
#include <QString>
#include <QThreadPool>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

class QPainter;

namespace zorvan {

class Battle;

// The wave frames of "#res" (Punchi0001.jpg to Punchi0065.jpg) made ready ahead of time for the
// view: the Punchi wave shows a new 800 x 600 JPEG every quantum and the field flash the last
// sixteen, and decoding one takes several milliseconds (far more when the cores are busy), so a
// frame decoded when it is due would stall the battle. Frames are decoded on worker threads a
// few ahead of the one shown; the view only paints what is ready and never waits. Only a bounded
// number of decoded frames is kept (a handful, not the 65 that would take 120 MB):
//   - kAdelante frames from the next one due (the wave's from the moment its cave appears, three
//     seconds before the first frame; the flash's as it goes);
//   - the flash's first kFijos frames, kept for the whole match: the flash starts the quantum
//     after the power that causes it, too soon to decode its first frame then.
// A frame not ready when due leaves the last frame painted (counted as a miss). In low
// consumption no frame is shown, so none is decoded.
class WaveFrames {
public:
    static constexpr int kAdelante = 8;
    static constexpr int kFijos = 3;

    // resFolder: the "#res" folder. threads: decoding threads (each decodes one frame at a time).
    explicit WaveFrames(QString resFolder, int threads = 2);
    // Waits for the frames being decoded; nothing decoded is kept.
    ~WaveFrames();
    WaveFrames(const WaveFrames&) = delete;
    WaveFrames& operator=(const WaveFrames&) = delete;

    // The frame number (1 to 65) of a wave frame's file name; 0 for any other file.
    static int numero(const QString& file);
    // Whether the frame's file is in the folder (looked for once, when this is made).
    bool existe(int n) const;

    // After each quantum, before painting: what the battle shows now and is about to show
    // decides which frames are made ready and which are let go.
    void seguir(const Battle& battle);
    // Frames from `desde` (the next due) to kAdelante ahead are made ready; the others (but
    // the flash's first) are let go. desde 0: none ahead.
    void preparar(int desde);
    // The flash's first frames, once.
    void fijar();

    // Frame n, decoded, or null when it is not ready yet. Never waits.
    const QImage* cuadro(int n);
    // Paints frame n at the top-left corner: the frame if it is ready, otherwise the last frame
    // painted (a miss; nothing when none was).
    void pintar(QPainter& p, int n);

    // Waits until every frame asked for is decoded (tests and benchmarks).
    void esperar();

    // Frames that were not ready when due, since this was made.
    int perdidos() const { return perdidos_; }
    // Bytes of the decoded frames kept now, and the most ever kept.
    std::int64_t bytes() const;
    std::int64_t bytesMaximos() const { return bytesMaximos_; }

private:
    struct Trabajo;
    using Trabajos = std::map<int, std::shared_ptr<Trabajo>>;
    std::shared_ptr<Trabajo> Pedir(int n);
    void Medir();

    QString carpeta_;
    std::array<bool, 66> existe_{};
    QThreadPool hilos_;
    Trabajos adelante_;
    Trabajos fijos_;
    QImage ultimo_;
    int ultimoNumero_ = 0;
    int perdidos_ = 0;
    std::int64_t bytesMaximos_ = 0;
};

}  // namespace zorvan
