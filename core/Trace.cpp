#include "core/Trace.h"

#include <cstdio>
#include <mutex>
#include <string>

#ifdef _WIN32
#include "core/WindowsApi.h"
#endif

namespace dyeloom {
namespace {
TraceSink& Sink() {
  static TraceSink sink;
  return sink;
}
// Batches trace from several threads: one line at a time reaches the sink.
std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace

void DebugTrace(std::string_view line) {
  const std::lock_guard lock(SinkMutex());
  if (Sink()) {
    Sink()(line);
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
#ifdef _WIN32
    // A Windows program's trace is read in the debugger or a debug viewer,
    // not on a console it seldom has.
    const std::string text = std::string(line) + "\n";
    ::OutputDebugStringA(text.c_str());
#endif
  }
}

TraceSink SetTraceSink(TraceSink sink) {
  const std::lock_guard lock(SinkMutex());
  TraceSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

TraceCapture::TraceCapture()
    : previous_(SetTraceSink([this](std::string_view line) { lines_.emplace_back(line); })) {}

TraceCapture::~TraceCapture() { SetTraceSink(std::move(previous_)); }

}  // namespace dyeloom
