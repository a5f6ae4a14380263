#include "appfile/short_names.h"

#include <strings.h>

#include "console/cp437.h"
#include "console/error_numbers.h"

namespace dodoveze {

namespace {

Text first_part(const Text& part, std::size_t keep) {
    Text result = part.substr(0, keep);
    while (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

std::string matching_entry(const FileTable& table, const std::string& host_name) {
    for (const std::string& entry : table.calls.names_in(table.directory)) {
        if (::strcasecmp(entry.c_str(), host_name.c_str()) == 0) return entry;
    }
    return host_name;
}

}  // namespace

Text short_name(const Text& name) {
    const std::size_t dot = name.find('.');
    const Text base = first_part(name.substr(0, dot), 8);
    const Text extension = dot == Text::npos ? Text{} : first_part(name.substr(dot + 1), 3);
    return extension.empty() ? base : base + "." + extension;
}

std::string resolve_host_name(const FileTable& table, const Text& name) {
    const Text resolved = short_name(name);
    // The name stays inside the directory: no separators, and never the
    // directory itself or its parent.
    if (resolved.empty() || resolved == "." || resolved == ".." ||
        resolved.find_first_of(std::string("/\\\0", 3)) != Text::npos) {
        throw RunError{error_number::access_denied};
    }
    // An empty base name (from an empty last name) would make a hidden file.
    if (resolved[0] == '.') throw RunError{error_number::bad_file_name};
    return matching_entry(table, cp437_to_utf8(resolved));
}

}  // namespace dodoveze
