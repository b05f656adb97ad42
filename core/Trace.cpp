#include "core/Trace.h"

#include <cstdio>

namespace dyeloom {
namespace {
TraceSink& Sink() {
  static TraceSink sink;
  return sink;
}
}  // namespace

void DebugTrace(std::string_view line) {
  if (Sink()) {
    Sink()(line);
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
}

TraceSink SetTraceSink(TraceSink sink) {
  TraceSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

TraceCapture::TraceCapture()
    : previous_(SetTraceSink([this](std::string_view line) { lines_.emplace_back(line); })) {}

TraceCapture::~TraceCapture() { SetTraceSink(std::move(previous_)); }

}  // namespace dyeloom
