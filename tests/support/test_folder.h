// A temporary game folder with its own XDG folders, made current for the test's lifetime.
#pragma once

#include <string>

struct t_test_folder {
    std::string path;      // native path, no trailing slash
    std::string previous;  // the folder that was current before
};

t_test_folder make_test_folder(const char* purpose);
void remove_test_folder(t_test_folder& folder);
void write_test_file(const std::string& relative_path, const std::string& contents);
