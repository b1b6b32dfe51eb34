// Function tables filled by name from a library on first use: the functions
// are the library's own, a missing library or function is told with its
// reason, and every later call answers as the first did.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "machine/shared_lib.h"

// Declared only, so that a table can ask for a function no library has.
extern "C" int kw_test_function_nobody_defines(int);

namespace {

#define LIBM_CALLS(X) X(cos) X(sqrt)
SHARED_LIB_TABLE(LibmCalls, LIBM_CALLS);

#define MISSING_CALLS(X) X(cos) X(kw_test_function_nobody_defines)
SHARED_LIB_TABLE(MissingCalls, MISSING_CALLS);

TEST(SharedLib, ATableIsFilledOnceFromTheLibrary) {
    LibmCalls libm;
    ASSERT_TRUE(libm.load("libm.so.6")) << libm.missing();
    EXPECT_EQ(libm.sqrt(16.0), 4.0);
    EXPECT_EQ(libm.cos(0.0), 1.0);
    auto* first = libm.sqrt;
    // Later calls answer at once, whatever they name.
    EXPECT_TRUE(libm.load("libkw-no-such-library.so.0"));
    EXPECT_EQ(libm.sqrt, first);
    EXPECT_TRUE(libm.missing().empty());
}

TEST(SharedLib, WhatIsNotToBeHadIsToldAndStaysSo) {
    MissingCalls no_function;
    EXPECT_FALSE(no_function.load("libm.so.6"));
    EXPECT_NE(no_function.missing().find("kw_test_function_nobody_defines"), std::string::npos)
        << no_function.missing();
    EXPECT_EQ(no_function.cos, nullptr);  // nothing filled from a library that lacks one
    EXPECT_FALSE(no_function.load("libm.so.6"));

    LibmCalls no_library;
    EXPECT_FALSE(no_library.load("libkw-no-such-library.so.0"));
    EXPECT_NE(no_library.missing().find("libkw-no-such-library.so.0"), std::string::npos)
        << no_library.missing();
    EXPECT_FALSE(no_library.load("libm.so.6"));
    EXPECT_EQ(no_library.sqrt, nullptr);
}

}  // namespace
