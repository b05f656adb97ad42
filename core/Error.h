#pragma once
// The program's errors. Each carries the exact message the user sees; the
// window's standard error report and the command-line companion show what().
#include <stdexcept>
#include <string>

namespace dyeloom {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A table value that is not a number: "'%s' is not a valid integer value".
class ConvertError : public Error {
 public:
  using Error::Error;
};

// A file that cannot be opened: "Cannot open file "%s". %s".
class FileOpenError : public Error {
 public:
  using Error::Error;
};

// Reading past the end of the data: "Stream read error".
class ReadError : public Error {
 public:
  using Error::Error;
};

// A file that cannot be created or written.
class WriteError : public Error {
 public:
  using Error::Error;
};

// A picture that cannot be decoded, created or is too large, and
// "Unknown picture file extension (.%s)".
class GraphicsError : public Error {
 public:
  using Error::Error;
};

// "Cannot open file "<name>". <system text>" for the given errno value.
FileOpenError MakeFileOpenError(const std::string& fileName, int errnoValue);
// The system's text for an errno value, as strerror gives it.
std::string SystemErrorText(int errnoValue);
// "Stream read error".
ReadError MakeReadError();

}  // namespace dyeloom
