#pragma once
#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QRgb>

namespace zorvan {

// A picture with one colour made see-through: the pixels of the transparent colour neither show
// nor take the mouse (the widget's mask leaves them out, so a press there reaches whatever lies
// behind), so an irregular picture looks and clicks like a shaped control. The picture is shown
// at its own size, tiled or stretched over the control. Mouse positions of its signals are in the
// parent's coordinates.
//
// It is a button for the keyboard and for screen readers: it can take the focus, Space and Enter
// press it, and an assistive "press" does the same (activated()).
class TransPictureBox : public QAbstractButton {
    Q_OBJECT
public:
    enum class Painting { Natural = 0, Tiled = 1, Stretched = 2 };

    explicit TransPictureBox(QWidget* parent = nullptr);

    // The picture; a null one clears the control and sets the transparent colour to 0. With the
    // natural painting the control takes the picture's size.
    void setPictureFile(const QPixmap& picture);
    const QPixmap& pictureFile() const { return source_; }
    // 0 natural size, 1 tiled, 2 stretched; any other value counts as 0.
    void setPainting(int painting);
    Painting painting() const { return painting_; }
    // The colour that is hidden (0xRRGGBB; alpha is not compared).
    void setTransparentColor(QRgb colour);
    QRgb transparentColor() const { return transparent_; }
    // When on (the default), each new picture makes the colour of its top-left pixel the
    // transparent one.
    void setSyncTransparentColor(bool on) { sync_ = on; }
    bool syncTransparentColor() const { return sync_; }
    // Kept for the container; drawing does not use it.
    void setBackColor(QRgb colour) { back_ = colour; }
    QRgb backColor() const { return back_; }

    // The picture as composed for the control's size (what is drawn), and that size in the
    // window's pixels (the composed picture has the source's device pixel ratio).
    const QImage& composed() const { return composed_; }
    QSize composedSize() const;
    // Whether a point of the control shows the picture (and takes the mouse).
    bool opaqueAt(QPoint p) const;

signals:
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPointF container);
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF container);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF container);
    // Space, Enter or an assistive press.
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return opaqueAt(pos); }

private:
    void applyPicture(bool resizeToPicture);
    void compose();
    void applyMask();
    QPointF toContainer(QPointF local) const;

    QPixmap source_;
    QImage composed_;
    Painting painting_ = Painting::Natural;
    QRgb transparent_ = 0;
    QRgb back_ = 0;
    bool sync_ = true;
};

}  // namespace zorvan
