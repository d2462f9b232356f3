#pragma once
// UTF-8 decoding for text layout. Malformed input never stops the decoder: each bad sequence
// yields one U+FFFD and decoding resumes at the next byte.
#include <cstdint>
#include <string_view>

namespace gc::render {

constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point starting at text[pos] and advances pos past it.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

}  // namespace gc::render
