#pragma once

#include <cstdio>
#include <cstdlib>

// A property that must hold for every input. A violation aborts, so libFuzzer
// keeps the input as a crash artifact and the run fails.
#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property violated: %s\n  (%s, %s:%d)\n", what, #condition,       \
                         __FILE__, __LINE__);                                                      \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
