// Runs the Updater's swap in a program folder and kills itself right after the given step:
//   updater_swap_child <folder> <step>      (step 0: run to the end)
// Exits 0 when the swap put everything in place, 1 when it did not.
#include "updater/Swap.h"
#include "updater/Updater.h"

#include <QCoreApplication>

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
    return swap.run(zorvan::updater::Updater::programs()) ? 0 : 1;
}
