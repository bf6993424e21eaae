// The inspector's page, compiled into the library from inspect/assets/
// (see EmbedAssets.cmake): the server serves these and nothing else.
#pragma once

#include <span>
#include <string_view>

namespace lumstylemodel::inspect::detail {

struct Asset {
    std::string_view path;      // "/inspector.js"
    std::string_view mediaType; // "text/javascript; charset=utf-8"
    std::string_view content;
};

std::span<Asset const> GetAssets();

} // namespace lumstylemodel::inspect::detail
