#include "core/brotli.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <brotli/encode.h>
#include <gtest/gtest.h>

namespace orvanel {
namespace {

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& input) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(input.size()) + 16);
    std::size_t size = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, input.size(),
                                      input.data(), &size, out.data()));
    out.resize(size);
    return out;
}

std::vector<std::uint8_t> sample(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245 + 12345;  // Varied but repeatable, so it barely compresses.
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

TEST(brotli_decompress, restores_the_input_whatever_the_size_hint) {
    const auto original = sample(300'000);
    const auto stream = compress(original);
    for (const std::size_t hint :
         {std::size_t{0}, std::size_t{1}, original.size(), original.size() + 7}) {
        const decode_result result = brotli_decompress(stream, hint);
        ASSERT_TRUE(result.ok()) << "hint " << hint << ": " << result.error;
        EXPECT_EQ(result.bytes, original) << "hint " << hint;
    }
}

TEST(brotli_decompress, restores_an_empty_document) {
    const decode_result result = brotli_decompress(compress({}));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.bytes.empty());
}

TEST(brotli_decompress, reports_a_damaged_stream_instead_of_returning_bytes) {
    const auto original = sample(4096);
    const auto stream = compress(original);

    auto corrupt = stream;
    corrupt[0] = 0xFF;  // An invalid window size in the stream header.
    corrupt[corrupt.size() / 2] ^= 0x5A;

    auto truncated = stream;
    truncated.resize(stream.size() / 2);

    auto trailing = stream;
    trailing.push_back(0x00);

    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> damaged{
        {"corrupt", corrupt},
        {"truncated", truncated},
        {"bytes after the end", trailing},
        {"empty", {}},
        {"not brotli at all", {'<', 'd', 'i', 'v', '>'}},
    };
    for (const auto& [name, bytes] : damaged) {
        const decode_result result = brotli_decompress(bytes, original.size());
        EXPECT_FALSE(result.ok()) << name;
        EXPECT_TRUE(result.bytes.empty()) << name;
        EXPECT_FALSE(result.error.empty()) << name;
    }
}

}  // namespace
}  // namespace orvanel
