// tolvek_bench_render: the renderer's CPU cost per frame, without a terminal. The scripted
// session runs in process once; its grids are then turned into bytes again and again by the
// terminal renderer, as Google Benchmark times it. Bytes per frame are reported beside the time.
//
// Usage: tolvek_bench_render [Google Benchmark options, e.g. --benchmark_min_time=0.5]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "bench/Session.h"
#include "terminal/TerminalRenderer.h"

namespace tolvek::bench {
namespace {

const ModelRun& Session() {
  static const ModelRun run = [] {
    char pattern[] = "/tmp/tolvek-render-XXXXXX";
    const std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
    ModelRun r = RunModel(ScriptedSession(), dir);
    std::filesystem::remove_all(dir);
    return r;
  }();
  return run;
}

// The renderer for a terminal that repeats glyphs (REP) when the argument is 1.
TerminalRenderer MakeRenderer(std::int64_t repeat) {
  RendererOptions options;
  options.repeatGlyphs = repeat != 0;
  return TerminalRenderer(options);
}

// Every frame of the session in order, as the program presents them one after the other.
void WholeSession(benchmark::State& state) {
  const ModelRun& run = Session();
  std::size_t bytes = 0;
  for (auto _ : state) {
    TerminalRenderer renderer = MakeRenderer(state.range(0));
    for (std::size_t k = 0; k < run.grids.size(); ++k) {
      std::string out = renderer.Frame(run.grids[k], run.cursors[k]);
      bytes += out.size();
      benchmark::DoNotOptimize(out);
    }
  }
  const double frames = static_cast<double>(state.iterations() * run.grids.size());
  state.counters["frames"] = static_cast<double>(run.grids.size());
  state.counters["time_per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / frames;
}
BENCHMARK(WholeSession)->ArgName("rep")->Arg(0)->Arg(1);

// One step of the session, the renderer having drawn every step before it (untimed).
void OneStep(benchmark::State& state) {
  const ModelRun& run = Session();
  const std::size_t k = static_cast<std::size_t>(state.range(0));
  std::size_t bytes = 0;
  // The renderer as the steps before left it, copied for each run (not timed).
  TerminalRenderer before = MakeRenderer(state.range(1));
  for (std::size_t i = 0; i < k; ++i) benchmark::DoNotOptimize(before.Frame(run.grids[i], run.cursors[i]));
  for (auto _ : state) {
    state.PauseTiming();
    TerminalRenderer renderer = before;
    state.ResumeTiming();
    std::string out = renderer.Frame(run.grids[k], run.cursors[k]);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
// Step 0 is the first frame, 3 a highlight move, 4 the menu-to-form redraw, 6 an echoed
// character of the first answer; each without and with REP.
BENCHMARK(OneStep)->ArgNames({"step", "rep"})->ArgsProduct({{0, 3, 4, 6}, {0, 1}});

}  // namespace
}  // namespace tolvek::bench

BENCHMARK_MAIN();
