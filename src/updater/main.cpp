#include "shared/CoreServices.h"
#include "shared/Language.h"
#include "shared/Settings.h"
#include "updater/Signature.h"
#include "updater/Swap.h"
#include "updater/Texts.h"
#include "updater/Updater.h"
#include "updater/WidgetServices.h"
#include "updater/frmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    using namespace zorvan;
    using namespace zorvan::updater;

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(texts::kApplicationTitle.toString());
    language::installForProgram(app, programFolder());
    // Message boxes come and go while the window is hidden; the program ends when the Updater does.
    QApplication::setQuitOnLastWindowClosed(false);

    const Settings settings = Settings::fromEnvironment();
    WidgetBoxes boxes;
    WidgetClipboard clipboard;
    CoreKiller killer;
    LockFileInstance instance(QString::fromLatin1(Swap::kUpdaterProgram));
    UpdaterOptions options;
    options.folder = programFolder();
    options.listUrl = QUrl(settings.updateUrl);
    options.publicKey = publicKeyFromHex(settings.updatePublicKey).value_or(QByteArray());

    Updater updater({&boxes, &clipboard, &killer, &instance}, options);
    frmMain window(updater);
    QObject::connect(&updater, &Updater::ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    // The command line is the game's version: every argument, as one text.
    updater.start(QCoreApplication::arguments().mid(1).join(u' '));
    if (updater.stage() == Updater::Stage::Ended) return 0;
    return app.exec();
}
