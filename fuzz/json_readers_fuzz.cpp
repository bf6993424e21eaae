// Feeds arbitrary bytes to both JSON readers of the documents: the fast one
// may vouch for a text only when the precise one reads it into the same
// values, places and texts, and where it does not vouch the error is the
// precise reader's. Any difference is a finding.
#include <lumstylemodel/io/StyleDocuments.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    std::string_view const text(reinterpret_cast<char const *>(data), size);
    std::string const difference = lumstylemodel::io::CompareJsonReaders(text);
    if (!difference.empty()) {
        std::fprintf(stderr, "the JSON readers differ: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
