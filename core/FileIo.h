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

}  // namespace dyeloom
