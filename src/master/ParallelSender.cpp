#include "master/ParallelSender.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/socket.h>

namespace zorvan::master {
namespace {

// Jobs a thread takes at a time: small enough that the threads end together, large enough that
// taking them costs nothing beside the sends.
constexpr std::size_t kSlice = 32;

}  // namespace

struct ParallelSender::Batch {
    Batch(Job* first, std::size_t n, std::mutex& m, std::condition_variable& f)
        : jobs(first), count(n), mutex(m), finished(f) {}
    Job* jobs;
    std::size_t count;
    std::atomic<std::size_t> next{0};  // the first job nobody has taken
    std::atomic<std::size_t> done{0};  // jobs sent
    std::mutex& mutex;
    std::condition_variable& finished;
};

ParallelSender::ParallelSender(std::size_t threads) {
    for (std::size_t i = 1; i < threads; ++i) helpers_.emplace_back([this] { help(); });
}

ParallelSender::~ParallelSender() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

void ParallelSender::send(std::vector<Job>& jobs) {
    if (jobs.empty()) return;
    const auto batch = std::make_shared<Batch>(jobs.data(), jobs.size(), mutex_, finished_);
    if (!helpers_.empty()) {
        {
            const std::lock_guard lock(mutex_);
            batch_ = batch;
            ++generation_;
        }
        wake_.notify_all();
    }
    drain(*batch);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return batch->done.load(std::memory_order_acquire) == batch->count; });
    batch_.reset();
}

void ParallelSender::help() {
    unsigned long long seen = 0;
    for (;;) {
        std::shared_ptr<Batch> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            batch = batch_;
        }
        // A batch finished before this thread woke has no job left to take: its jobs, which
        // may be gone by now, are never touched.
        if (batch) drain(*batch);
    }
}

void ParallelSender::drain(Batch& batch) {
    for (;;) {
        const std::size_t from = batch.next.fetch_add(kSlice, std::memory_order_relaxed);
        if (from >= batch.count) return;
        const std::size_t to = std::min(from + kSlice, batch.count);
        for (std::size_t i = from; i < to; ++i) {
            Job& j = batch.jobs[i];
            j.sent = ::send(j.fd, j.data, j.size, MSG_NOSIGNAL | MSG_DONTWAIT);
            j.error = j.sent < 0 ? errno : 0;
        }
        if (batch.done.fetch_add(to - from, std::memory_order_acq_rel) + (to - from) == batch.count) {
            const std::lock_guard lock(batch.mutex);
            batch.finished.notify_all();
        }
    }
}

}  // namespace zorvan::master
