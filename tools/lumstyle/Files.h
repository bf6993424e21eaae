// Reading input files and writing output files so that a failure never
// leaves a partial file behind.
//
//   std::string text = lumstyle::ReadTextFile("palettes.json");
//   lumstyle::WriteFileAtomically("gallery.html", page);
#pragma once

#include <string>

namespace lumstyle {

// The whole file. A missing or unreadable file raises ToolError (bad input)
// naming the file and the reason.
std::string ReadTextFile(std::string const &path);

// Writes a temporary file beside `path`, flushes it to disk, and renames it
// over `path`. On any failure the temporary file is removed, `path` is left
// as it was, and ToolError (bad input) names the file and the reason. A new
// file gets the permissions the umask allows; a replaced file keeps its own.
// A symbolic link is followed and the file it names replaced. A device or a
// pipe (/dev/stdout) cannot be replaced, so it is written straight.
void WriteFileAtomically(std::string const &path, std::string const &content);

} // namespace lumstyle
