#include "game/WaveFrames.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <atomic>
#include <unordered_set>

#include "battle/Battle.h"
#include "shared/Pictures.h"

namespace zorvan {

// One frame asked of the decoding threads. The thread writes the picture and then raises
// `listo`; the view reads the picture only after it has seen `listo`. A frame let go before its
// thread got to it is not decoded at all.
struct WaveFrames::Trabajo {
    std::atomic<bool> listo{false};
    std::atomic<bool> dejado{false};
    QImage imagen;
};

namespace {
constexpr int kCuadros = pictures::kWaveFrameCount;
const QString kPrefijo = QStringLiteral("Punchi");
const QString kExtension = QStringLiteral(".jpg");
constexpr int kCifras = 4;
}  // namespace

WaveFrames::WaveFrames(QString resFolder, int threads) : carpeta_(std::move(resFolder)) {
    hilos_.setMaxThreadCount(std::max(1, threads));
    const QDir carpeta(carpeta_);
    for (int n = 1; n <= kCuadros; ++n)
        existe_[static_cast<std::size_t>(n)] = QFileInfo(carpeta.filePath(pictures::waveFrameFile(n))).isFile();
}

WaveFrames::~WaveFrames() {
    for (Trabajos* t : {&adelante_, &fijos_})
        for (auto& [n, trabajo] : *t) trabajo->dejado = true;
    hilos_.clear();
    hilos_.waitForDone();
}

int WaveFrames::numero(const QString& file) {
    if (file.size() != kPrefijo.size() + kCifras + kExtension.size()) return 0;
    if (!file.startsWith(kPrefijo) || !file.endsWith(kExtension)) return 0;
    const QStringView cifras = QStringView(file).mid(kPrefijo.size(), kCifras);
    int n = 0;
    for (QChar c : cifras) {
        if (c < u'0' || c > u'9') return 0;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n >= 1 && n <= kCuadros ? n : 0;
}

bool WaveFrames::existe(int n) const { return n >= 1 && n <= kCuadros && existe_[static_cast<std::size_t>(n)]; }

std::shared_ptr<WaveFrames::Trabajo> WaveFrames::Pedir(int n) {
    auto trabajo = std::make_shared<Trabajo>();
    const QString ruta = QDir(carpeta_).filePath(pictures::waveFrameFile(n));
    hilos_.start([trabajo, ruta] {
        if (!trabajo->dejado) {
            QImageReader lector(ruta);
            QImage imagen = lector.read();
            // The frames are painted onto the window as they are: no conversion at each paint.
            if (!imagen.isNull() && imagen.format() != QImage::Format_RGB32)
                imagen = imagen.convertToFormat(QImage::Format_RGB32);
            trabajo->imagen = std::move(imagen);
        }
        trabajo->listo.store(true, std::memory_order_release);
    });
    return trabajo;
}

void WaveFrames::fijar() {
    if (!fijos_.empty()) return;
    for (int n = pictures::kFlashFirstFrame; n < pictures::kFlashFirstFrame + kFijos && n <= kCuadros; ++n)
        if (existe(n)) fijos_.emplace(n, Pedir(n));
}

void WaveFrames::preparar(int desde) {
    const bool alguno = desde >= 1 && desde <= kCuadros;
    const int hasta = desde + kAdelante - 1;
    for (auto it = adelante_.begin(); it != adelante_.end();) {
        if (alguno && it->first >= desde && it->first <= hasta) {
            ++it;
            continue;
        }
        it->second->dejado = true;
        it = adelante_.erase(it);
    }
    if (alguno) {
        // In order: the threads take them first come, first served.
        for (int n = desde; n <= hasta && n <= kCuadros; ++n)
            if (existe(n) && !fijos_.count(n) && !adelante_.count(n)) adelante_.emplace(n, Pedir(n));
    }
    Medir();
}

void WaveFrames::seguir(const Battle& battle) {
    const Field& f = battle.field();
    if (battle.state().BajoConsumo || !f.frmGame.visible) {
        preparar(0);
        ultimo_ = QImage();
        ultimoNumero_ = 0;
        return;
    }
    fijar();
    const int mostrado = numero(f.frmGame.Picture);
    if (mostrado == 0) {
        ultimo_ = QImage();
        ultimoNumero_ = 0;
    }
    if (mostrado > 0)
        preparar(mostrado);  // the one shown and the ones after it
    else if (battle.tmrEffect().enabled())
        preparar(battle.tmrEffect().Tag);  // the flash has begun: its next frame
    else if (f.imgCueva.visible)
        preparar(1);  // a cave waits: its wave comes after the count
    else
        preparar(0);
}

const QImage* WaveFrames::cuadro(int n) {
    for (Trabajos* t : {&adelante_, &fijos_}) {
        auto it = t->find(n);
        if (it == t->end()) continue;
        const Trabajo& trabajo = *it->second;
        if (!trabajo.listo.load(std::memory_order_acquire) || trabajo.imagen.isNull()) return nullptr;
        return &trabajo.imagen;
    }
    return nullptr;
}

void WaveFrames::pintar(QPainter& p, int n) {
    if (const QImage* imagen = cuadro(n)) {
        ultimo_ = *imagen;  // shares the pixels
        ultimoNumero_ = n;
    } else if (n != ultimoNumero_ && existe(n)) {
        // Counted once per frame, however often the window is painted meanwhile.
        ++perdidos_;
        ultimoNumero_ = n;
    }
    if (!ultimo_.isNull()) p.drawImage(0, 0, ultimo_);
    Medir();
}

void WaveFrames::esperar() { hilos_.waitForDone(); }

std::int64_t WaveFrames::bytes() const {
    std::int64_t total = 0;
    std::unordered_set<qint64> contados;
    for (const Trabajos* t : {&adelante_, &fijos_}) {
        for (const auto& [n, trabajo] : *t) {
            if (!trabajo->listo.load(std::memory_order_acquire) || trabajo->imagen.isNull()) continue;
            contados.insert(trabajo->imagen.cacheKey());
            total += trabajo->imagen.sizeInBytes();
        }
    }
    if (!ultimo_.isNull() && !contados.count(ultimo_.cacheKey())) total += ultimo_.sizeInBytes();
    return total;
}

void WaveFrames::Medir() { bytesMaximos_ = std::max(bytesMaximos_, bytes()); }

}  // namespace zorvan
