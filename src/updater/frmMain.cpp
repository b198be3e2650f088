#include "updater/frmMain.h"

#include "updater/Texts.h"
#include "updater/Updater.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace zorvan::updater {

frmMain::frmMain(Updater& updater, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      prgBar(new QProgressBar(this)), lblUpdate(new QLabel(this)), cmdCancelar(new QPushButton(this)),
      updater_(updater) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(texts::kTitle.toString());
    setFixedSize(kWidth, kHeight);

    prgBar->setObjectName(QStringLiteral("prgBar"));
    prgBar->setGeometry(0, 0, kWidth, 13);
    prgBar->setTextVisible(false);

    lblUpdate->setObjectName(QStringLiteral("lblUpdate"));
    lblUpdate->setTextFormat(Qt::PlainText);  // names from the update list show as written
    lblUpdate->setGeometry(8, 17, 280, 20);
    QPalette white = lblUpdate->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblUpdate->setPalette(white);

    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setText(texts::kCancelar.toString());
    cmdCancelar->setGeometry(kWidth - 86, 16, 82, 23);
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { updater_.cancel(); });

    connect(&updater_, &Updater::changed, this, &frmMain::refresh);
    refresh();
}

void frmMain::refresh() {
    lblUpdate->setText(updater_.lblUpdate());
    // The bar counts bytes; files are far below the int range (the list caps their sizes).
    prgBar->setRange(0, static_cast<int>(std::max<qint64>(updater_.progressMaximum(), 1)));
    prgBar->setValue(static_cast<int>(std::min(updater_.progressValue(), updater_.progressMaximum())));
    if (updater_.windowShown() && !isVisible()) {
        if (!centred_) {
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - rect().center());
            centred_ = true;
        }
        show();
    } else if (!updater_.windowShown() && isVisible()) {
        hide();
    }
}

// Black with a dim band of light behind the label, drawn here rather than loaded from a file.
void frmMain::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    QLinearGradient band(0, 13, width(), height());
    band.setColorAt(0, QColor(10, 30, 70));
    band.setColorAt(0.6, QColor(0, 0, 0));
    band.setColorAt(1, QColor(40, 10, 10));
    p.fillRect(QRect(0, 13, width(), height() - 13), band);
    p.setPen(QColor(255, 255, 255, 28));
    for (int x = -height(); x < width(); x += 9) p.drawLine(x, height(), x + height(), 13);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Closing the window is the same as "Cancelar" while a download runs.
    if (updater_.windowShown()) updater_.cancel();
    event->accept();
}

}  // namespace zorvan::updater
