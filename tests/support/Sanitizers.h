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
