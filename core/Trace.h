#pragma once
// The debugger trace: one line per call, from any thread. Standard error by
// default (and the debugger, through OutputDebugStringA, on Windows); tests
// capture it to read what a reader reported.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dyeloom {

void DebugTrace(std::string_view line);

using TraceSink = std::function<void(std::string_view)>;
// Replaces the sink; an empty function restores standard error. Returns the old one.
TraceSink SetTraceSink(TraceSink sink);

// Collects trace lines for as long as it lives.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  TraceSink previous_;
};

}  // namespace dyeloom
