#pragma once
// What a step that should fail says, for tests that compare messages.
#include <functional>
#include <string>

#include "core/Error.h"

namespace dyeloom::test {

// The message of the Error `action` throws, or "(no error)" when it throws
// none.
inline std::string ErrorText(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace dyeloom::test
