#pragma once
// A fresh temporary directory per test, removed with everything in it.
#include <filesystem>
#include <string>
#include <string_view>

namespace dyeloom::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // The full path of a file in the directory, in UTF-8 like every file name
  // the program takes.
  std::string File(std::string_view name) const;
  // Writes bytes to a file in the directory and gives its full path.
  std::string Write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace dyeloom::test
