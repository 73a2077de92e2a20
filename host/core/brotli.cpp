/*
 * Unpacks one complete Brotli stream held in memory, or returns a message that says why it could
 * not. The decoder runs in a loop, writing into the free tail of the output, which doubles in size
 * when the decoder asks for more room. The expected size only sets the first buffer; the result is
 * cut to what was really written, and the two are not compared.
 */
#include "core/brotli.hpp"

#include <memory>

#include <brotli/decode.h>

namespace orvanel {
namespace {

struct decoder_deleter {
    void operator()(BrotliDecoderState* state) const noexcept {
        BrotliDecoderDestroyInstance(state);
    }
};
using decoder_ptr = std::unique_ptr<BrotliDecoderState, decoder_deleter>;

decode_result failure(std::string message) {
    return {{}, std::move(message)};
}

}  // namespace

decode_result brotli_decompress(std::span<const std::uint8_t> stream, std::size_t expected_size) {
    const decoder_ptr decoder{BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)};
    if (!decoder) {
        return failure("cannot create a Brotli decoder");
    }

    // Without an expected size the first guess is four times the input plus 64, so 100 bytes start
    // with 464. The 64 keeps the buffer from being empty, as doubling zero would never make room.
    std::vector<std::uint8_t> out(expected_size > 0 ? expected_size : stream.size() * 4 + 64);
    std::size_t available_in = stream.size();
    const std::uint8_t* next_in = stream.data();
    std::size_t written = 0;

    for (;;) {
        std::size_t available_out = out.size() - written;
        // Worked out anew on each pass, since resize() may have moved the buffer.
        std::uint8_t* next_out = out.data() + written;
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        written = out.size() - available_out;

        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                if (available_in != 0) {
                    return failure("unexpected bytes after the end of the Brotli stream");
                }
                out.resize(written);
                return {std::move(out), {}};
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                out.resize(out.size() * 2);
                break;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
                // The whole stream was given at once, so more input will never come.
                return failure("truncated Brotli stream");
            case BROTLI_DECODER_RESULT_ERROR:
            default:
                return failure(std::string{"corrupt Brotli stream: "} +
                               BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
        }
    }
}

}  // namespace orvanel
