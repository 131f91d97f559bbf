// A game folder holding the built databases, loaded in full.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "databases/db_car.h"
#include "support/test_folder.h"

// Finds every car shape; its collision extent is 2 x 1 x 4.5 m.
t_car_shape find_any_car_shape(const char* name);

// Copies the built data folder into the current folder.
void copy_built_data();
// The text of a built data file, for tests that spoil it.
std::string read_built_data(const std::string& relative_path);

class built_databases : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    t_test_folder folder;
};
