#include "game/WaveFrames.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <sched.h>

#include <chrono>

#include "battle/Battle.h"
#include "shared/Pictures.h"

namespace zorvan {

namespace {
constexpr int kCuadros = pictures::kWaveFrameCount;
const QString kPrefijo = QStringLiteral("Punchi");
const QString kExtension = QStringLiteral(".jpg");
constexpr int kCifras = 4;
constexpr int kAncho = pictures::kWaveWidthPixels;
constexpr int kAlto = pictures::kWaveHeightPixels;
}  // namespace

WaveFrames::WaveFrames(QString resFolder, int hilos) : carpeta_(std::move(resFolder)) {
    const QDir carpeta(carpeta_);
    for (int n = 1; n <= kCuadros; ++n)
        existe_[static_cast<std::size_t>(n)] = QFileInfo(carpeta.filePath(pictures::waveFrameFile(n))).isFile();
    for (int i = 0; i < std::max(1, hilos); ++i) hilos_.emplace_back([this] { Hilo(); });
}

WaveFrames::~WaveFrames() {
    fin_ = true;
    Avisar();
    for (std::thread& h : hilos_) h.join();
}

int WaveFrames::frameNumber(const QString& file) {
    if (file.size() != kPrefijo.size() + kCifras + kExtension.size()) return 0;
    if (!file.startsWith(kPrefijo) || !file.endsWith(kExtension)) return 0;
    int n = 0;
    for (QChar c : QStringView(file).mid(kPrefijo.size(), kCifras)) {
        if (c < u'0' || c > u'9') return 0;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n >= 1 && n <= kCuadros ? n : 0;
}

bool WaveFrames::exists(int n) const { return n >= 1 && n <= kCuadros && existe_[static_cast<std::size_t>(n)]; }

bool WaveFrames::fija(int n) const {
    return fijado_ && n >= pictures::kFlashFirstFrame && n < pictures::kFlashFirstFrame + kPinned;
}

// ---- The decoding threads -----------------------------------------------------------------------

void WaveFrames::Avisar() {
    aviso_.fetch_add(1, std::memory_order_release);
    aviso_.notify_all();
}

void WaveFrames::Hilo() {
    // The decoding threads never push the painting thread aside when they wake: a frame a few
    // quanta ahead can wait a little, the quantum cannot. They keep their full share of the cores
    // otherwise, so they still keep up when every core is busy.
    sched_param p{};
    sched_setscheduler(0, SCHED_BATCH, &p);
    while (!fin_.load(std::memory_order_acquire)) {
        const unsigned visto = aviso_.load(std::memory_order_acquire);
        if (DecodificarUna()) continue;
        aviso_.wait(visto, std::memory_order_acquire);
    }
}

// The first frame asked for from the one the view looks from, then the rest; answers whether
// there was one.
bool WaveFrames::DecodificarUna() {
    const int desde = std::clamp(desde_.load(std::memory_order_relaxed), 1, kCuadros);
    for (int i = 0; i < kCuadros; ++i) {
        const int n = (desde - 1 + i) % kCuadros + 1;
        Ranura& r = ranura(n);
        int pedida = Pedida;
        if (!r.estado.compare_exchange_strong(pedida, EnCurso, std::memory_order_acq_rel)) continue;
        // Into the pixels of a frame let go: no memory is mapped or unmapped per frame.
        QImage imagen = Tomar();
        QImageReader lector(QDir(carpeta_).filePath(pictures::waveFrameFile(n)));
        // The window shows a frame from its top-left corner: of a larger one only that part is
        // decoded, so no file makes a frame take more than the window's pixels.
        const QSize tamano = lector.size();
        if (tamano.width() > kAncho || tamano.height() > kAlto)
            lector.setClipRect(QRect(QPoint(0, 0), tamano.boundedTo(QSize(kAncho, kAlto))));
        if (!lector.read(&imagen)) imagen = QImage();
        // Painted onto the window as they are: no conversion at each paint.
        if (!imagen.isNull() && imagen.format() != QImage::Format_RGB32)
            imagen = imagen.convertToFormat(QImage::Format_RGB32);
        r.imagen = std::move(imagen);
        r.estado.store(Lista, std::memory_order_release);
        return true;
    }
    return false;
}

QImage WaveFrames::Tomar() {
    for (Celda& c : libres_) {
        int llena = Llena;
        if (!c.estado.compare_exchange_strong(llena, Ocupada, std::memory_order_acq_rel)) continue;
        QImage imagen = std::move(c.imagen);
        bytesLibres_.fetch_sub(imagen.sizeInBytes(), std::memory_order_relaxed);
        c.estado.store(Vacia, std::memory_order_release);
        return imagen;
    }
    return QImage();
}

void WaveFrames::Devolver(QImage imagen) {
    if (imagen.isNull()) return;
    for (Celda& c : libres_) {
        int vacia = Vacia;
        if (!c.estado.compare_exchange_strong(vacia, Ocupada, std::memory_order_acq_rel)) continue;
        bytesLibres_.fetch_add(imagen.sizeInBytes(), std::memory_order_relaxed);
        c.imagen = std::move(imagen);
        c.estado.store(Llena, std::memory_order_release);
        return;
    }
    // Every cell is full: these pixels go.
}

// ---- The view's side ----------------------------------------------------------------------------

void WaveFrames::Pedir(int n) {
    if (!exists(n)) return;
    int libre = Libre;
    if (ranura(n).estado.compare_exchange_strong(libre, Pedida, std::memory_order_acq_rel)) Avisar();
}

// A frame let go: asked for and not begun, it is not decoded; decoded, its pixels serve the next
// frame. One being decoded is let go at a later call, once it is done.
void WaveFrames::Soltar(int n) {
    Ranura& r = ranura(n);
    int estado = r.estado.load(std::memory_order_acquire);
    if (estado == Pedida && r.estado.compare_exchange_strong(estado, Libre, std::memory_order_acq_rel)) return;
    if (estado != Lista) return;
    QImage imagen = std::move(r.imagen);
    r.estado.store(Libre, std::memory_order_release);
    Devolver(std::move(imagen));
}

void WaveFrames::pinFlashFrames() {
    if (fijado_) return;
    fijado_ = true;
    for (int n = pictures::kFlashFirstFrame; n < pictures::kFlashFirstFrame + kPinned && n <= kCuadros; ++n) Pedir(n);
}

void WaveFrames::prepare(int desde) {
    const bool alguno = desde >= 1 && desde <= kCuadros;
    const int hasta = desde + kAhead - 1;
    if (alguno) desde_.store(desde, std::memory_order_relaxed);
    for (int n = 1; n <= kCuadros; ++n) {
        if (fija(n)) continue;
        if (alguno && n >= desde && n <= hasta)
            Pedir(n);
        else
            Soltar(n);
    }
    Medir();
}

void WaveFrames::follow(const Battle& battle) {
    const Field& f = battle.field();
    const int mostrado = frameNumber(f.frmGame.Picture);
    if (mostrado == 0) {
        ultimo_ = QImage();
        ultimoNumero_ = 0;
    }
    if (battle.state().BajoConsumo || !f.frmGame.visible) {
        prepare(0);
        return;
    }
    pinFlashFrames();
    if (mostrado > 0)
        prepare(mostrado);  // the one shown and the ones after it
    else if (battle.tmrEffect().enabled())
        prepare(battle.tmrEffect().Tag);  // the flash has begun: its next frame
    else if (f.imgCueva.visible)
        prepare(1);  // a cave waits: its wave comes after the count
    else
        prepare(0);
}

const QImage* WaveFrames::ready(int n) const {
    if (n < 1 || n > kCuadros) return nullptr;
    const Ranura& r = ranura(n);
    if (r.estado.load(std::memory_order_acquire) != Lista || r.imagen.isNull()) return nullptr;
    return &r.imagen;
}

bool WaveFrames::paint(QPainter& p, int n) {
    if (const QImage* imagen = ready(n)) {
        ultimo_ = *imagen;  // shares the pixels
        ultimoNumero_ = n;
    } else if (n != ultimoNumero_ && exists(n)) {
        // Counted once per frame, however often the window is painted meanwhile.
        ++perdidos_;
        ultimoNumero_ = n;
    }
    if (!ultimo_.isNull()) p.drawImage(0, 0, ultimo_);
    Medir();
    return !ultimo_.isNull();
}

void WaveFrames::waitIdle() const {
    for (;;) {
        bool pendiente = false;
        for (int n = 1; n <= kCuadros && !pendiente; ++n) {
            const int e = ranura(n).estado.load(std::memory_order_acquire);
            pendiente = e == Pedida || e == EnCurso;
        }
        if (!pendiente) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::int64_t WaveFrames::bytes() const {
    std::int64_t total = bytesLibres_.load(std::memory_order_relaxed);
    bool ultimoContado = ultimo_.isNull();
    for (int n = 1; n <= kCuadros; ++n) {
        const QImage* imagen = ready(n);
        if (!imagen) continue;
        total += imagen->sizeInBytes();
        ultimoContado = ultimoContado || imagen->cacheKey() == ultimo_.cacheKey();
    }
    if (!ultimoContado) total += ultimo_.sizeInBytes();
    return total;
}

void WaveFrames::Medir() { bytesMaximos_ = std::max(bytesMaximos_, bytes()); }

}  // namespace zorvan
