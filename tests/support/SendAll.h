// Writing to a plain blocking socket until every byte is out: the peers of the end-to-end tests
// and of the benchmarks that drive the real game.
#pragma once
#include <QByteArray>

#include <sys/socket.h>

#include <cstddef>

namespace zorvan::support {

// False when the connection failed before every byte was sent (or fd is not open).
inline bool sendAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, std::size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += n;
    }
    return fd >= 0 && done == bytes.size();
}

}  // namespace zorvan::support
