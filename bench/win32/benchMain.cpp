// Runs the benchmarks registered through bench/win32/benchmark/benchmark.h, one line each:
// name/argument and its counters. An argument --benchmark_filter=TEXT keeps the names holding TEXT,
// or one of the texts between '|' (A|B|C), as the filters of the native benchmarks are written.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"

namespace benchmark {

std::vector<Benchmark*>& registered() {
  static std::vector<Benchmark*> all;
  return all;
}

Benchmark* registerBenchmark(const char* name, void (*function)(State&)) {
  Benchmark* b = new Benchmark();
  b->name = name;
  b->function = function;
  registered().push_back(b);
  return b;
}

}  // namespace benchmark

int main(int argc, char** argv) {
  std::vector<std::string> filters;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) {
      filters.clear();
      std::string rest = argv[i] + 19;
      for (size_t bar; (bar = rest.find('|')) != std::string::npos; rest.erase(0, bar + 1))
        if (bar > 0) filters.push_back(rest.substr(0, bar));
      if (!rest.empty()) filters.push_back(rest);
    }
  auto wanted = [&](const std::string& name) {
    if (filters.empty()) return true;
    for (const std::string& f : filters)
      if (name.find(f) != std::string::npos) return true;
    return false;
  };
  for (benchmark::Benchmark* b : benchmark::registered()) {
    std::vector<int64_t> args = b->args;
    if (args.empty()) args.push_back(0);
    for (int64_t a : args) {
      std::string name = b->name;
      if (!b->args.empty()) name += "/" + (b->argName.empty() ? std::string() : b->argName + ":") + std::to_string(a);
      if (!wanted(name)) continue;
      benchmark::State state(std::vector<int64_t>{a}, b->iterations);
      b->function(state);
      std::printf("%-40s", name.c_str());
      if (!state.error().empty()) std::printf(" error: %s", state.error().c_str());
      for (const auto& c : state.counters) std::printf(" %s=%.4g", c.first.c_str(), c.second);
      if (!state.label().empty()) std::printf(" %s", state.label().c_str());
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  return 0;
}
