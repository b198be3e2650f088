#pragma once
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace zorvan::master {

// Hands many buffers to many sockets at once, from the calling thread and helper threads that
// live as long as the sender: an announcement to thousands of players is one send() each, and
// those sends are most of its cost.
//
// The jobs are taken in small slices by whichever thread is free, not split in fixed shares: a
// helper that the system keeps waiting (other programs, the clients' own reading) does not hold
// up the batch, the others take its share.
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
    explicit ParallelSender(std::size_t threads);
    ~ParallelSender();
    ParallelSender(const ParallelSender&) = delete;
    ParallelSender& operator=(const ParallelSender&) = delete;

    std::size_t threads() const { return helpers_.size() + 1; }

    // Sends every job once (non-blocking: whatever the kernel takes) and returns when all are
    // done. Only the jobs are touched on the helper threads.
    void send(std::vector<Job>& jobs);

private:
    struct Batch;
    void help();
    static void drain(Batch& batch);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::shared_ptr<Batch> batch_;  // the one being sent; a helper that wakes late finds it empty
    unsigned long long generation_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> helpers_;
};

}  // namespace zorvan::master
