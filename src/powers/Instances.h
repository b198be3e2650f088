#pragma once
#include <cstddef>
#include <iterator>
#include <map>
#include <utility>

namespace zorvan {

// The instances of one kind of power object (a ray, a bichito, a golpe), created by number and
// destroyed again. An instance holds its own picture and its own timer on the clock; the timer's
// tick names the instance by its number and looks it up, so a tick for an instance that no
// longer exists finds nothing and does nothing. Destroying an instance inside its own tick is
// safe (the clock keeps the running handler alive), as long as the tick touches nothing of the
// instance afterwards. Instances never move in memory while they exist.
template <class Instance>
class Instances {
public:
    using Map = std::map<int, Instance>;

    // A new instance number n; an instance already under that number is replaced.
    template <class... Args>
    Instance& create(int n, Args&&... args) {
        byNumber_.erase(n);
        return byNumber_.try_emplace(n, std::forward<Args>(args)...).first->second;
    }

    Instance* find(int n) {
        auto it = byNumber_.find(n);
        return it == byNumber_.end() ? nullptr : &it->second;
    }
    const Instance* find(int n) const {
        auto it = byNumber_.find(n);
        return it == byNumber_.end() ? nullptr : &it->second;
    }
    bool contains(int n) const { return byNumber_.count(n) != 0; }

    // Answers whether the instance existed: a removal that is counted happens exactly once.
    bool destroy(int n) { return byNumber_.erase(n) != 0; }
    void clear() { byNumber_.clear(); }

    std::size_t size() const { return byNumber_.size(); }
    bool empty() const { return byNumber_.empty(); }
    // The highest number in use; 0 when there is none.
    int highest() const { return byNumber_.empty() ? 0 : std::prev(byNumber_.end())->first; }

    // How many numbers from `from` to `until` (both included) exist, and the lowest of them (0 when
    // none): the enemy caps look at a window of recent numbers.
    std::pair<int, int> countBetween(int from, int until) const {
        int howMany = 0;
        int lowest = 0;
        for (auto it = byNumber_.lower_bound(from); it != byNumber_.end() && it->first <= until; ++it) {
            if (howMany == 0) lowest = it->first;
            ++howMany;
        }
        return {howMany, lowest};
    }

    // In increasing number: the order of creation within a match.
    typename Map::iterator begin() { return byNumber_.begin(); }
    typename Map::iterator end() { return byNumber_.end(); }
    typename Map::const_iterator begin() const { return byNumber_.begin(); }
    typename Map::const_iterator end() const { return byNumber_.end(); }

private:
    Map byNumber_;
};

}  // namespace zorvan
