#pragma once
// Names resolve as on a file system of short names: letters compared without
// case, the first 8 characters of the name and 3 of the extension counting,
// blanks at the end of either ignored; and always inside the directory.
#include <optional>
#include <string>

#include "appfile/text_files.h"
#include "console/text.h"

namespace dodoveze {

// The short form of a name: "SMITH         .APP" gives "SMITH.APP".
Text short_name(const Text& upper_case_name);
// The host name to use in the directory: an existing file whose name matches
// without regard to case, or else the short name as UTF-8. Throws error 75 for
// a name that would leave the directory or names none.
std::string resolve_host_name(const FileTable& table, const Text& upper_case_name);

}  // namespace dodoveze
