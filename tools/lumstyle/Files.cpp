/*
 * Wraps the documents library's file reading and atomic writing, so that its file errors end the
 * tool as bad input with the library's message.
 */
#include "tools/lumstyle/Files.h"

#include "tools/lumstyle/Tool.h"

namespace lumstyle {

std::string ReadTextFile(std::string const &path) {
    try {
        return lumstylemodel::io::ReadWholeFile(path);
    } catch (lumstylemodel::io::FileError const &error) {
        FailBadInput(error.what());
    }
}

void WriteFileAtomically(std::string const &path, std::string const &content, WriteOptions const &options) {
    try {
        lumstylemodel::io::WriteFileAtomically(path, content, options);
    } catch (lumstylemodel::io::FileError const &error) {
        // Only a write-protected target gets a hint to use --force; other errors keep the message
        // alone.
        bool const protectedFile = error.GetKind() == lumstylemodel::io::FileError::Kind::WriteProtected;
        FailBadInput(std::string(error.what()) + (protectedFile ? "; --force replaces it" : ""));
    }
}

} // namespace lumstyle
