// dyeloom-cli random [--count N] [--seed S]: random colour codes drawn from
// the colours of the embedded remap table, one per line.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "core/Error.h"
#include "recolor/CodeSources.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::cli {
namespace {

struct RandomOptions {
  long long count = 1;
  std::uint64_t seed = 0;
  bool seeded = false;
};

// Output goes out in blocks of this size, so any count runs in bounded memory.
constexpr std::size_t kFlushBytes = std::size_t{64} << 10;

void Flush(std::string& buffer) {
  if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), stdout) != buffer.size()) {
    throw Error("Cannot write to standard output");
  }
  buffer.clear();
}

void RunRandom(const RandomOptions& options) {
  TQuarnINIv2 tables;
  tables.LoadFromBytes(resources::AsText(resources::RemapTable()));
  RandomSource random = options.seeded ? RandomSource(options.seed) : RandomSource::FromClock();
  // The table does not change, so its categories are counted once.
  const CategoryColorCounts counts = CountCategoryColors(tables);
  std::string buffer;
  buffer.reserve(kFlushBytes + 64);
  for (long long i = 0; i < options.count; ++i) {
    buffer += RandomColorCode(counts, random);
    buffer += '\n';
    if (buffer.size() >= kFlushBytes) Flush(buffer);
  }
  Flush(buffer);
  if (std::fflush(stdout) != 0) throw Error("Cannot write to standard output");
}

}  // namespace

void AddRandomCommand(CLI::App& app) {
  auto options = std::make_shared<RandomOptions>();
  CLI::App* cmd = app.add_subcommand("random", "Print random colour codes, one per line");
  cmd->add_option("--count", options->count, "How many codes (default 1)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            const bool digits = !text.empty() && text.size() <= 18 &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            return digits ? std::string() : "must be a whole number from 0 up";
          },
          ""))
      ->type_name("N");
  CLI::Option* seed =
      cmd->add_option("--seed", options->seed, "Seed: the same seed gives the same codes")
          ->type_name("S");
  cmd->footer(
      "Without --seed the codes differ from run to run.\n"
      "\n"
      "Examples:\n"
      "  dyeloom-cli random\n"
      "  dyeloom-cli random --count 6 --seed 42");
  cmd->callback([options, seed] {
    options->seeded = seed->count() > 0;
    RunRandom(*options);
  });
}

}  // namespace dyeloom::cli
