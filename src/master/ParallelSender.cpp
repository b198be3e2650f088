#include "master/ParallelSender.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/socket.h>
#include <thread>

namespace zorvan::master {
namespace {

// Jobs a thread takes at a time: small enough that the threads end together, large enough that
// taking them costs nothing beside the sends.
constexpr std::size_t kSlice = 32;

}  // namespace

void ParallelSender::send(std::vector<Job>& jobs) const {
    if (jobs.empty()) return;
    std::atomic<std::size_t> next{0};  // the first job nobody has taken
    auto drain = [&jobs, &next] {
        for (;;) {
            const std::size_t from = next.fetch_add(kSlice, std::memory_order_relaxed);
            if (from >= jobs.size()) return;
            const std::size_t to = std::min(from + kSlice, jobs.size());
            for (std::size_t i = from; i < to; ++i) {
                Job& j = jobs[i];
                j.sent = ::send(j.fd, j.data, j.size, MSG_NOSIGNAL | MSG_DONTWAIT);
                j.error = j.sent < 0 ? errno : 0;
            }
        }
    };
    const std::size_t helpers = std::min(threads_, (jobs.size() + kSlice - 1) / kSlice) - 1;
    std::vector<std::thread> running;
    running.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) running.emplace_back(drain);
    drain();
    for (std::thread& t : running) t.join();
}

}  // namespace zorvan::master
