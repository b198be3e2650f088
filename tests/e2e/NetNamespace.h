// Network namespaces for the tests that need a network of their own (root and `ip netns`).
#pragma once
#include <QProcess>
#include <QStringList>

namespace e2e {

// Runs `ip` with the arguments; true when it succeeded.
inline bool ip(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("ip"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Joins two namespaces by a veth pair: `linkA` in `spaceA` with `addressA`/24, `linkB` in `spaceB`
// with `addressB`/24, both ends and both loopbacks up. True when every step succeeded.
inline bool wire(const QString& spaceA, const QString& linkA, const QString& addressA, const QString& spaceB,
                 const QString& linkB, const QString& addressB) {
    const auto end = [](const QString& space, const QString& link, const QString& address) {
        return ip({QStringLiteral("link"), QStringLiteral("set"), link, QStringLiteral("netns"), space}) &&
               ip({QStringLiteral("-n"), space, QStringLiteral("addr"), QStringLiteral("add"), address + QStringLiteral("/24"),
                   QStringLiteral("dev"), link}) &&
               ip({QStringLiteral("-n"), space, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")}) &&
               ip({QStringLiteral("-n"), space, QStringLiteral("link"), QStringLiteral("set"), link, QStringLiteral("up")});
    };
    return ip({QStringLiteral("link"), QStringLiteral("add"), linkA, QStringLiteral("type"), QStringLiteral("veth"),
               QStringLiteral("peer"), QStringLiteral("name"), linkB}) &&
           end(spaceA, linkA, addressA) && end(spaceB, linkB, addressB);
}

// Runs a program inside a namespace; its exit code, or -1 when it could not run or end in time.
inline int inNamespace(const QString& space, const QStringList& command, QByteArray* output = nullptr,
                       const QByteArray& input = {}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ip"), QStringList{QStringLiteral("netns"), QStringLiteral("exec"), space} + command);
    if (!p.waitForStarted(5000)) return -1;
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    const bool ended = p.waitForFinished(10000);
    if (output) *output = p.readAll();
    return ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace e2e
