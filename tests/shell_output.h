#pragma once
// What a shell command prints on its standard output.
#include <cstdio>
#include <string>

namespace dodoveze::testing {

inline std::string shell_output(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

}  // namespace dodoveze::testing
