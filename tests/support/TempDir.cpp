/*
 * Claims a uniquely named directory on construction and deletes the tree on destruction. File
 * names pass through as UTF-8 and become native paths only at the file system calls.
 */
#include "tests/support/TempDir.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "core/NativeFile.h"

namespace dyeloom::test {

TempDir::TempDir() {
  // create_directory reports whether it made the directory, so a name that
  // is taken already (by another test process) is never shared.
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        base / ("dyeloom-test-" + std::to_string(random()) + "-" + std::to_string(attempt));
    std::error_code ec;
    // With an error code, a failure returns false instead of throwing, so the loop moves on to
    // another name, up to 100 times.
    if (std::filesystem::create_directory(candidate, ec)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, ec);
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory in " + base.string());
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(std::string_view name) const {
  // Names must be relative: joining an absolute path would replace path_ altogether.
  return platform::PathToUtf8(path_ / platform::PathFromUtf8(std::string(name)));
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  const std::string file = File(name);
  std::ofstream out(platform::PathFromUtf8(file), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers it, for
  // instance when name lies in a subfolder that does not exist.
  if (!out) throw std::runtime_error("cannot write " + file);
  return file;
}

}  // namespace dyeloom::test
