#include "game/QtPlatform.h"

#include "game/QtMusic.h"
#include "game/SoundEffects.h"
#include "shared/CoreServices.h"
#include "updater/WidgetServices.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace zorvan {
namespace {

class QtForeground final : public ForegroundWindow {
public:
    bool isInFront(const QObject* object) const override {
        const auto* window = qobject_cast<const QWidget*>(object);
        return window && window->isVisible() && window->isActiveWindow();
    }
};

class QtPointer final : public PointerMover {
public:
    void moveTo(int x, int y) override { QCursor::setPos(x, y); }
};

class QtScreen final : public ScreenMetrics {
public:
    ~QtScreen() override { QObject::disconnect(watch_); }
    QSize sizeInPixels() const override {
        const QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->geometry().size() : QSize();
    }
    // A twip is 1/1440 inch: 15 per pixel at the usual 96 dots per inch.
    double twipsPerPixelX() const override { return perPixel(dpi().x); }
    double twipsPerPixelY() const override { return perPixel(dpi().y); }

private:
    struct Dpi {
        double x = 0;
        double y = 0;
    };
    static double perPixel(double dpi) { return dpi > 0 ? 1440.0 / dpi : 15.0; }
    // Every position of a match is converted with these: they are asked of the platform once,
    // and again only when the primary screen or its dots per inch change.
    const Dpi& dpi() const {
        QScreen* s = QGuiApplication::primaryScreen();
        if (!known_ || s != screen_) {
            QObject::disconnect(watch_);
            screen_ = s;
            dpi_ = s ? Dpi{s->logicalDotsPerInchX(), s->logicalDotsPerInchY()} : Dpi{};
            if (s) watch_ = QObject::connect(s, &QScreen::logicalDotsPerInchChanged, [this] { known_ = false; });
            known_ = true;
        }
        return dpi_;
    }
    mutable QPointer<QScreen> screen_;
    mutable Dpi dpi_;
    mutable bool known_ = false;
    mutable QMetaObject::Connection watch_;
};

class QtEnd final : public ProgramEnd {
public:
    void endNow() override { QCoreApplication::exit(0); }
};

}  // namespace

struct QtPlatform::Parts {
    QtForeground foreground;
    QtPointer pointer;
    QtScreen screen;
    CoreLauncher launcher;
    CoreKiller killer;
    CoreNames names;
    LockFileInstance instance{QStringLiteral("Zorvan")};
    // The same boxes and clipboard as the Updater's: the boxes with Spanish buttons ("Sí", "No",
    // "Aceptar") and plain text.
    updater::WidgetBoxes boxes;
    updater::WidgetClipboard clipboard;
    QtMusic music;
    QtEnd end;
    QtSoundEffects sounds;
};

QtPlatform::QtPlatform() : parts_(std::make_unique<Parts>()) {
    services_ = Platform{&parts_->foreground, &parts_->pointer, &parts_->screen,
                         &parts_->launcher,   &parts_->killer,  &parts_->names,
                         &parts_->instance,   &parts_->boxes,   &parts_->clipboard,
                         &parts_->music,      &parts_->end,     &parts_->sounds};
}

QtPlatform::~QtPlatform() = default;

}  // namespace zorvan
