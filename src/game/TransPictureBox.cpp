#include "game/TransPictureBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zorvan {
namespace {

bool sameColour(QRgb a, QRgb b) { return (a & 0xFFFFFFu) == (b & 0xFFFFFFu); }

// Screen readers meet a control that takes the focus as a button they can press, and one that
// does not (a picture that only shows something) as a picture. Asked each time, since the
// interface outlives changes of the focus policy.
class PictureAccessible final : public QAccessibleWidget {
public:
    explicit PictureAccessible(QWidget* w) : QAccessibleWidget(w) {}
    bool pressable() const { return widget()->focusPolicy() != Qt::NoFocus; }
    QAccessible::Role role() const override { return pressable() ? QAccessible::Button : QAccessible::Graphic; }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && pressable()) static_cast<QAbstractButton*>(widget())->click();
        else QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (className != u"zorvan::TransPictureBox" || !object || !object->isWidgetType()) return nullptr;
    return new PictureAccessible(static_cast<QWidget*>(object));
}

}  // namespace

TransPictureBox::TransPictureBox(QWidget* parent) : QAbstractButton(parent) {
    static const bool installed = (QAccessible::installFactory(accessibleFor), true);
    (void)installed;
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // An assistive press arrives as a click; mouse presses never make one (see mousePressEvent).
    connect(this, &QAbstractButton::clicked, this, &TransPictureBox::activated);
}

void TransPictureBox::setPictureFile(const QPixmap& picture) {
    source_ = picture;
    applyPicture(true);
}

void TransPictureBox::setPainting(int painting) {
    painting_ = painting == 1 ? Painting::Tiled : painting == 2 ? Painting::Stretched : Painting::Natural;
    applyPicture(true);
}

void TransPictureBox::setTransparentColor(QRgb colour) {
    transparent_ = colour & 0xFFFFFFu;
    applyMask();
    update();
}

// Every change of picture, painting or size comes through here.
void TransPictureBox::applyPicture(bool resizeToPicture) {
    if (source_.isNull()) {
        transparent_ = 0;
        composed_ = QImage();
        clearMask();
        update();
        return;
    }
    compose();
    if (sync_) transparent_ = composed_.isNull() ? 0 : composed_.pixel(0, 0) & 0xFFFFFFu;
    if (resizeToPicture && composedSize() != size()) resize(composedSize());
    applyMask();
    update();
}

// The composed picture keeps the source's device pixel ratio: a picture of ratio 2 (a twin for a
// screen of ratio 2) has twice the pixels and shows, tiles and hit-tests at its size in the
// window's pixels.
void TransPictureBox::compose() {
    QImage picture = source_.toImage().convertToFormat(QImage::Format_ARGB32);
    picture.setDevicePixelRatio(source_.devicePixelRatio());
    if (painting_ == Painting::Natural) {
        composed_ = picture;
        return;
    }
    const QSizeF step = picture.deviceIndependentSize();
    const QSize area = size().isEmpty() ? step.toSize() : size();
    const qreal ratio = picture.devicePixelRatio();
    composed_ = QImage(area * ratio, QImage::Format_ARGB32);
    composed_.setDevicePixelRatio(ratio);
    composed_.fill(Qt::transparent);
    QPainter p(&composed_);
    if (painting_ == Painting::Stretched) {
        p.drawImage(QRect(QPoint(), area), picture);
        return;
    }
    for (qreal y = 0; y <= area.height(); y += step.height())
        for (qreal x = 0; x <= area.width(); x += step.width()) p.drawImage(QPointF(x, y), picture);
}

QSize TransPictureBox::composedSize() const { return composed_.deviceIndependentSize().toSize(); }

bool TransPictureBox::opaqueAt(QPoint p) const {
    if (composed_.isNull() || !QRect(QPoint(), composedSize()).contains(p)) return false;
    // The picture's pixel at the middle of the window's pixel.
    const qreal ratio = composed_.devicePixelRatio();
    const QPoint at(int((p.x() + 0.5) * ratio), int((p.y() + 0.5) * ratio));
    if (!composed_.rect().contains(at)) return false;
    const QRgb pixel = composed_.pixel(at);
    return qAlpha(pixel) != 0 && !sameColour(pixel, transparent_);
}

// The see-through pixels leave the widget's region: they show what lies behind and the mouse
// passes through them.
void TransPictureBox::applyMask() {
    if (composed_.isNull()) {
        clearMask();
        return;
    }
    // Index 1 is black, which a bitmap takes as the shown part.
    const QSize size = composedSize();
    QImage bits(size, QImage::Format_Mono);
    bits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    bits.fill(0);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (opaqueAt({x, y})) bits.setPixel(x, y, 1);
    setMask(QBitmap::fromImage(bits));
}

void TransPictureBox::paintEvent(QPaintEvent*) {
    if (composed_.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, composed_);
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight), 2, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(rect().adjusted(3, 3, -3, -3));
    }
}

void TransPictureBox::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    applyPicture(false);
}

QPointF TransPictureBox::toContainer(QPointF local) const {
    return local + QPointF(pos());
}

void TransPictureBox::mousePressEvent(QMouseEvent* event) {
    if (!opaqueAt(event->position().toPoint())) {
        event->ignore();
        return;
    }
    emit mouseDown(event->button(), event->modifiers(), toContainer(event->position()));
    event->accept();
}

void TransPictureBox::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseUp(event->button(), event->modifiers(), toContainer(event->position()));
    event->accept();
}

void TransPictureBox::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event->buttons(), event->modifiers(), toContainer(event->position()));
    event->accept();
}

void TransPictureBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat()) emit activated();
        event->accept();
        return;
    default: QWidget::keyPressEvent(event);
    }
}

void TransPictureBox::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

}  // namespace zorvan
