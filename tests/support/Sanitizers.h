#pragma once

// Whether this build has the address sanitizer: gcc tells it by
// __SANITIZE_ADDRESS__, clang by __has_feature(address_sanitizer). Every
// test and piece of the support that acts on it asks here, so that a build
// with either compiler takes the same way.
#if defined(__SANITIZE_ADDRESS__)
#define ZTEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZTEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ZTEST_ADDRESS_SANITIZER
#define ZTEST_ADDRESS_SANITIZER 0
#endif

// Whether this build has the undefined-behaviour sanitizer: gcc tells it by
// no name of its own, so the tests' build names it (tests/support/tests.cmake)
// whenever it builds with it; clang by __has_feature.
#if defined(ZENTA_UNDEFINED_SANITIZER)
#define ZTEST_UNDEFINED_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(undefined_behavior_sanitizer)
#define ZTEST_UNDEFINED_SANITIZER 1
#endif
#endif
#ifndef ZTEST_UNDEFINED_SANITIZER
#define ZTEST_UNDEFINED_SANITIZER 0
#endif

// Why a program under a limit of open files (no descriptor left free) is
// not tried in a build with the undefined-behaviour sanitizer: its check of
// the object a virtual call is made on (vptr) tells whether memory can be
// read by writing it into a pipe, which it cannot make there; it then takes
// sound objects for invalid ones, reports them and ends the program at its
// first such call, so the limit's own failure and message never come.
#define ZTEST_NO_FILES_LEFT_UNDER_UBSAN \
    "under a limit of open files the undefined-behaviour sanitizer's check of a call's object (vptr) cannot make " \
    "the pipe it looks at memory through, and reports sound objects as invalid: tried in builds without it"
