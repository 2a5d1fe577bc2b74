#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/kxTextScan.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxTestUtil.h"

namespace {

// The plain joins, one byte at a time: every '\n' goes, and a '\r' right in front of it.
std::string joined_by_bytes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') continue;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

// Random text over a small alphabet, so that every kind of byte meets every other.
std::string random_text(std::mt19937& rng, const char* alphabet, size_t length) {
    const size_t kinds = strlen(alphabet);
    std::string s(length, ' ');
    for (char& c : s) c = alphabet[rng() % kinds];
    return s;
}

}  // namespace

// The eight-byte steps find what a byte-by-byte walk finds: the first c, or nothing when a NUL
// comes first, from every start and at every distance from the end of the text.
TEST(kxTextScan, FindBeforeNulMatchesStrchr) {
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        const size_t length = rng() % 48;
        std::string text = random_text(rng, round % 3 == 0 ? "ab\"" : "abcdefgh\"'<", length);
        for (char& c : text)
            if (rng() % 40 == 0) c = 0;
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back(0);
        const char* end = buffer.data() + length;
        for (size_t at = 0; at <= length; ++at) {
            const char* t = buffer.data() + at;
            for (char c : {'"', '\'', '<'}) {
                ASSERT_EQ(kxTextScan::find_before_nul(t, end, c), strchr(t, c))
                    << "text of " << length << " bytes from " << at << " for " << c;
            }
            // either of two: the first of them or the NUL
            ASSERT_EQ(kxTextScan::find_either_before_nul(t, end, '"', '<'), t + strcspn(t, "\"<"))
                << "text of " << length << " bytes from " << at;
        }
    }
}

// Lines joined in place and into another block give what the byte-by-byte join gives, for
// short and long lines, lone carriage returns and feeds at every place.
TEST(kxTextScan, JoinLinesMatchesTheByteByByteJoin) {
    std::mt19937 rng(11);
    for (int round = 0; round < 4000; ++round) {
        const size_t length = round % 50 == 0 ? 300 + rng() % 300 : rng() % 40;
        const std::string text = random_text(rng, round % 2 ? "ab\r\n" : "abcdefghijklmnop\r\n", length);
        const std::string expected = joined_by_bytes(text);

        std::vector<char> place(text.begin(), text.end());
        const size_t n = kxTextScan::join_lines(place.data(), place.data(), text.size());
        ASSERT_EQ(std::string(place.data(), n), expected) << "in place, round " << round;

        std::vector<char> other(text.size() + 1, 'x');
        const size_t m = kxTextScan::join_lines(other.data(), text.data(), text.size());
        ASSERT_EQ(std::string(other.data(), m), expected) << "copied, round " << round;
    }
}

// Every sample XML file and Tiled map reads into the tree that the parser alone builds from the
// byte-by-byte join of its text, from the file and from memory.
TEST(kxTextScan, SampleDocumentsParseAsTheParserAloneParsesThem) {
    std::vector<std::string> paths;
    std::vector<std::string> folders = {kxtest::source_dir() + "/Data"};
    if (kxtest::has_corpus("tiled")) folders.push_back(kxtest::corpora_dir() + "/tiled");
    for (const std::string& folder : folders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".xml" || ext == ".tmx" || ext == ".tsx")) paths.push_back(entry.path().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    ASSERT_GT(paths.size(), 20u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::string text = kxtest::read_file(path);
        std::string plain = joined_by_bytes(text);
        if (!plain.empty() && plain.back() == '\r') plain.pop_back();
        if (plain.compare(0, 3, "\xEF\xBB\xBF") == 0) plain.erase(0, 3);
        std::vector<char> work(plain.begin(), plain.end());
        work.push_back(0);
        rapidxml::xml_document<char> reference;
        reference.parse<rapidxml::parse_no_data_nodes | rapidxml::parse_declaration_node>(work.data());
        std::string expected;
        rapidxml::print(std::back_inserter(expected), reference, 0);
        expected.pop_back();  // the document's own line end, which the XML layer leaves out

        kxXmlDocument from_file, from_text;
        ASSERT_TRUE(from_file.read_file(path.c_str()));
        from_text.read_text(text.data(), text.size());
        std::string printed;
        from_file.print_text(printed);
        EXPECT_EQ(printed, expected);
        from_text.print_text(printed);
        EXPECT_EQ(printed, expected);
    }
}
