#pragma once
#include <cstddef>
#include <sys/types.h>
#include <vector>

namespace zorvan::master {

// Hands many buffers to many sockets at once, from the calling thread and helper threads: an
// announcement to thousands of players is one send() each, and those sends are most of its cost.
//
// The jobs are taken in small slices by whichever thread is free, not split in fixed shares: a
// helper that the system keeps waiting (other programs, the clients' own reading) does not hold
// up the batch, the others take its share.
//
// The helpers live for one batch only. A process with a second thread pays for it on every
// system call and, worse, whenever its table of descriptors grows (the kernel then waits for a
// grace period of its own, and a crowd of connections overflows the listening queue meanwhile):
// between announcements the server stays single-threaded.
class ParallelSender {
public:
    struct Job {
        int fd = -1;
        const char* data = nullptr;
        std::size_t size = 0;
        ssize_t sent = 0;  // what send() returned
        int error = 0;     // its errno when it returned -1
    };

    // `threads`: how many threads send, the caller included; 1 sends on the caller alone.
    explicit ParallelSender(std::size_t threads) : threads_(threads < 1 ? 1 : threads) {}

    std::size_t threads() const { return threads_; }

    // Sends every job once (non-blocking: whatever the kernel takes) and returns when all are
    // done. Only the jobs are touched on the helper threads.
    void send(std::vector<Job>& jobs) const;

private:
    std::size_t threads_;
};

}  // namespace zorvan::master
