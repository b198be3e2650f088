// The sender that spreads an announcement's sends over several threads, on socket pairs.
#include "master/ParallelSender.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

using zorvan::master::ParallelSender;

namespace {

struct Pair {
    int ours = -1;
    int theirs = -1;
};

class Pairs {
public:
    explicit Pairs(int n) {
        for (int i = 0; i < n; ++i) {
            int fds[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds) != 0) break;
            pairs_.push_back({fds[0], fds[1]});
        }
    }
    ~Pairs() {
        for (const Pair& p : pairs_) {
            ::close(p.ours);
            if (p.theirs >= 0) ::close(p.theirs);
        }
    }
    std::vector<Pair>& all() { return pairs_; }
    // Everything the far end of one pair has received so far.
    std::string received(std::size_t i) const {
        std::string bytes;
        char buffer[4096];
        for (ssize_t n; (n = ::recv(pairs_[i].theirs, buffer, sizeof buffer, 0)) > 0;) bytes.append(buffer, std::size_t(n));
        return bytes;
    }
    void closeFarEnd(std::size_t i) {
        ::close(pairs_[i].theirs);
        pairs_[i].theirs = -1;
    }

private:
    std::vector<Pair> pairs_;
};

}  // namespace

// Batch after batch, of every size (none, fewer jobs than threads, many slices): every job is sent
// exactly once, to its own socket, whatever thread took it, and its result is its own.
TEST(ParallelSender, EveryJobOnceBatchAfterBatch) {
    constexpr int kPairs = 300;
    Pairs pairs(kPairs);
    ASSERT_EQ(int(pairs.all().size()), kPairs);
    for (const std::size_t threads : {std::size_t(1), std::size_t(2), std::size_t(4)}) {
        ParallelSender sender(threads);
        ASSERT_EQ(sender.threads(), threads);
        std::vector<std::string> expected(kPairs);
        std::vector<ParallelSender::Job> jobs;
        for (int batch = 0; batch < 200; ++batch) {
            const int count = (batch * 37) % (kPairs + 1);  // 0, 37, 74, ..., wrapping round
            std::vector<std::string> texts;
            texts.reserve(std::size_t(count));
            jobs.clear();
            for (int i = 0; i < count; ++i) {
                const int to = (batch + i) % kPairs;
                texts.push_back(std::to_string(batch) + ':' + std::to_string(to) + ';');
                jobs.push_back({pairs.all()[std::size_t(to)].ours, texts.back().data(), texts.back().size()});
                expected[std::size_t(to)] += texts.back();
            }
            sender.send(jobs);
            for (const ParallelSender::Job& j : jobs) {
                ASSERT_EQ(j.sent, ssize_t(j.size)) << "batch " << batch;
                ASSERT_EQ(j.error, 0);
            }
            if (batch % 50 == 49) {
                for (int i = 0; i < kPairs; ++i) ASSERT_EQ(pairs.received(std::size_t(i)), std::exchange(expected[std::size_t(i)], {}));
            }
        }
        for (int i = 0; i < kPairs; ++i) ASSERT_EQ(pairs.received(std::size_t(i)), expected[std::size_t(i)]);
    }
}

// What the kernel says is kept per job: a peer gone is an error (and no signal), a full socket
// takes part or none of it, and the other jobs go through untouched.
TEST(ParallelSender, KeepsEachJobsOwnResult) {
    constexpr int kPairs = 100;
    Pairs pairs(kPairs);
    ASSERT_EQ(int(pairs.all().size()), kPairs);
    const std::size_t gone = 17, full = 60;
    pairs.closeFarEnd(gone);
    const int small = 4096;
    ::setsockopt(pairs.all()[full].ours, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    const std::string big(1 << 20, 'x');
    const std::string frame = "-Entro-#Ana";
    std::vector<ParallelSender::Job> jobs;
    for (std::size_t i = 0; i < kPairs; ++i) {
        const std::string& bytes = i == full ? big : frame;
        jobs.push_back({pairs.all()[i].ours, bytes.data(), bytes.size()});
    }
    ParallelSender sender(2);
    sender.send(jobs);
    for (std::size_t i = 0; i < kPairs; ++i) {
        const ParallelSender::Job& j = jobs[i];
        if (i == gone) {
            EXPECT_EQ(j.sent, -1);
            EXPECT_EQ(j.error, EPIPE);
        } else if (i == full) {
            EXPECT_GT(j.sent, 0);
            EXPECT_LT(j.sent, ssize_t(big.size()));
            EXPECT_EQ(j.error, 0);
        } else {
            EXPECT_EQ(j.sent, ssize_t(frame.size()));
            EXPECT_EQ(pairs.received(i), frame);
        }
    }
}
