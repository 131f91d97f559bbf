// Small named values that a Windows program would keep in the registry, kept in the text file
// <config folder>/<publisher>/<product>/registry.ini as "name=value" lines.
#pragma once

#include <string>
#include <string_view>

// The value of the first line whose name equals name without regard to case, with blanks around
// name and value removed; false when the file or the line is missing.
bool host_read_setting(std::string_view publisher, std::string_view product, std::string_view name,
                       std::string& value);
