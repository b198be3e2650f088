#include "game/PictureCache.h"

#include <QDir>
#include <QImage>
#include <QImageReader>

namespace zorvan {

PictureCache::PictureCache(QString resFolder) : folder_(std::move(resFolder)) {}

PictureCache::Entry& PictureCache::entry(const QString& file) {
    auto it = entries_.find(file);
    if (it != entries_.end()) return it->second;
    Entry e;
    if (!file.isEmpty()) {
        QImageReader reader(QDir(folder_).filePath(file));
        QImage image = reader.read();
        // Premultiplied pixels blend straight onto the frame without a conversion at each draw.
        if (!image.isNull()) {
            image = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                            : image.convertToFormat(QImage::Format_RGB32);
            e.natural = QPixmap::fromImage(std::move(image));
        }
    }
    return entries_.emplace(file, std::move(e)).first->second;
}

const QPixmap& PictureCache::natural(const QString& file) { return entry(file).natural; }

const QPixmap& PictureCache::scaled(const QString& file, QSize size) {
    Entry& e = entry(file);
    if (e.natural.isNull() || size.isEmpty()) return none_;
    if (e.natural.size() == size) return e.natural;
    for (const auto& [s, pixmap] : e.sizes)
        if (s == size) return pixmap;
    QPixmap pixmap = e.natural.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A holder whose size keeps changing is scaled each time instead of filling the memory.
    if (e.sizes.size() >= kMaxSizes) {
        e.scratch = std::move(pixmap);
        return e.scratch;
    }
    e.sizes.emplace_back(size, std::move(pixmap));
    return e.sizes.back().second;
}

}  // namespace zorvan
