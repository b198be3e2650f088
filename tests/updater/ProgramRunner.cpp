/*
 * Runs built programs from a test while the test's event loop keeps turning, so a server living in
 * the test can still answer them. waitFor polls a condition between short event-loop passes, and
 * runToEnd starts a process and then waits on it through waitFor. updaterEnvironment builds the
 * variables the Updater reads.
 */
#include "ProgramRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace zorvan::testing {

QString builtProgram(const QString& relativePath) {
    // ZORVAN_BUILD_DIR must expand to a string literal, since it is pasted next to "/" at compile
    // time.
    return QStringLiteral(ZORVAN_BUILD_DIR "/") + relativePath;
}

bool runToEnd(QProcess& process, const QString& program, const QStringList& arguments,
              const QProcessEnvironment& environment, int timeoutMs) {
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) return false;
    return waitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
        // The short nested loop lets due timers fire and waits about 5 ms, so a false condition is
        // not polled in a tight spin.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QProcessEnvironment updaterEnvironment(const QString& listUrl, const QByteArray& publicKey) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZORVAN_UPDATE_URL"), listUrl);
    // The tests read the Updater's own (Spanish) texts, whatever the machine's language.
    env.insert(QStringLiteral("ZORVAN_LANG"), QStringLiteral("es"));
    // With no key the variable is not set here, so any value inherited from the system environment
    // stays; the key goes in as hex text.
    if (!publicKey.isEmpty()) env.insert(QStringLiteral("ZORVAN_UPDATE_PUBKEY"), QString::fromLatin1(publicKey.toHex()));
    return env;
}

}  // namespace zorvan::testing
