// The part of Google Benchmark's interface that bench/goalsBench.cpp uses, for the i686 Windows
// build, for which no Google Benchmark library is packaged: each benchmark runs its set
// iterations (1 when not set) once per argument and prints its counters. Run under Wine by
// scripts/bench.sh.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

class State {
 public:
  State(const std::vector<int64_t>& args, int64_t iterations) : args_(args), iterations_(iterations) {}
  int64_t range(size_t i) const { return i < args_.size() ? args_[i] : 0; }
  int64_t iterations() const { return iterations_; }
  void SetLabel(const std::string& label) { label_ = label; }
  void SkipWithError(const char* message) { error_ = message; }
  const std::string& label() const { return label_; }
  const std::string& error() const { return error_; }
  std::map<std::string, double> counters;

  struct Value {
    ~Value() {}  // not a plain value: "for (auto _ : state)" leaves it unused without a warning
  };
  struct Iterator {
    int64_t left;
    bool operator!=(const Iterator&) const { return left > 0; }
    void operator++() { --left; }
    Value operator*() const { return Value(); }
  };
  Iterator begin() { return Iterator{error_.empty() ? iterations_ : 0}; }
  Iterator end() { return Iterator{0}; }

 private:
  std::vector<int64_t> args_;
  int64_t iterations_;
  std::string label_, error_;
};

inline void ClobberMemory() { asm volatile("" ::: "memory"); }

struct Benchmark {
  const char* name;
  void (*function)(State&);
  std::string argName;
  std::vector<int64_t> args;
  int64_t iterations = 1;
  Benchmark* Arg(int64_t a) {
    args.push_back(a);
    return this;
  }
  Benchmark* ArgName(const char* n) {
    argName = n;
    return this;
  }
  Benchmark* DenseRange(int64_t from, int64_t to) {
    for (int64_t a = from; a <= to; ++a) args.push_back(a);
    return this;
  }
  Benchmark* Iterations(int64_t n) {
    iterations = n;
    return this;
  }
  Benchmark* Unit(TimeUnit) { return this; }
  Benchmark* UseRealTime() { return this; }
};

Benchmark* registerBenchmark(const char* name, void (*function)(State&));

}  // namespace benchmark

#define BENCHMARK_JOIN2(a, b) a##b
#define BENCHMARK_JOIN(a, b) BENCHMARK_JOIN2(a, b)
#define BENCHMARK(function)                                                     \
  static ::benchmark::Benchmark* BENCHMARK_JOIN(benchmarkRegistered, __LINE__) = \
      ::benchmark::registerBenchmark(#function, function)
