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
    using Mapa = std::map<int, Instance>;

    // A new instance number n; an instance already under that number is replaced.
    template <class... Args>
    Instance& Crear(int n, Args&&... args) {
        porNumero_.erase(n);
        return porNumero_.try_emplace(n, std::forward<Args>(args)...).first->second;
    }

    Instance* Buscar(int n) {
        auto it = porNumero_.find(n);
        return it == porNumero_.end() ? nullptr : &it->second;
    }
    const Instance* Buscar(int n) const {
        auto it = porNumero_.find(n);
        return it == porNumero_.end() ? nullptr : &it->second;
    }
    bool Existe(int n) const { return porNumero_.count(n) != 0; }

    // Answers whether the instance existed: a removal that is counted happens exactly once.
    bool Destruir(int n) { return porNumero_.erase(n) != 0; }
    void Vaciar() { porNumero_.clear(); }

    std::size_t size() const { return porNumero_.size(); }
    bool empty() const { return porNumero_.empty(); }
    // The highest number in use; 0 when there is none.
    int Mayor() const { return porNumero_.empty() ? 0 : std::prev(porNumero_.end())->first; }

    // How many numbers from desde to hasta (both included) exist, and the lowest of them (0 when
    // none): the enemy caps look at a window of recent numbers.
    std::pair<int, int> ContarEntre(int desde, int hasta) const {
        int cuantos = 0;
        int menor = 0;
        for (auto it = porNumero_.lower_bound(desde); it != porNumero_.end() && it->first <= hasta; ++it) {
            if (cuantos == 0) menor = it->first;
            ++cuantos;
        }
        return {cuantos, menor};
    }

    // In increasing number: the order of creation within a match.
    typename Mapa::iterator begin() { return porNumero_.begin(); }
    typename Mapa::iterator end() { return porNumero_.end(); }
    typename Mapa::const_iterator begin() const { return porNumero_.begin(); }
    typename Mapa::const_iterator end() const { return porNumero_.end(); }

private:
    Mapa porNumero_;
};

}  // namespace zorvan
