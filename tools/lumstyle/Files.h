// The tool's input and output files: the library's readers and atomic writer
// (lumstylemodel/io/Files.h), their errors as the tool's bad-input errors.
//
//   std::string text = lumstyle::ReadTextFile("palettes.json");
//   lumstyle::WriteFileAtomically("gallery.html", page);
#pragma once

#include <lumstylemodel/io/Files.h>

#include <string>

namespace lumstyle {

// The whole file. A missing or unreadable file raises ToolError (bad input)
// naming the file and the reason.
std::string ReadTextFile(std::string const &path);

using WriteOptions = lumstylemodel::io::WriteOptions;

// lumstylemodel::io::WriteFileAtomically; a failure raises ToolError (bad
// input) naming the file and the reason, and a write-protected file says that
// --force replaces it.
void WriteFileAtomically(std::string const &path, std::string const &content, WriteOptions const &options = {});

} // namespace lumstyle
