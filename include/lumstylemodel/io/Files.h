// Reading a whole file, and writing one so that a reader (another editor, a
// build, a browser) sees the old file or the new one, never half of one.
//
//   using namespace lumstylemodel::io;
//   std::string text = ReadWholeFile("palettes.json");
//   WriteFileAtomically("gallery.html", page);
//   WriteFileAtomically("brand.palettes.json", text, {.replaceWriteProtected = true});
//
// Both raise FileError with a message that names the file and the reason
// ("gallery.html: cannot write: No space left on device").
#pragma once

#include <lumstylemodel/io/Export.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumstylemodel::io {

class LUMSTYLEMODEL_IO_API FileError : public std::runtime_error {
public:
    enum class Kind {
        NotAFile,       // a folder, or an empty name
        Read,           // missing or unreadable
        Write,          // the folder, the disk or the rename refused
        WriteProtected, // the file's permissions forbid writing, and the options do not allow replacing it
    };
    FileError(Kind kind, std::string const &message) : std::runtime_error(message), m_kind(kind) {}
    ~FileError() override;
    Kind GetKind() const { return m_kind; }

private:
    Kind m_kind;
};

// The whole file as bytes.
LUMSTYLEMODEL_IO_API std::string ReadWholeFile(std::filesystem::path const &path);

struct WriteOptions {
    // Replace a file whose permissions forbid writing (a tool's --force).
    bool replaceWriteProtected = false;
};

// Writes a temporary file beside `path`, flushes it to disk and renames it
// over `path`; then flushes the folder, so the rename lasts too. On any
// failure the temporary file is removed and `path` is left as it was.
//
// A new file gets the permissions the umask allows; a replaced file keeps its
// own; a write-protected file is refused (as a plain write would refuse it;
// root is held to the mode's write bits too) unless the options allow it. A
// symbolic link is followed and the file it names replaced. Only a regular
// file is replaced: a path naming an open descriptor (/dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N) is written through that
// descriptor, so "--out /dev/stdout >> log" appends, and a device or a pipe
// is written straight.
LUMSTYLEMODEL_IO_API void WriteFileAtomically(std::filesystem::path const &path, std::string_view content,
                                              WriteOptions const &options = {});

} // namespace lumstylemodel::io
