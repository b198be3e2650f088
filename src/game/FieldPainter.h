#pragma once
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QRegion>
#include <QStaticText>

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "field/Field.h"
#include "game/FieldLayers.h"
#include "powers/Power.h"
#include "shared/Units.h"

class QPainter;

namespace zorvan {

class Battle;
class HealthBar;
class HealthLabel;
class PictureCache;
class WaveFrames;

// Paints the battle model as the battle window shows it: the window's colour and its background
// picture (field, flash or wave frame), then the field's pile of holders (FieldLayers.h).
// Positions are the model's twips divided by the screen's twips per pixel. Nothing is read from
// disk or laid out again while the model stays the same: pictures come scaled from the cache,
// texts from their kept layouts.
class FieldPainter {
public:
    explicit FieldPainter(PictureCache& pictures);

    void setPowerPictures(PowerPictures source) { powerPictures_ = std::move(source); }
    const PowerPictures& powerPictures() const { return powerPictures_; }
    // Where the wave frames come from, decoded ahead; unset, they are read like any picture.
    void setWaveFrames(WaveFrames* frames) { waveFrames_ = frames; }

    // A description of a frame: what the painting reads, holder by holder.
    struct Scene {
        struct Item {
            QRect pixels;      // what the holder may paint; empty when it paints nothing
            qsizetype begin;   // where its values start in bytes
        };
        QByteArray bytes;
        std::vector<Item> items;
        bool valid = false;
    };

    // One frame of the client area (where the painter is clipped, only that part). complete:
    // the paint brings every changed pixel up to date (its clip holds changes()), so later
    // changes are counted from this frame. only: the pixels the painter is clipped to, when it
    // is (a paint event's region): holders wholly outside them are not drawn at all.
    void paint(QPainter& p, const Battle& battle, TwipsPerPixel tpp, bool complete = true, const QRegion& only = {});
    // The pixels a frame painted now would change against the last complete paint: everything
    // the frame is made of (places in pixels, pictures, texts, colours, the wave frame ready or
    // not) is compared with what that paint used. Empty when nothing changed; the whole client
    // area when the background changed, or before the first paint.
    QRegion changes(const Battle& battle, TwipsPerPixel tpp, const QRect& client);
    // A paint event's frame, from one description of the model: paints the pixels asked for and
    // answers the changed pixels they leave out (an expose of part of the window), to be asked for
    // in turn. When nothing is left out, this is a complete paint.
    QRegion paintAsked(QPainter& p, const Battle& battle, TwipsPerPixel tpp, const QRect& client, const QRegion& asked);
    // What the painting does for the wave frames once a frame is painted, for quanta that paint
    // nothing: the frames about to be shown are asked for.
    void follow(const Battle& battle);

    // The pixel rectangle of a holder: each edge rounded to the nearest pixel.
    static QRect pixels(const Control& c, TwipsPerPixel tpp);

private:
    struct TextCache {
        QString text;
        QStaticText layout;
    };
    void draw(QPainter& p, const Battle& battle, TwipsPerPixel tpp, const QRegion& only);
    // The pixels where scratch_ differs from painted_, within the client area.
    QRegion difference(const QRect& client) const;
    // Paints the pile; a walker of FieldLayers.h over this painter.
    struct Painting;
    void picture(QPainter& p, const Picture& picture);
    void label(QPainter& p, const Label& label, TextCache& cache);
    void text(QPainter& p, const QRect& box, const QString& text, const QFont& font, bool centred,
              const QColor& colour, TextCache& cache);
    void bar(QPainter& p, const Control& place, const HealthBar& bar);
    void number(QPainter& p, const Control& place, const HealthLabel& label, TextCache& cache);
    void checkBox(QPainter& p, const CheckBox& box);
    // Whether pixels of r are painted in this paint.
    bool shows(const QRect& r) const { return only_.isEmpty() || only_.intersects(r); }
    // Writes into `out` the description of the frame the model makes now.
    void describe(const Battle& battle, TwipsPerPixel tpp, Scene& out) const;

    PictureCache& pictures_;
    PowerPictures powerPictures_;
    WaveFrames* waveFrames_ = nullptr;
    // The last picture painted as the window's background that was not a wave frame: what stays
    // on the window while a wave frame cannot be shown (not decoded yet, or undecodable).
    QString lastBackground_;
    TwipsPerPixel tpp_;
    std::array<QFont, 9> fonts_;  // by FontRole
    QFont numberFont_;
    // Laid-out texts of the labels and the health numbers, kept while their captions stay the
    // same: one for each text holder, in the pile's order.
    std::vector<TextCache> texts_;
    std::size_t nextText_ = 0;  // the next text holder's, while the pile is painted
    TextCache& nextText();
    // The description of the last frame painted, and the one being compared with it (kept to
    // reuse its storage).
    QRegion only_;  // the pixels being painted; empty: all
    Scene painted_;
    Scene scratch_;
};

}  // namespace zorvan
