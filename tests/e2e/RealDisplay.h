#pragma once
// What the tests on a real X server share: whether the server is there, and
// a main() that runs a test on it or says why it cannot.
#include <xcb/xcb.h>

#include <QApplication>
#include <QTest>
#include <cstdio>

namespace dyeloom::test {

inline constexpr int kSkipped = 77;  // ctest's SKIP_RETURN_CODE for these tests

inline bool XServerReachable() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reachable;
}

// Runs the QtTest class on the X server, whatever platform the environment
// asks for: these tests are about the real display.
template <typename Test>
int RunOnRealDisplay(int argc, char** argv) {
  if (!XServerReachable()) {
    // Where the X server was meant to be there (scripts/test.sh), its
    // absence is a failure, never a skip.
    if (qEnvironmentVariableIsSet("DYELOOM_E2E_REQUIRED")) {
      std::puts("FAIL: no X server reachable");
      return 1;
    }
    std::puts("SKIP: no X server reachable; run under xvfb-run -a");
    return kSkipped;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace dyeloom::test
