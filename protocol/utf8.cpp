#include "protocol/utf8.h"

#include <cstring>

namespace Common::Utf8 {
namespace {

// Length of the character at p when well-formed (ok true); otherwise the length of the
// maximal ill-formed subpart there (at least 1, ok false).
std::size_t Step(const std::uint8_t* p, std::size_t n, bool& ok) {
    const std::uint8_t lead = p[0];
    ok = false;
    if (lead < 0x80) {
        ok = true;
        return 1;
    }
    std::size_t trail = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) trail = 1;
    else if (lead == 0xE0) { trail = 2; low = 0xA0; }
    else if (lead == 0xED) { trail = 2; high = 0x9F; }  // no UTF-16 surrogates
    else if (lead >= 0xE1 && lead <= 0xEF) trail = 2;
    else if (lead == 0xF0) { trail = 3; low = 0x90; }
    else if (lead >= 0xF1 && lead <= 0xF3) trail = 3;
    else if (lead == 0xF4) { trail = 3; high = 0x8F; }  // nothing above U+10FFFF
    else return 1;
    for (std::size_t i = 1; i <= trail; ++i) {
        if (i >= n) return i;
        const std::uint8_t c = p[i];
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return i;
    }
    ok = true;
    return trail + 1;
}

}  // namespace

std::size_t ValidPrefix(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // Plain ASCII eight bytes at a time: most protocol text is.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        bool ok;
        const std::size_t len = Step(p + i, n - i, ok);
        if (!ok) return i;
        i += len;
    }
    return n;
}

std::string Decode(std::span<const std::uint8_t> bytes) {
    const auto* chars = reinterpret_cast<const char*>(bytes.data());
    std::size_t i = ValidPrefix(bytes);
    if (i == bytes.size()) return std::string(chars, bytes.size());
    std::string text;
    text.reserve(bytes.size() + 8);
    text.append(chars, i);
    while (i < bytes.size()) {
        bool ok;
        const std::size_t len = Step(bytes.data() + i, bytes.size() - i, ok);
        if (ok) text.append(chars + i, len);
        else text.append("\xEF\xBF\xBD");
        i += len;
    }
    return text;
}

}  // namespace Common::Utf8
