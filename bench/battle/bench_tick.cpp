// One quantum of a battle at full load: 15 own and 15 enemy Pum Pum rays, 10 own and 10 enemy
// bichitos, 6 golpes animating, with every frame timer of the battle on the clock. The goal is
// under 1% of the quantum's 15.625 ms (156 us).
//
//   build/bench/battle/bench_tick
//
// Each scene is run for a few quanta (the load stays full: nothing leaves the field or expires
// that soon) and then built again; only the quanta are timed. Counters p50_us, p99_us, max_us:
// percentiles of single quanta over the whole run (goal: p99 under 156 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <chrono>
#include <memory>

#include "battle/Battle.h"
#include "battle/BattleHost.h"
#include "net/Messages.h"
#include "powers/Bichito.h"
#include "powers/Powers.h"

namespace {

using namespace zorvan;

struct QuietHost final : BattleHost {
    void sendToPeer(const QString&) override {}
};

struct Scene {
    Clock clock;
    SharedState state;
    QuietHost host;
    Battle battle{clock, state, host};

    Scene() {
        battle.random().seed(5);
        state.Condiciones = {"300", "30", "1"};
        battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
        battle.MandarPos(6000, 1500);

        // The enemy's objects in the lower half (positions in pixels, as they arrive).
        Random r(9);
        for (int i = 0; i < 15; ++i) battle.RecibirAtaque({400, 400 + 12.0 * i, 0, 1, {}, 0});
        for (int i = 0; i < 10; ++i)
            battle.RecibirAtaque({100 + 50.0 * i, 480, 1, 1, writePath(drawPath(r, i % 2, 1)), 0});
        for (int i = 0; i < 3; ++i) battle.RecibirAtaque({150 + 200.0 * i, 560, 2, 1, {}, 0});

        // The own objects in the upper half.
        battle.ElegirPoderes("0");
        for (int i = 0; i < 15; ++i) battle.Atacar(2, 6000, 150 + 150.0 * i);
        battle.ElegirPoderes("1");
        for (int i = 0; i < 10; ++i) battle.Atacar(1, 1500 + 900.0 * i, 3000);
        battle.ElegirPoderes("2");
        for (int i = 0; i < 3; ++i) {
            battle.MandarPos(2000 + 3000.0f * i, 4200);
            battle.Atacar(1, 2000 + 3000.0f * i, 4200);
        }
    }

    bool fullLoad() const {
        const Powers& p = battle.powers();
        return p.pumPum().imgRayo().size() == 15 && p.pumPum().imgRayoRemote().size() == 15 &&
               p.bichito().imgBichito().size() == 10 && p.bichito().imgBichitoRemote().size() == 10 &&
               p.golpeLoco().imgGolpeLoco().size() == 6;
    }
};

double percentileUs(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(i), v.end());
    return v[i];
}

void BM_QuantumAtFullLoad(benchmark::State& st) {
    constexpr int kQuantaPerScene = 8;
    std::unique_ptr<Scene> scene;
    int used = kQuantaPerScene;
    std::vector<double> quantaUs;
    quantaUs.reserve(1 << 16);
    for (auto _ : st) {
        if (used == kQuantaPerScene) {
            scene = std::make_unique<Scene>();
            if (!scene->fullLoad()) {
                st.SkipWithError("the scene is not at full load");
                return;
            }
            used = 0;
        }
        const auto start = std::chrono::steady_clock::now();
        scene->clock.advance(1);
        const auto end = std::chrono::steady_clock::now();
        ++used;
        const double seconds = std::chrono::duration<double>(end - start).count();
        st.SetIterationTime(seconds);
        quantaUs.push_back(seconds * 1e6);
    }
    // Each quantum's own time, not an average over many: p99 shows the quanta that cost most.
    st.counters["p50_us"] = percentileUs(quantaUs, 0.5);
    st.counters["p99_us"] = percentileUs(quantaUs, 0.99);
    st.counters["max_us"] = percentileUs(quantaUs, 1.0);
}

}  // namespace

BENCHMARK(BM_QuantumAtFullLoad)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40000);

BENCHMARK_MAIN();
