// The quick JSON reader: the very document the library makes, or a refusal that sends the text
// to the library; never a document where the library refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/data/PlainJson.h"

namespace gc {
namespace {
using nlohmann::json;

// The library's reading, or nullopt where it refuses.
std::optional<json> LibraryRead(const std::string& text) {
    try {
        return json::parse(text);
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

// Printed documents differ where the types do (1 against 1.0) or a float's last bit does.
void ExpectSameAsLibrary(const std::string& text, bool mustRead) {
    SCOPED_TRACE(text.substr(0, 100));
    json ours;
    const bool read = ReadPlainJson(text, ours, 64);
    const std::optional<json> theirs = LibraryRead(text);
    if (mustRead) {
        EXPECT_TRUE(read);
    }
    if (!theirs) {
        EXPECT_FALSE(read) << "read what the library refuses";
    } else if (read) {
        EXPECT_EQ(ours.dump(), theirs->dump());
    }
}

TEST(PlainJson, EveryFileOfTheGameReadsAsTheLibraryReadsIt) {
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(GATECRASH_SOURCE_DIR "/assets")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ExpectSameAsLibrary(text.str(), true);
        ++files;
    }
    EXPECT_GT(files, 40);
}

TEST(PlainJson, ReadsPlainTextExactlyAndLeavesTheRestToTheLibrary) {
    // Read here, exactly as the library reads them.
    const char* plain[] = {
        R"({"a": 1, "b": [true, false, null, {}, [], ""], "a": 2})",  // the last of a key given twice
        "[0, -0, 7, -7, 123456789012345678, -123456789012345678]",
        "[1.5, -2.25e3, 1e2, 8E1, 1E-7, 0.1, 0.30000000000000004, 9.799999999999999, 3.9000000000000004]",
        "[1e22, 1e23, 5e-324, 4.9e-324, 1.7976931348623157e308, 2.2250738585072014e-308, -0.0, 0.000001]",
        "[123456789012345678901234567890.5, 0.12345678901234567890123, 1.00000000000000011102230246251565]",
        "\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"",
        "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 Ik\xef\xbf\xbdye\"",
        " \t\r\n{ \"k\" :\n[ 1 ,2 ] }\n ",
    };
    for (const char* t : plain) ExpectSameAsLibrary(t, true);
    // Refused here: errors, and what is left to the library (\u escapes, a byte-order mark,
    // numbers too long to be sure of, nesting too deep).
    const std::string other[] = {
        "", "[1,]", R"({"a": 1,})", "[01]", "[1.]", "[.5]", "[-]", "[+1]", "[1e]", "tru", "nul", R"({"a" 1})",
        "[1] x", "[1] [2]", "\"\\u00e9\"", "\"\\ud83d\\ude00\"", "\"\\x\"", "\xef\xbb\xbf[1]", "[12345678901234567890]",
        "[-12345678901234567890]", "[1e400]", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"",
        "\"\xe2\x82\"", "\"\x80\"", "\"a\x01\"", std::string("\"a\0b\"", 5), "[\"open", std::string(70, '[') + std::string(70, ']'),
    };
    for (const std::string& t : other) {
        json ours;
        EXPECT_FALSE(ReadPlainJson(t, ours, 64)) << t;
        ExpectSameAsLibrary(t, false);
    }
}

}  // namespace
}  // namespace gc
