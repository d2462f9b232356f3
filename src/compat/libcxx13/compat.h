#pragma once
// What the browser build's libc++ 13 lacks of the C++20 library the game uses, force-included
// into every C++ file of that build (never into the desktop build, which has it all).
#ifdef __cplusplus
#include <charconv>
#include <system_error>
#include <type_traits>

#include "ShortestFloat.h"

namespace std {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

inline to_chars_result to_chars(char* first, char* last, float value) {
    char* end = gc::compat::ShortestFloatChars(first, last, value);
    if (!end) return {last, errc::value_too_large};
    return {end, errc{}};
}

}  // namespace std
#endif
