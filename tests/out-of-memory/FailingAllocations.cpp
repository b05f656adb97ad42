/*
 * Routes the program's global operator new and delete to malloc and free, while one process-wide
 * limit, set and cleared by the guard object, decides which requests throw instead.
 */
#include "tests/out-of-memory/FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace dyeloom::test {
namespace {

// 0: no allocation fails.
std::atomic<std::size_t> failFrom{0};
// Never reset, so a test compares the count before and after.
std::atomic<int> refused{0};

void* Allocate(std::size_t bytes) {
  const std::size_t limit = failFrom.load();
  if (limit != 0 && bytes >= limit) {
    ++refused;
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would pass for exhaustion, so zero bytes become one.
  if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
  throw std::bad_alloc();
}

}  // namespace

FailingAllocations::FailingAllocations(std::size_t bytes) { failFrom = bytes; }
// Clears the limit outright, so guards must not overlap: the first to end stops refusals for both.
FailingAllocations::~FailingAllocations() { failFrom = 0; }
int FailingAllocations::Refused() { return refused.load(); }

}  // namespace dyeloom::test

// The replaced forms; the array, nothrow and sized forms of the standard
// library call these.
void* operator new(std::size_t bytes) { return dyeloom::test::Allocate(bytes); }
void* operator new[](std::size_t bytes) { return dyeloom::test::Allocate(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
