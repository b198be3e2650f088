#include "game/QtPlatform.h"

#include "game/QtMusic.h"
#include "shared/Processes.h"
#include "shared/SystemNames.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QWidget>

namespace zorvan {
namespace {

class QtForeground final : public ForegroundWindow {
public:
    bool isInFront(const QWidget* window) const override {
        return window && window->isVisible() && window->isActiveWindow();
    }
};

class QtPointer final : public PointerMover {
public:
    void moveTo(int x, int y) override { QCursor::setPos(x, y); }
};

class QtScreen final : public ScreenMetrics {
public:
    QSize sizeInPixels() const override {
        const QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->geometry().size() : QSize();
    }
    // A twip is 1/1440 inch: 15 per pixel at the usual 96 dots per inch.
    double twipsPerPixelX() const override { return perPixel(true); }
    double twipsPerPixelY() const override { return perPixel(false); }

private:
    static double perPixel(bool horizontal) {
        const QScreen* s = QGuiApplication::primaryScreen();
        const double dpi = s ? (horizontal ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY()) : 0;
        return dpi > 0 ? 1440.0 / dpi : 15.0;
    }
};

class QtLauncher final : public ProgramLauncher {
public:
    // Detached processes have no window state to ask for here; "minimised" is the side
    // programs' own business (Dirvela and the Bot open no window).
    bool start(const QString& folder, const QString& program, const QStringList& arguments,
               bool) override {
        const QString path = QDir(folder).filePath(NombreEjecutable(program));
        const QFileInfo info(path);
        if (!info.isFile() || !info.isExecutable()) return false;
        return QProcess::startDetached(path, arguments, folder);
    }
};

class QtKiller final : public ProcessKiller {
public:
    void kill(const QString& folder, const QString& name) override { MatarProceso(name, folder); }
};

class QtNames final : public MachineNames {
public:
    QString computerName() const override { return NombrePC(); }
    QString userName() const override { return NombreUsuario(); }
};

// A lock file named after the program folder's path, in the temporary folder: a second copy
// started from the same folder finds it held; a copy in another folder uses another name. The
// lock dies with its process, so a crashed copy does not block the next start.
class QtInstance final : public SingleInstance {
public:
    bool claim(const QString& folder) override {
        const QByteArray key = QCryptographicHash::hash(
            QFileInfo(folder).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex();
        lock_ = std::make_unique<QLockFile>(
            QDir(QDir::tempPath()).filePath(QStringLiteral("zorvan-%1.lock").arg(QString::fromLatin1(key))));
        lock_->setStaleLockTime(0);  // held for the whole run: only a dead owner frees it
        // Only a copy that holds the lock keeps this one from running; a lock that cannot be
        // written (a full disk) says nothing about other copies.
        return lock_->tryLock(0) || lock_->error() != QLockFile::LockFailedError;
    }

private:
    std::unique_ptr<QLockFile> lock_;
};

class QtBoxes final : public MessageBoxes {
public:
    Answer show(Icon icon, const QString& title, const QString& text, bool yesNo) override {
        QMessageBox box(icon == Icon::Critical  ? QMessageBox::Critical
                        : icon == Icon::Warning ? QMessageBox::Warning
                                                : QMessageBox::Information,
                        title, text, yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
        const int answer = box.exec();
        if (!yesNo) return Answer::Ok;
        return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
};

class QtClipboard final : public Clipboard {
public:
    QString text() const override {
        return QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
    }
    void setText(const QString& text) override {
        if (QGuiApplication::clipboard()) QGuiApplication::clipboard()->setText(text);
    }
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
    QtLauncher launcher;
    QtKiller killer;
    QtNames names;
    QtInstance instance;
    QtBoxes boxes;
    QtClipboard clipboard;
    QtMusic music;
    QtEnd end;
};

QtPlatform::QtPlatform() : parts_(std::make_unique<Parts>()) {
    services_ = Platform{&parts_->foreground, &parts_->pointer, &parts_->screen,
                         &parts_->launcher,   &parts_->killer,  &parts_->names,
                         &parts_->instance,   &parts_->boxes,   &parts_->clipboard,
                         &parts_->music,      &parts_->end};
}

QtPlatform::~QtPlatform() = default;

}  // namespace zorvan
