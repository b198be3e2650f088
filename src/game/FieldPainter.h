#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QStaticText>

#include <array>
#include <functional>

#include "field/Field.h"
#include "powers/Power.h"
#include "shared/Units.h"

class QPainter;

namespace zorvan {

class Battle;
class HealthBar;
class HealthLabel;
class PictureCache;
class WaveFrames;

// The pictures of the powers (rays, bichitos, golpes, flashes, ...), handed to a visitor from the
// bottom of the pile to the top. The powers give the view such a source; until then the view has
// the frame's own holders only.
using PowerPictures = std::function<void(const PictureVisitor&)>;

// Paints the battle model as the battle window shows it. The pile, bottom to top:
//   the window's colour and its background picture (field, flash or wave frame);
//   the top strip's icons and every label (the message line is transparent, the others opaque);
//   the cave and its sensor, the four portals, the powers' pictures, the enemy cursor and imgLocal;
//   the health bars with their numbers, and the music check box, which lie above the field.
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

    // One frame of the whole client area.
    void paint(QPainter& p, const Battle& battle, TwipsPerPixel tpp);

    // The pixel rectangle of a holder: each edge rounded to the nearest pixel.
    static QRect pixels(const Control& c, TwipsPerPixel tpp);

private:
    struct TextCache {
        QString text;
        QStaticText layout;
    };
    void picture(QPainter& p, const Picture& picture);
    void label(QPainter& p, const Label& label, TextCache& cache);
    void text(QPainter& p, const QRect& box, const QString& text, const QFont& font, bool centred,
              const QColor& colour, TextCache& cache);
    void bar(QPainter& p, const Control& place, const HealthBar& bar);
    void number(QPainter& p, const Control& place, const HealthLabel& label, TextCache& cache);
    void checkBox(QPainter& p, const CheckBox& box);

    PictureCache& pictures_;
    PowerPictures powerPictures_;
    WaveFrames* waveFrames_ = nullptr;
    // The last picture painted as the window's background that was not a wave frame: what stays
    // on the window while a wave frame cannot be shown (not decoded yet, or undecodable).
    QString lastBackground_;
    TwipsPerPixel tpp_;
    std::array<QFont, 9> fonts_;  // by FontRole
    QFont numberFont_;
    // Laid-out texts of the labels, kept while their captions stay the same.
    enum TextSlot { kIzqDer, kMedio, kF1, kTime, kTitle, kChatBox2, kChatBox, kChat, kMusic, kPlayer, kRemote, kTextSlots };
    std::array<TextCache, kTextSlots> texts_;
};

}  // namespace zorvan
