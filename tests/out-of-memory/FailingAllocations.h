#pragma once
// The program's operator new, replaced for these tests so that a test can
// make allocations fail on purpose: the C++ side of a writer must turn such a
// failure into its own error and leave nothing behind.
#include <cstddef>

namespace dyeloom::test {

// While one of these lives, every operator new of at least `bytes` bytes
// throws std::bad_alloc. Smaller ones, and allocations by malloc (libpng's,
// zlib's), go on as usual.
class FailingAllocations {
 public:
  explicit FailingAllocations(std::size_t bytes);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // How many allocations were refused so far: a test that finds none has
  // checked nothing.
  static int Refused();
};

}  // namespace dyeloom::test
