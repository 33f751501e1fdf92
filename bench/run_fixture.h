// One fixture for a whole benchmark run: made by the first benchmark that asks for it and
// removed, with the private machine it holds, once every benchmark has run, so a run leaves
// nothing in the temp folder.
#pragma once
#include <benchmark/benchmark.h>

template <class T>
T*& RunFixtureSlot() {
  static T* fixture = nullptr;
  return fixture;
}

template <class T>
T& RunFixture() {
  T*& f = RunFixtureSlot<T>();
  if (!f) f = new T;
  return *f;
}

// BENCHMARK_MAIN, then the fixture's removal.
#define WD_BENCHMARK_MAIN_REMOVING(Fixture)                             \
  int main(int argc, char** argv) {                                     \
    ::benchmark::Initialize(&argc, argv);                               \
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    ::benchmark::RunSpecifiedBenchmarks();                              \
    delete RunFixtureSlot<Fixture>();                                   \
    return 0;                                                           \
  }
