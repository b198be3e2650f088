#pragma once
#include <QHashFunctions>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <deque>
#include <unordered_map>

namespace zorvan {

// The pictures of the "#res" folder, each read from disk once and kept ready to draw: at its own
// size (at most the size the game shows it: a larger file is decoded smaller) and at every size
// it has been asked for (the field's holders keep their sizes, so a
// picture is scaled once, not at every frame). A file that is missing or cannot be read gives a
// null pixmap, which paints nothing; it is not looked for again.
//
// Sizes are the window's pixels. On a screen of device pixel ratio above 1 a picture is read from
// its twin at twice the resolution where there is one ("name@2x.png", see shared/Pictures.h):
// the pixmap then has ratio 2 and twice the pixels, and takes the same place.
class PictureCache {
public:
    // devicePixelRatio: the screen's; above 1 the twins are read.
    explicit PictureCache(QString resFolder, qreal devicePixelRatio = 1);
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    const QString& folder() const { return folder_; }

    // The picture at its own size; null when there is none.
    const QPixmap& natural(const QString& file);
    // The picture stretched to the given size in pixels; null when there is none or the size is
    // empty. The reference holds until the next call for the same file.
    const QPixmap& scaled(const QString& file, QSize size);
    bool has(const QString& file) { return !natural(file).isNull(); }

    // Pictures read (or found missing) so far.
    int entries() const { return static_cast<int>(entries_.size()); }

    // A picture file decoded at most at the given size (proportions kept); null when it is no
    // regular file, cannot be read, or would take more memory to decode than any picture of the
    // game may. The limit holds once a cache has been made.
    static QImage read(const QString& path, QSize shown);
    // The file of `folder` to read for a picture shown at the ratio: its twin at twice the
    // resolution when the ratio is above 1 and the twin is a file, else the picture's own.
    static QString fileFor(const QString& folder, const QString& file, qreal devicePixelRatio);
    // A picture of `folder` for the ratio, read as read() does (its twin has ratio 2; the largest
    // size it is decoded at is the picture's listed size); null when there is none.
    static QPixmap load(const QString& folder, const QString& file, qreal devicePixelRatio);
    // The highest device pixel ratio of the screens (1 without a GUI application).
    static qreal screenRatio();

private:
    static constexpr std::size_t kMaxSizes = 8;
    struct Entry {
        QPixmap natural;
        // A holder rarely has more than one or two sizes.
        std::deque<std::pair<QSize, QPixmap>> sizes;  // stays put as sizes are added
        QPixmap scratch;  // the last size asked for beyond kMaxSizes
    };
    Entry& entry(const QString& file);

    struct Hash {
        std::size_t operator()(const QString& s) const { return qHash(s); }
    };

    QString folder_;
    qreal ratio_;
    // Node-based, so a pixmap handed out stays put while other pictures are added.
    std::unordered_map<QString, Entry, Hash> entries_;
    QPixmap none_;
};

}  // namespace zorvan
