#pragma once
// The sample files in the checkout's samples/ folder.
#include <string>

namespace dyeloom::test {

// The path of samples/NAME; the test program is built with the checkout's
// folder as DYELOOM_SOURCE_DIR.
inline std::string SamplePath(const std::string& name) {
  return std::string(DYELOOM_SOURCE_DIR) + "/samples/" + name;
}

}  // namespace dyeloom::test
