#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zorvan::testing {

// A program of the build, by its path under the build folder.
QString builtProgram(const QString& relativePath);

// Starts the program and runs the event loop (the test's server keeps answering) until it ends
// or the time is up. True when it ended by itself.
bool runToEnd(QProcess& process, const QString& program, const QStringList& arguments,
              const QProcessEnvironment& environment, int timeoutMs = 20000);

// Runs the event loop until the condition holds or the time is up; returns the condition.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

// The environment of the Updater under test: no display, and the given list and key.
QProcessEnvironment updaterEnvironment(const QString& listUrl, const QByteArray& publicKey = {});

}  // namespace zorvan::testing
