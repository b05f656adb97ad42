// Loading the embedded remap table and the queries that decoding a colour
// code makes on it. Targets: a load within 1 ms, one ReadString within 20 us,
// the queries of one whole colour code within 20 us.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace {

using dyeloom::TQuarnINIv2;

std::string TableText() {
  return std::string(dyeloom::resources::AsText(dyeloom::resources::RemapTable()));
}

void BM_LoadEmbeddedTableFromStream(benchmark::State& state) {
  const std::string text = TableText();
  for (auto _ : state) {
    std::istringstream stream(text);
    TQuarnINIv2 reader;
    reader.LoadFromStream(stream);
    benchmark::DoNotOptimize(reader.SectionItemCount());
  }
}
BENCHMARK(BM_LoadEmbeddedTableFromStream)->Unit(benchmark::kMicrosecond);

void BM_LoadEmbeddedTableFromBytes(benchmark::State& state) {
  const std::string text = TableText();
  TQuarnINIv2 reader;
  for (auto _ : state) {
    reader.LoadFromBytes(text);
    benchmark::DoNotOptimize(reader.SectionItemCount());
  }
}
BENCHMARK(BM_LoadEmbeddedTableFromBytes)->Unit(benchmark::kMicrosecond);

// One lookup: a key of the first section, and one of a colour section far
// down the table: the last key of its last section.
void BM_ReadString(benchmark::State& state, const char* section, const char* key) {
  TQuarnINIv2 reader;
  reader.LoadFromBytes(TableText());
  if (reader.ReadString(section, key, "").empty()) {
    state.SkipWithError("the key is not in the table");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(reader.ReadString(section, key, ""));
}
BENCHMARK_CAPTURE(BM_ReadString, first_section, "Fur", "0")->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_ReadString, late_section, "HAIR GREEN YELLOW", "135")
    ->Unit(benchmark::kNanosecond);

// What decoding "t58K#J;;;;;" asks of the table: per category the colour
// name, its source list, and one integer per source.
void BM_ColourCodeQueries(benchmark::State& state) {
  TQuarnINIv2 reader;
  reader.LoadFromBytes(TableText());
  const char* const categories[] = {"Fur",  "Markings", "Hair", "Eyes",  "Badge",
                                    "Vest", "Bracers",  "Cape", "Boots", "Trousers"};
  const char* const indices[] = {"18", "21", "40", "0", "39", "24", "24", "24", "24", "24"};
  int calls = 0;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (int c = 0; c < 10; ++c) {
      const std::string name = reader.ReadString(categories[c], indices[c], "");
      std::vector<std::string> sources;
      reader.ReadSection(name, sources);
      for (const std::string& source : sources) {
        sum += reader.ReadInteger(name, source, 0) + dyeloom::StrToInt(source);
      }
      calls += 2 + static_cast<int>(sources.size());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["queries_per_code"] =
      benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ColourCodeQueries)->Unit(benchmark::kMicrosecond);

// A large odd table: 100,000 lines of short sections with duplicates.
void BM_LoadHundredThousandLines(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 100'000; ++i) {
    switch (i % 5) {
      case 0: text.append("[S").append(std::to_string(i % 977)).append("]\r\n"); break;
      case 4: text.append("\r\n"); break;
      default:
        text.append("k").append(std::to_string(i % 13)).append("=");
        text.append(std::to_string(i)).append("\r\n");
    }
  }
  TQuarnINIv2 reader;
  for (auto _ : state) {
    reader.LoadFromBytes(text);
    benchmark::DoNotOptimize(reader.SectionItemCount());
  }
}
BENCHMARK(BM_LoadHundredThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace
