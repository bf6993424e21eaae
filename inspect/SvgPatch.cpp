/*
 * Compares two SVG texts tag by tag and, when they differ only in attribute values, lists those
 * values with the number of the element each belongs to, then writes the list as compact JSON.
 * FindAttributeChanges cuts each text into tags at '<' and '>' and requires the text between tags
 * to match exactly. ParseTag splits a differing opening tag into its name and double-quoted
 * attributes. AppendPatchJson groups the changes by attribute and value and writes each group's
 * element numbers as runs, and the changes hold views into the newer text, which must outlive
 * them.
 */
#include "inspect/SvgPatch.h"

#include <nlohmann/json.hpp>

#include <unordered_map>

namespace lumstylemodel::inspect::detail {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// A tag that makes an element: not a closing tag, a comment, a declaration
// or a processing instruction.
bool OpensElement(std::string_view tag) { return tag.size() > 1 && tag[1] != '/' && tag[1] != '!' && tag[1] != '?'; }

// Both views point into the tag text passed to ParseTag.
struct Attribute {
    std::string_view name;
    std::string_view value;
};

// The name and `name="value"` attributes of an opening tag (from '<' to '>'
// included); none when it is written otherwise.
std::optional<std::string_view> ParseTag(std::string_view tag, std::vector<Attribute> &attributes) {
    // The output is cleared first, so attributes never carry over from a previous tag; the name
    // runs from after '<' to the first blank, '/' or '>', so for <rect x="1"/> it is "rect".
    attributes.clear();
    std::size_t at = 1;
    while (at < tag.size() && !IsSpace(tag[at]) && tag[at] != '/' && tag[at] != '>')
        ++at;
    std::string_view const name = tag.substr(1, at - 1);
    for (;;) {
        while (at < tag.size() && IsSpace(tag[at]))
            ++at;
        if (at >= tag.size() || tag[at] == '/' || tag[at] == '>')
            return name;
        std::size_t const nameBegin = at;
        while (at < tag.size() && tag[at] != '=' && !IsSpace(tag[at]) && tag[at] != '>')
            ++at;
        // Only double-quoted values directly after '=' are read; a blank around '=', single quotes
        // or a bare attribute make the whole tag unreadable, and FindAttributeChanges then gives
        // none.
        if (tag.substr(at, 2) != "=\"")
            return std::nullopt;
        std::size_t const valueBegin = at + 2;
        // The value ends at the next double quote, as a double-quoted XML value cannot hold a
        // literal one.
        std::size_t const valueEnd = tag.find('"', valueBegin);
        if (valueEnd == std::string_view::npos)
            return std::nullopt;
        attributes.push_back({tag.substr(nameBegin, at - nameBegin), tag.substr(valueBegin, valueEnd - valueBegin)});
        at = valueEnd + 1;
    }
}

// nlohmann::json's dump writes the text as a quoted JSON string with its escapes.
void AppendJsonText(std::string &out, std::string_view text) { out += nlohmann::json(std::string(text)).dump(); }

} // namespace

// Walks both texts in step one tag at a time, with i and j the offsets just after the last tag
// taken from each.
std::optional<std::vector<SvgAttributeChange>> FindAttributeChanges(std::string_view before, std::string_view after) {
    std::vector<SvgAttributeChange> changes;
    std::vector<Attribute> old, now;
    std::size_t i = 0, j = 0;
    std::size_t elements = 0; // opened so far; the current one is numbered elements - 1
    for (;;) {
        std::size_t const oldTag = before.find('<', i);
        std::size_t const newTag = after.find('<', j);
        // The text up to the next tag (or the end) is the same in both.
        if (before.substr(i, oldTag - i) != after.substr(j, newTag - j))
            return std::nullopt;
        // Both texts must run out of tags together; a tag left over in one means the structure
        // differs.
        if (oldTag == std::string_view::npos || newTag == std::string_view::npos) {
            if (oldTag != newTag)
                return std::nullopt;
            return changes;
        }
        // A tag runs from its '<' to the first '>' after it.
        std::size_t const oldEnd = before.find('>', oldTag);
        std::size_t const newEnd = after.find('>', newTag);
        if (oldEnd == std::string_view::npos || newEnd == std::string_view::npos)
            return std::nullopt;
        std::string_view const oldText = before.substr(oldTag, oldEnd + 1 - oldTag);
        std::string_view const newText = after.substr(newTag, newEnd + 1 - newTag);
        i = oldEnd + 1;
        j = newEnd + 1;
        // Every opening tag of the newer text counts, changed or not, self-closing ones included,
        // while closing tags, comments and declarations do not. Example: in
        // <svg><g><rect/></g></svg> the svg is element 0, the g element 1 and the rect element 2.
        bool const opens = OpensElement(newText);
        if (opens)
            ++elements;
        if (oldText == newText)
            continue;
        // A changed tag is accepted only if both versions open an element with the same name and
        // the same attribute names in the same order.
        if (!opens || !OpensElement(oldText))
            return std::nullopt;
        auto const oldName = ParseTag(oldText, old);
        auto const newName = ParseTag(newText, now);
        if (!oldName || !newName || *oldName != *newName || old.size() != now.size())
            return std::nullopt;
        for (std::size_t a = 0; a < now.size(); ++a) {
            if (old[a].name != now[a].name)
                return std::nullopt;
            if (old[a].value == now[a].value)
                continue;
            if (now[a].value.find('&') != std::string_view::npos)
                return std::nullopt; // setAttribute takes the value decoded
            // elements - 1 is the number of this tag's element; the name and value views point
            // into after.
            changes.push_back({elements - 1, now[a].name, now[a].value});
        }
    }
}

// Groups changes by attribute and value in the order each pair first appears, and within a group
// extends the last run when an element number follows it directly. Example: fill "#E15759" on
// elements 3, 4, 5 and 9 gives runs 3, 3, 9, 1.
void AppendPatchJson(std::string &out, std::vector<SvgAttributeChange> const &changes) {
    struct Group {
        std::string_view attribute;
        std::string_view value;
        std::vector<std::size_t> runs; // first, count, first, count, ...
    };
    std::vector<Group> groups;
    // The NUL between attribute and value keeps pairs such as "ab" with "c" and "a" with "bc"
    // apart.
    std::unordered_map<std::string, std::size_t> groupOf; // attribute NUL value
    std::string key;
    for (SvgAttributeChange const &change : changes) {
        key.assign(change.attribute).push_back('\0');
        key.append(change.value);
        auto const [found, added] = groupOf.try_emplace(key, groups.size());
        if (added)
            groups.push_back({change.attribute, change.value, {}});
        std::vector<std::size_t> &runs = groups[found->second].runs;
        // runs[size - 2] is the last run's first element and runs.back() its count, so their sum
        // is the element that would continue the run.
        if (!runs.empty() && runs[runs.size() - 2] + runs.back() == change.element)
            ++runs.back();
        else
            runs.insert(runs.end(), {change.element, 1});
    }
    out += '[';
    for (Group const &group : groups) {
        // The first group follows the '[' just written and needs no comma; with no changes the
        // output is "[]".
        out += out.back() == '[' ? "{\"attribute\":" : ",{\"attribute\":";
        AppendJsonText(out, group.attribute);
        out += ",\"value\":";
        AppendJsonText(out, group.value);
        out += ",\"elements\":[";
        for (std::size_t k = 0; k < group.runs.size(); ++k) {
            if (k)
                out += ',';
            out += std::to_string(group.runs[k]);
        }
        out += "]}";
    }
    out += ']';
}

} // namespace lumstylemodel::inspect::detail
