// A test helper that checks names the line of the test that called it: the
// helper's own line is the same for every call and says nothing of which
// call failed. The helper takes `Caller where = Caller::current()` as its
// last parameter and opens with `const CalledFrom called_from(where);`; a
// helper that calls another passes `where` on.
#pragma once

#include <gtest/gtest.h>

#include <source_location>

using Caller = std::source_location;

class CalledFrom {
public:
    explicit CalledFrom(const Caller& where)
        : trace_(where.file_name(), int(where.line()), "called from here") {}

private:
    testing::ScopedTrace trace_;
};
