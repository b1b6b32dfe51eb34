// The fixture of whole runs of the real kwat: a fresh directory per test
// holding a copy of the program (kwat_run_dir), files copied in from
// <build>/bin, and headless runs driven by a key script. The directory is
// kept when the test failed, for a look at it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "child_run.h"

class KwatRun : public ::testing::Test {
protected:
    explicit KwatRun(const char* dir_prefix) : prefix(dir_prefix) {}

    std::filesystem::path dir;

    void SetUp() override {
        dir = kwat_run_dir(prefix, testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }
    // Copies <build>/bin/name into the run's directory, or into its
    // subdirectory sub.
    void copy_from_bin(const std::string& name, const std::string& sub = "") {
        std::filesystem::copy_file(std::filesystem::path(kw_bin_dir()) / name, dir / sub / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void starter_libs(const std::string& sub = "") {
        for (const char* l : {"TTL.LIB", "DISCRETE.LIB", "ANALOG.LIB", "CONN.LIB"}) copy_from_bin(l, sub);
    }
    // Runs ./kwat headless with script (in script.txt) and then args.
    ChildRun run_kwat(const std::string& script, const std::string& args) {
        std::ofstream(dir / "script.txt") << script << "\n";
        return run_in(dir.string(), "./kwat --headless --script script.txt " + args);
    }
    Shot shot(const std::string& name) { return read_shot((dir / name).string()); }

private:
    std::string prefix;
};
