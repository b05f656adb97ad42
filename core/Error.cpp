/*
 * Builds the errors that several readers share, with the system's reason placed after the quoted
 * file name.
 */
#include "core/Error.h"

#include <cstring>

namespace dyeloom {

std::string SystemErrorText(int errnoValue) { return std::strerror(errnoValue); }

FileOpenError MakeFileOpenError(const std::string& fileName, int errnoValue) {
  return FileOpenError("Cannot open file \"" + fileName + "\". " + SystemErrorText(errnoValue));
}

ReadError MakeReadError() { return ReadError("Stream read error"); }

}  // namespace dyeloom
