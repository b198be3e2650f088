#include "game/FieldPainter.h"

#include <QPainter>

#include <cmath>
#include <cstring>
#include <utility>

#include "battle/Battle.h"
#include "battle/HealthBar.h"
#include "battle/HealthLabel.h"
#include "game/PictureCache.h"
#include "game/WaveFrames.h"
#include "shared/Fonts.h"
#include "shared/Pictures.h"

namespace zorvan {

namespace {

// Font sizes in points, drawn at 96 pixels per inch as the window was designed: 4/3 pixel a point.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
// Opaque labels are black boxes: light text on them stays readable over any background.
constexpr QRgb kLabelBack = qRgb(0, 0, 0);
// The health numbers: white with a dark shadow, over the green and the red bars alike.
constexpr QRgb kNumberColour = qRgb(255, 255, 255);
constexpr QRgb kNumberShadow = qRgb(0, 0, 0);
// The music and sound check boxes: a 13-pixel square with a sunken frame, as the desktop draws one.
constexpr int kCheckSize = 13;

QFont font(const char* family, double points, bool bold) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(static_cast<int>(std::lround(points * kPixelsPerPoint)));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QColor colourOf(std::uint32_t rgb) { return QColor::fromRgb(QRgb(0xFF000000u | rgb)); }


int px(double twips, float perPixel) { return static_cast<int>(std::lround(twips / perPixel)); }

struct BarFiles {
    QString back, fill, leftOn, leftOff, rightOn, rightOff;
};
BarFiles barFiles(const pictures::BarPictures& b) {
    return {b.back.fileName(), b.fill.fileName(), b.leftOn.fileName(), b.leftOff.fileName(), b.rightOn.fileName(),
            b.rightOff.fileName()};
}
const BarFiles& filesOf(HealthBar::Variant v) {
    static const BarFiles green = barFiles(pictures::kBarGreen);
    static const BarFiles red = barFiles(pictures::kBarRed);
    return v == HealthBar::Variant::Green ? green : red;
}

// The check box's square, centred on the height of its place.
QRect checkSquare(const QRect& place) {
    return QRect(place.left(), place.top() + (place.height() - kCheckSize) / 2, kCheckSize, kCheckSize);
}

// A frame's description: the values the painting reads, written one after another, each
// holder's as an item with the pixels it may paint. Two frames with equal descriptions paint the
// same pixels; where only some items differ, only their pixels (before and after) change.
class Description {
public:
    Description(FieldPainter::Scene& out, TwipsPerPixel tpp) : out_(out.bytes), items_(out.items), tpp_(tpp) {
        out_.resize(0);
        items_.clear();
    }
    template <class T>
    void value(const T& v) {
        out_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void text(const QString& s) {
        value(s.size());
        out_.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
    }
    // Starts the next holder's item; `pixels` bounds what it paints.
    void item(const QRect& pixels) { items_.push_back({pixels, out_.size()}); }
    QRect place(const Control& c) {
        const QRect r = FieldPainter::pixels(c, tpp_);
        value(r.x());
        value(r.y());
        value(r.width());
        value(r.height());
        return r;
    }
    // The walker's steps (FieldLayers.h); what a holder does with the mouse is no part of a frame.
    void picture(const Picture& p, HitTarget) {
        const bool shown = p.visible && !p.picture.isEmpty();
        item(shown ? pixels(p) : QRect());
        value(shown);
        if (!shown) return;
        place(p);
        text(p.picture);
    }
    void label(const Label& l) {
        if (!shown(l, pixels(l))) return;
        text(l.caption);
        value(l.colour);
        value(l.font);
        value(l.centred);
        value(l.border);
    }
    void bar(const Control& place, const HealthBar& b) {
        if (!shown(place, pixels(place))) return;
        value(b.variant());
        value(px(b.fillWidth(), tpp_.horizontal));
        value(b.leftCap());
        value(b.rightCap());
        value(px(b.rightCapLeft(), tpp_.horizontal));
    }
    void number(const Control& place, const HealthLabel& l) {
        // The shadow lies a pixel right of and below the place.
        if (shown(place, pixels(place).adjusted(0, 0, 1, 1))) text(l.text());
    }
    void check(const CheckBox& box, HitTarget) {
        const QRect r = pixels(box);
        if (shown(box, r.united(checkSquare(r)))) value(box.value);
    }

private:
    QRect pixels(const Control& c) const { return FieldPainter::pixels(c, tpp_); }
    // Starts a holder's item with its visibility and, when visible, its place.
    bool shown(const Control& c, const QRect& paints) {
        item(c.visible ? paints : QRect());
        value(c.visible);
        if (c.visible) place(c);
        return c.visible;
    }

    QByteArray& out_;
    std::vector<FieldPainter::Scene::Item>& items_;
    TwipsPerPixel tpp_;
};

}  // namespace

FieldPainter::FieldPainter(PictureCache& pictures) : pictures_(pictures) {
    auto set = [this](FontRole role, QFont f) { fonts_[static_cast<std::size_t>(role)] = std::move(f); };
    set(FontRole::HealthNumber, font(fonts::kSans, 15.75, true));
    set(FontRole::SlotName, font(fonts::kSans, 8.25, true));
    set(FontRole::F1, font(fonts::kSerif, 6.75, true));
    set(FontRole::Countdown, font(fonts::kSans, 8.25, true));
    set(FontRole::Title, font(fonts::kTitle, 15.75, true));
    set(FontRole::ChatOld, font(fonts::kSans, 8.25, false));
    set(FontRole::ChatLast, font(fonts::kSans, 9.75, false));
    set(FontRole::ChatTyping, font(fonts::kSans, 9.75, false));
    set(FontRole::Caption, font(fonts::kSans, 8.25, false));
    numberFont_ = fonts_[static_cast<std::size_t>(FontRole::HealthNumber)];
}

QRect FieldPainter::pixels(const Control& c, TwipsPerPixel tpp) {
    const int x = px(c.left, tpp.horizontal);
    const int y = px(c.top, tpp.vertical);
    return QRect(x, y, px(c.right(), tpp.horizontal) - x, px(c.bottom(), tpp.vertical) - y);
}

void FieldPainter::describe(const Battle& battle, TwipsPerPixel tpp, Scene& out) const {
    if (tpp.horizontal <= 0 || tpp.vertical <= 0) tpp = TwipsPerPixel{};
    Description d(out, tpp);
    const Window& w = battle.field().frmGame;
    d.value(tpp.horizontal);
    d.value(tpp.vertical);
    d.value(w.BackColor);
    d.text(w.Picture);
    const int frame = waveFrames_ ? WaveFrames::frameNumber(w.Picture) : 0;
    // A wave frame not ready shows what was painted before it; ready, it shows itself.
    d.value(frame != 0 && waveFrames_->ready(frame) != nullptr);
    walkLayers(battle, powerPictures_, d);
}

QRegion FieldPainter::changes(const Battle& battle, TwipsPerPixel tpp, const QRect& client) {
    if (!painted_.valid) return client;
    describe(battle, tpp, scratch_);
    return difference(client);
}

QRegion FieldPainter::paintAsked(QPainter& p, const Battle& battle, TwipsPerPixel tpp, const QRect& client,
                                 const QRegion& asked) {
    describe(battle, tpp, scratch_);
    const QRegion missing = (painted_.valid ? difference(client) : QRegion(client)).subtracted(asked);
    if (missing.isEmpty()) {
        // The frame painted now is the one just described: it becomes the last complete paint.
        std::swap(painted_, scratch_);
        painted_.valid = true;
    }
    draw(p, battle, tpp, asked);
    return missing;
}

void FieldPainter::paint(QPainter& p, const Battle& battle, TwipsPerPixel tpp, bool complete, const QRegion& only) {
    if (complete) {
        describe(battle, tpp, painted_);
        painted_.valid = true;
    }
    draw(p, battle, tpp, only);
}

QRegion FieldPainter::difference(const QRect& client) const {
    if (scratch_.bytes == painted_.bytes) return {};
    const qsizetype head = scratch_.items.empty() ? scratch_.bytes.size() : scratch_.items.front().begin;
    const qsizetype paintedHead = painted_.items.empty() ? painted_.bytes.size() : painted_.items.front().begin;
    // The window's background, or a different pile of holders: the whole frame.
    if (scratch_.items.size() != painted_.items.size() || head != paintedHead ||
        std::memcmp(scratch_.bytes.constData(), painted_.bytes.constData(), std::size_t(head)) != 0)
        return client;
    QRegion region;
    const auto slice = [](const Scene& s, std::size_t i) {
        const qsizetype end = i + 1 < s.items.size() ? s.items[i + 1].begin : s.bytes.size();
        return QByteArrayView(s.bytes.constData() + s.items[i].begin, end - s.items[i].begin);
    };
    for (std::size_t i = 0; i < scratch_.items.size(); ++i) {
        if (slice(scratch_, i) == slice(painted_, i)) continue;
        // A pixel around each: edges rounded on painting stay inside.
        if (!painted_.items[i].pixels.isEmpty()) region += painted_.items[i].pixels.adjusted(-1, -1, 1, 1);
        if (!scratch_.items[i].pixels.isEmpty()) region += scratch_.items[i].pixels.adjusted(-1, -1, 1, 1);
    }
    return region.intersected(client);
}

void FieldPainter::follow(const Battle& battle) {
    if (waveFrames_) waveFrames_->follow(battle);
}

struct FieldPainter::Painting {
    FieldPainter& painter;
    QPainter& p;

    void picture(const Picture& pic, HitTarget) { painter.picture(p, pic); }
    void label(const Label& l) { painter.label(p, l, painter.nextText()); }
    void bar(const Control& place, const HealthBar& b) {
        if (place.visible) painter.bar(p, place, b);
    }
    void number(const Control& place, const HealthLabel& l) {
        TextCache& cache = painter.nextText();
        if (place.visible) painter.number(p, place, l, cache);
    }
    void check(const CheckBox& box, HitTarget) { painter.checkBox(p, box); }
};

FieldPainter::TextCache& FieldPainter::nextText() {
    if (nextText_ == texts_.size()) texts_.emplace_back();
    return texts_[nextText_++];
}

void FieldPainter::draw(QPainter& p, const Battle& battle, TwipsPerPixel tpp, const QRegion& only) {
    only_ = only;
    if (tpp.horizontal <= 0 || tpp.vertical <= 0) tpp = TwipsPerPixel{};
    tpp_ = tpp;
    const Window& w = battle.field().frmGame;

    // The window: its colour, then its picture at its own size from the top-left corner. A wave
    // frame comes ready from the frames decoded ahead; while none can be shown, the background
    // before the wave stays.
    const QRect client = p.viewport();
    p.fillRect(client, colourOf(w.BackColor));
    const int frame = waveFrames_ ? WaveFrames::frameNumber(w.Picture) : 0;
    if (frame == 0) lastBackground_ = w.Picture;
    if (frame == 0 || !waveFrames_->paint(p, frame)) {
        if (!lastBackground_.isEmpty()) {
            const QPixmap& back = pictures_.natural(lastBackground_);
            if (!back.isNull()) p.drawPixmap(0, 0, back);
        }
    }

    nextText_ = 0;
    Painting painting{*this, p};
    walkLayers(battle, powerPictures_, painting);
    // Once the frame is painted: the wave frames about to be shown are asked for.
    if (waveFrames_) waveFrames_->follow(battle);
}

void FieldPainter::picture(QPainter& p, const Picture& pic) {
    if (!pic.visible || pic.picture.isEmpty()) return;
    const QRect r = pixels(pic, tpp_);
    if (r.isEmpty() || !shows(r)) return;
    const QPixmap& pixmap = pictures_.scaled(pic.picture, r.size());
    if (!pixmap.isNull()) p.drawPixmap(r.topLeft(), pixmap);
}

void FieldPainter::label(QPainter& p, const Label& l, TextCache& cache) {
    if (!l.visible) return;
    const QRect r = pixels(l, tpp_);
    if (r.isEmpty() || !shows(r)) return;
    const bool transparent = l.font == FontRole::Title;
    if (!transparent) p.fillRect(r, QColor::fromRgb(kLabelBack));
    const QColor colour = colourOf(l.colour);
    if (l.border) {
        p.setPen(colour);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // A label's text starts at its top edge; a border takes a pixel on each side.
    const QRect box = l.border ? r.adjusted(1, 1, -1, -1) : r;
    text(p, box, l.caption, fonts_[static_cast<std::size_t>(l.font)], l.centred, colour, cache);
}

void FieldPainter::text(QPainter& p, const QRect& box, const QString& s, const QFont& f, bool centred,
                        const QColor& colour, TextCache& cache) {
    if (s.isEmpty()) return;
    if (cache.text != s || cache.layout.text().isEmpty()) {
        cache.text = s;
        cache.layout.setText(s);
        cache.layout.setTextFormat(Qt::PlainText);
        cache.layout.setPerformanceHint(QStaticText::AggressiveCaching);
        cache.layout.prepare(QTransform(), f);
    }
    const QSizeF size = cache.layout.size();
    const double x = centred ? box.left() + (box.width() - size.width()) / 2.0 : box.left();
    const bool fits = size.width() <= box.width() && size.height() <= box.height();
    // Clipped within whatever clip the painter has (a paint of changed pixels only).
    if (!fits) {
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
    }
    p.setFont(f);
    p.setPen(colour);
    p.drawStaticText(QPointF(std::round(x), box.top()), cache.layout);
    if (!fits) p.restore();
}

// A bar: the background from 15 twips in, as wide as the bar; the fill from the left edge,
// stretched to the value's width; the two caps over them. Nothing leaves the bar's place.
void FieldPainter::bar(QPainter& p, const Control& place, const HealthBar& b) {
    const QRect r = pixels(place, tpp_);
    if (r.isEmpty() || !shows(r)) return;
    const BarFiles& files = filesOf(b.variant());
    const int h = px(HealthBar::kHeight, tpp_.vertical);
    const int cap = px(HealthBar::kCapWidth, tpp_.horizontal);

    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    const QRect back(r.left() + px(HealthBar::kBackLeft, tpp_.horizontal), r.top(), r.width(), h);
    const QPixmap& backPixmap = pictures_.scaled(files.back, back.size());
    if (!backPixmap.isNull()) p.drawPixmap(back.topLeft(), backPixmap);

    const int fill = std::min(px(b.fillWidth(), tpp_.horizontal), r.width());
    const QPixmap& fillPixmap = pictures_.natural(files.fill);
    // The fill changes width at every step of an animation: it is stretched as it is drawn.
    if (!fillPixmap.isNull() && fill > 0) p.drawPixmap(QRect(r.left(), r.top(), fill, h), fillPixmap);

    const QString& left = b.leftCap() == HealthBar::LeftCap::LeftOff ? files.leftOff : files.leftOn;
    const QString& right = b.rightCap() == HealthBar::RightCap::RightOff ? files.rightOff : files.rightOn;
    const QPixmap& leftPixmap = pictures_.scaled(left, QSize(cap, h));
    if (!leftPixmap.isNull()) p.drawPixmap(r.left(), r.top(), leftPixmap);
    const QPixmap& rightPixmap = pictures_.scaled(right, QSize(cap, h));
    if (!rightPixmap.isNull())
        p.drawPixmap(r.left() + px(b.rightCapLeft(), tpp_.horizontal), r.top(), rightPixmap);
    p.restore();
}

// The health number: centred over its bar, transparent, with a one-pixel shadow.
void FieldPainter::number(QPainter& p, const Control& place, const HealthLabel& l, TextCache& cache) {
    const QRect r = pixels(place, tpp_);
    if (r.isEmpty() || !shows(r.adjusted(0, 0, 1, 1))) return;
    text(p, r.translated(1, 1), l.text(), numberFont_, true, QColor::fromRgb(kNumberShadow), cache);
    text(p, r, l.text(), numberFont_, true, QColor::fromRgb(kNumberColour), cache);
}

void FieldPainter::checkBox(QPainter& p, const CheckBox& box) {
    if (!box.visible) return;
    const QRect place = pixels(box, tpp_);
    if (place.isEmpty()) return;
    const QRect r = checkSquare(place);
    if (!shows(r)) return;
    p.fillRect(r, Qt::white);
    p.setPen(QColor(128, 128, 128));  // the sunken frame: dark on the top and the left
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
    p.setPen(QColor(212, 208, 200));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    if (!box.value) return;
    // The tick: a short stroke down and a long one up, three pixels thick.
    p.setPen(Qt::black);
    const int x = r.left() + 3, y = r.top() + 5;
    for (int i = 0; i < 3; ++i) {
        p.drawLine(x, y + i, x + 2, y + 2 + i);
        p.drawLine(x + 2, y + 2 + i, x + 6, y - 2 + i);
    }
}

}  // namespace zorvan
