#include "game/PictureCache.h"

#include "shared/Files.h"
#include "shared/Pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

namespace zorvan {

namespace {

// No picture file may make one decoding take more memory than this, whatever its header says; a
// file that would is refused and paints nothing. The largest the game shows (the field, 800 x 600)
// takes under 2 MB.
constexpr int kMaxDecodeMegabytes = 64;

// The largest size the game shows a picture at: its own size on the field for a picture of the
// game, the field's size for any other file.
QSize shownSize(const QString& file) {
    for (const pictures::PictureEntry& entry : pictures::allPictures())
        if (entry.fileName() == file) return {entry.widthPixels(), entry.heightPixels()};
    return {pictures::kBack1.widthPixels(), pictures::kBack1.heightPixels()};
}

}  // namespace

PictureCache::PictureCache(QString resFolder, qreal devicePixelRatio)
    : folder_(std::move(resFolder)), ratio_(devicePixelRatio) {
    // Qt's limit is one for the whole program (the wave frames are read under it too); it is set
    // here, on the main thread, before any picture is read.
    QImageReader::setAllocationLimit(kMaxDecodeMegabytes);
}

QImage PictureCache::read(const QString& path, QSize shown) {
    const std::unique_ptr<QFile> file = openRegularFile(path);
    if (!file) return {};
    QImageReader reader(file.get());
    // A file larger than the game shows it is decoded at the shown size (a JPEG is then never
    // decoded whole), so a damaged or hostile file cannot take the machine's memory; its
    // proportions are kept, as the holder stretches it anyway.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > shown.width() || size.height() > shown.height()))
        reader.setScaledSize(size.scaled(shown, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

// Qt looks for such twins by itself for icons only (QIcon::addFile), so the file is chosen here.
QString PictureCache::fileFor(const QString& folder, const QString& file, qreal devicePixelRatio) {
    const QDir dir(folder);
    if (devicePixelRatio > 1 && !file.isEmpty()) {
        const QString twin = dir.filePath(pictures::hiDpiFile(file));
        if (QFileInfo(twin).isFile()) return twin;
    }
    return dir.filePath(file);
}

QPixmap PictureCache::load(const QString& folder, const QString& file, qreal devicePixelRatio) {
    if (file.isEmpty()) return {};
    const QString path = fileFor(folder, file, devicePixelRatio);
    const bool twin = !path.endsWith(file);
    QImage image = read(path, shownSize(file) * (twin ? pictures::kHiDpiScale : 1));
    if (image.isNull()) return {};
    // Qt's reader takes the ratio from an "@2x" name only when it opens the file itself; this one
    // is opened as a regular file first.
    if (twin) image.setDevicePixelRatio(pictures::kHiDpiScale);
    // Premultiplied pixels blend straight onto the frame without a conversion at each draw.
    image = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                    : image.convertToFormat(QImage::Format_RGB32);
    return QPixmap::fromImage(std::move(image));
}

qreal PictureCache::screenRatio() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? qGuiApp->devicePixelRatio() : 1.0;
}

PictureCache::Entry& PictureCache::entry(const QString& file) {
    auto it = entries_.find(file);
    if (it != entries_.end()) return it->second;
    Entry e;
    e.natural = load(folder_, file, ratio_);
    return entries_.emplace(file, std::move(e)).first->second;
}

const QPixmap& PictureCache::natural(const QString& file) { return entry(file).natural; }

const QPixmap& PictureCache::scaled(const QString& file, QSize size) {
    Entry& e = entry(file);
    if (e.natural.isNull() || size.isEmpty()) return none_;
    if (e.natural.deviceIndependentSize().toSize() == size) return e.natural;
    for (const auto& [s, pixmap] : e.sizes)
        if (s == size) return pixmap;
    // A twin is scaled to the size in its own pixels and keeps its ratio.
    const qreal ratio = e.natural.devicePixelRatio();
    QPixmap pixmap = e.natural.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    // A holder whose size keeps changing is scaled each time instead of filling the memory.
    if (e.sizes.size() >= kMaxSizes) {
        e.scratch = std::move(pixmap);
        return e.scratch;
    }
    e.sizes.emplace_back(size, std::move(pixmap));
    return e.sizes.back().second;
}

}  // namespace zorvan
