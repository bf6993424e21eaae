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

struct WriteOptions {
    // Replace a file whose permissions forbid writing (--force).
    bool replaceWriteProtected = false;
};

// Writes a temporary file beside `path`, flushes it to disk, and renames it
// over `path`. On any failure the temporary file is removed, `path` is left
// as it was, and ToolError (bad input) names the file and the reason. A new
// file gets the permissions the umask allows; a replaced file keeps its own;
// a write-protected file is refused unless the options allow it. A symbolic
// link is followed and the file it names replaced. Only a regular file is
// replaced: a path naming an open descriptor (/dev/stdout, /dev/fd/N) is
// written through that descriptor, so "--out /dev/stdout >> log" appends, and
// a device or a pipe is written straight.
void WriteFileAtomically(std::string const &path, std::string const &content, WriteOptions const &options = {});

} // namespace lumstyle
