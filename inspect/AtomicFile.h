// Saving the sheet so that a reader (another editor, a build) sees the old
// file or the new one, never half of one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lumstylemodel::inspect::detail {

// Writes a temporary file beside `path`, flushes it to disk and renames it
// over `path`, keeping an existing file's permissions and following a
// symbolic link to the file it names. On failure the temporary file is
// removed, `path` is as it was, and std::runtime_error names the file and
// the reason.
void WriteFileAtomically(std::filesystem::path const &path, std::string_view content);

// The whole file; std::runtime_error naming it when it cannot be read.
std::string ReadWholeFile(std::filesystem::path const &path);

} // namespace lumstylemodel::inspect::detail
