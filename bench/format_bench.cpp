// The edit-descriptor engine on its own: one F10.4 field, and the solution
// summary block a console ADVA prints (18 values in F, E and I fields).
//
//   make bench
//   ./build/bench/dravik_bench --benchmark_filter=Format
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "format/format.h"

namespace dravik {
namespace {

void BM_FormatFixedField(benchmark::State &state) {
  // A spread of magnitudes and signs, as a report's columns have.
  const std::array<float, 8> values{0.8125f, -12.375f, 2387.32f, 0.0123f,
                                    340.0f,  1.226f,   -0.5f,    40000.0f};
  size_t k = 0;
  for (auto _ : state) {
    std::string s = editF(values[k++ % values.size()], 10, 4);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_FormatFixedField)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_FormatSummaryBlock(benchmark::State &state) {
  const FmtList values{2,      0.8f, 0.4f,  500.25f, 40.5f, 8000.0f, 0.8125f, 30.0f,  2387.32f,
                       0.875f, 0.9f, 0.35f, 0.0f,    0.12f, 0.12f,   1.226f,  340.0f, 1.78e-5f};
  for (auto _ : state) {
    Records r = formatRecords(
        "(' no. blades :',I3,11X,'radius(m)  :',F8.3,5X,'adv. ratio:',F10.4/"
        "' thrust(N)  :',F10.2,4X,'torque(N-m):',F10.3,3X,'power(W)  :',F10.2/"
        "' Efficiency :',F7.3,7X,'speed(m/s) :',F8.2,5X,'rpm       :',F10.2/"
        "' Eff induced:',F7.3,7X,'Eff ideal  :',F8.3,5X,'Tcoef     :',F10.4/"
        "' Tnacel(N)  :',F10.3,4X,'root rad(m):',F8.3,5X,'disp. rad.:',F9.3/"
        "' rho(kg/m3) :',F10.5,4X,'Vsound(m/s):',F8.2,5X,'mu(kg/m-s):',E10.4//1X,72('-'))",
        values.data(), values.size());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_FormatSummaryBlock)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace dravik
