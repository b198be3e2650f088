// Runs the Updater's swap in a program folder and kills itself right after the given step:
//   updater_swap_child <folder> <step>      (step 0: run to the end)
// Exits 0 when the swap put everything in place, 1 when it did not. The downloads are taken as
// verified as they are.
#include "updater/Swap.h"
#include "updater/Updater.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <csignal>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) return 2;
    const int stopAfter = args[2].toInt();
    zorvan::updater::Swap swap(args[1]);
    swap.afterStep = [stopAfter](int step) {
        if (step == stopAfter) std::raise(SIGKILL);
    };
    const QStringList programs = zorvan::updater::Updater::programs();
    QByteArrayList digests;
    for (const QString& program : programs) {
        QFile file(QDir(args[1]).filePath(program + QStringLiteral("-2")));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly)) hash.addData(&file);
        digests.append(hash.result().toHex());
    }
    return swap.run(programs, digests) ? 0 : 1;
}
