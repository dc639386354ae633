// Fuzzes the reader of typed answers: on any bytes it must neither crash nor
// trip a sanitizer nor give NaN, and it must read every text exactly as the
// separate reference reader does.
#include "drill/answer_reader.h"
#include "fuzz/answer_text_maker.h"
#include "fuzz/reference_reader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The text with every byte outside printable ASCII shown as \xNN.
std::string Shown(std::string_view text) {
    std::string shown;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        }
    }
    return shown;
}

[[noreturn]] void Fail(const char* what, std::string_view text, double read, double expected) {
    std::fprintf(stderr,
                 "\nanswer reader fuzzer: %s\n"
                 "  text (%zu bytes): \"%s\"\n"
                 "  ReadAnswer gave: %.17g (%a)\n"
                 "  reference gave:  %.17g (%a)\n",
                 what, text.size(), Shown(text).c_str(), read, read, expected, expected);
    std::abort();
}

void Check(std::string_view text) {
    const double read = drill::ReadAnswer(text);
    const fuzz::Reading expected = fuzz::ReadByRules(text);
    if (std::isnan(read)) Fail("ReadAnswer gave NaN", text, read, expected.value);
    if (expected.roundingOpen) {
        // Any reading that rounds each step to nearest stays at or above 2^53.
        if (!(read >= 0x1p53)) Fail("a whole number past 2^53 read too small", text, read, expected.value);
        return;
    }
    // The answer is compared with ==, so a zero's sign does not matter.
    if (read != expected.value) Fail("ReadAnswer and the reference disagree", text, read, expected.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes as typed, whatever they are.
    Check(std::string_view(reinterpret_cast<const char*>(data), size));
    // The bytes as the choices that shape a number-like text.
    FuzzedDataProvider bytes(data, size);
    Check(fuzz::MakeAnswerText(bytes));
    return 0;
}
