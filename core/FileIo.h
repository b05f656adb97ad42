#pragma once
// Whole-file reading and all-or-nothing writing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace dyeloom {

// Files larger than this are refused: nothing the program reads (portraits,
// watermarks, character files) comes anywhere near it.
inline constexpr std::size_t kMaxInputFileBytes = std::size_t{64} << 20;

// Reads the whole file as bytes. Throws FileOpenError ("Cannot open file ...")
// when it cannot be opened (a directory included) and Error when it is larger
// than maxBytes or a read fails.
std::string ReadWholeFile(const std::string& fileName, std::size_t maxBytes = kMaxInputFileBytes);

// Writes the bytes to a temporary file beside the target and renames it over
// the target only when everything is written and flushed. On failure the
// target is untouched, no temporary file remains, and WriteError is thrown.
void WriteFileAtomically(const std::string& fileName, std::span<const std::uint8_t> bytes);

// Whether a temporary file is pushed to the disk as soon as it is written, or
// later by the caller (once for many files; see BatchSave).
enum class TemporaryFlush { kNow, kLater };

// The first half of WriteFileAtomically: writes the bytes to a new temporary
// file beside fileName and gives its name; renaming it over fileName is left
// to the caller. On failure nothing remains and WriteError is thrown.
std::string WriteTemporaryBeside(const std::string& fileName, std::span<const std::uint8_t> bytes,
                                 TemporaryFlush flush);

}  // namespace dyeloom
