/*
 * Turns values into strings and stores them on a text under fixed parameter names such as "Int" or
 * "Float". Integers go through std::to_string or Signed, while the Float and Decimal setters use
 * FormatNumber, which has ParsePattern read the format and then builds the digits by hand.
 * SetParameterValueForBuff bypasses the patterns and writes the general form. The class keeps no
 * state of its own; everything ends up on the Text passed in.
 */
#include "kit/text_localization_extensions.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/log.h"

namespace OrvelKit {

namespace {

constexpr std::string_view kFloatFormat = "#,###0.##";

// Zero gets no plus and a negative value brings its own minus: with withSign set, 5 gives "+5", 0
// gives "0" and -5 gives "-5".
std::string Signed(int value, bool withSign) {
    return withSign && value >= 1 ? fmt::format("+{0}", value) : std::to_string(value);
}

// Built by appending: GCC 12 at -O2 warns falsely (-Wrestrict) on inserting into a string.
std::string Grouped(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits still to come are a multiple of three: in "1234" that is i
        // = 1, giving "1,234". The i > 0 test keeps "123" from starting with a comma. Expects
        // digits only, without sign or decimals.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// What a format asks for: whole digits are zero-padded up to minInt, decimals are rounded to
// maxFrac, and trailing zeros are then dropped down to minFrac.
struct Pattern {
    bool group = false;
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
};

// Answers nullopt for a format it cannot read, which FormatNumber logs. "#,###0.##" gives group
// on, minInt 1, minFrac 0 and maxFrac 2.
std::optional<Pattern> ParsePattern(std::string_view format) {
    if (format.empty()) return std::nullopt;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    if (kind == 'F' || kind == 'N') {
        // A bare "F" or "N", in either case, means two decimals.
        int digits = 2;
        if (format.size() > 1) {
            const auto [end, ec] = std::from_chars(format.data() + 1, format.data() + format.size(), digits);
            if (ec != std::errc() || end != format.data() + format.size() || digits > 15) return std::nullopt;
        }
        return Pattern{kind == 'N', 1, digits, digits};
    }
    Pattern p;
    bool fraction = false;
    for (char c : format) {
        if (c == '.' && !fraction) {
            fraction = true;
        } else if (c == ',' && !fraction) {
            // Only the presence of a comma counts, not its place; Grouped always works in threes.
            p.group = true;
        } else if (c == '0') {
            fraction ? (++p.minFrac, ++p.maxFrac) : ++p.minInt;
        } else if (c == '#') {
            // A '#' before the point asks for nothing, so it is accepted and ignored.
            if (fraction) ++p.maxFrac;
        } else {
            return std::nullopt;
        }
    }
    return p;
}

}  // namespace

std::string TextLocalizationExtensions::FormatNumber(double value, std::string_view format) {
    const std::optional<Pattern> pattern = ParsePattern(format);
    // Infinity and NaN have no digits to lay out, so they take the general form too, but without a
    // log when the format itself is good.
    if (!pattern || !std::isfinite(value)) {
        if (!pattern) Engine::Log::Error("Number format '{0}' is not supported.", format);
        return fmt::format("{}", value);
    }
    // Rounding comes before the split so that a carry reaches the whole part: 1.999 with two
    // decimals becomes "2.00", then "2". The sign is left off here and added at the end, which
    // keeps it out of padding and grouping.
    const std::string fixed = fmt::format("{:.{}f}", std::fabs(value), pattern->maxFrac);
    const std::size_t dot = fixed.find('.');
    std::string whole = fixed.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : fixed.substr(dot + 1);
    while (static_cast<int>(fraction.size()) > pattern->minFrac && fraction.back() == '0') fraction.pop_back();
    // Without a '0' before the point a lone zero is not written: 0.5 in "#.##" gives ".5".
    if (pattern->minInt == 0 && whole == "0") whole.clear();
    if (static_cast<int>(whole.size()) < pattern->minInt)
        whole = std::string(static_cast<std::size_t>(pattern->minInt) - whole.size(), '0').append(whole);
    if (pattern->group) whole = Grouped(whole);
    // A value that rounds to zero loses its minus: -0.001 in "#,###0.##" gives "0", not "-0".
    const bool zero = fixed.find_first_not_of("0.") == std::string::npos;
    std::string out = value < 0.0 && !zero ? "-" : "";
    out += whole;
    if (!fraction.empty()) out += "." + fraction;
    // Zero in "#.##" leaves neither whole part nor decimals, so "0" stands in for the empty
    // string.
    return out.empty() ? "0" : out;
}

void TextLocalizationExtensions::SetParameterValue(Text& text, std::string_view name, std::string value) {
    text.SetParameter(name, std::move(value));
}

void TextLocalizationExtensions::SetParameterValue(Text& text, std::string_view name, int value, bool withSign) {
    text.SetParameter(name, Signed(value, withSign));
}

void TextLocalizationExtensions::SetParameterValueInt(Text& text, int value, bool withSign) {
    text.SetParameter("Int", Signed(value, withSign));
}

void TextLocalizationExtensions::SetParameterValueStringAndInt(Text& text, std::string s, int n) {
    text.SetParameter("String", std::move(s));
    text.SetParameter("Int", std::to_string(n));
}

void TextLocalizationExtensions::SetParameterValueIntAndString(Text& text, int n, std::string s) {
    text.SetParameter("Int", std::to_string(n));
    text.SetParameter("String", std::move(s));
}

void TextLocalizationExtensions::SetParameterValueString1String2AndInt(Text& text, std::string s1, std::string s2, int n) {
    text.SetParameter("String1", std::move(s1));
    text.SetParameter("String2", std::move(s2));
    text.SetParameter("Int", std::to_string(n));
}

void TextLocalizationExtensions::SetParameterValueStringAndFloat(Text& text, std::string s, float f) {
    text.SetParameter("String", std::move(s));
    text.SetParameter("Float", FormatNumber(f, kFloatFormat));
}

void TextLocalizationExtensions::SetParameterValue(Text& text, int value1, int value2) {
    text.SetParameter("Int1", std::to_string(value1));
    text.SetParameter("Int2", std::to_string(value2));
}

void TextLocalizationExtensions::SetParameterValue(Text& text, std::span<const int> values) {
    // Names count from 1: {7, 9} sets Int1 to 7 and Int2 to 9. An empty span sets nothing.
    for (std::size_t i = 0; i < values.size(); ++i) text.SetParameter(fmt::format("Int{0}", i + 1), std::to_string(values[i]));
}

void TextLocalizationExtensions::SetParameterValueFloat(Text& text, float value) {
    text.SetParameter("Float", FormatNumber(value, kFloatFormat));
}

void TextLocalizationExtensions::SetParameterValueForBuff(Text& text, float value, std::optional<std::string_view> prefix) {
    const std::string number = fmt::format("{}", value);
    if (prefix) {
        // No plus is added after a prefix, but a minus stays: prefix "x" with -1.5 gives "x-1.5".
        text.SetParameter("Float", fmt::format("{0}{1}", *prefix, number));
    } else {
        text.SetParameter("Float", value > 1e-6f ? fmt::format("+{0}", number) : number);
    }
}

void TextLocalizationExtensions::SetParameterValueString(Text& text, std::string value) {
    text.SetParameter("String", std::move(value));
}

void TextLocalizationExtensions::SetParameterValueDecimal(Text& text, double value, std::string_view format) {
    text.SetParameter("Decimal", FormatNumber(value, format));
}

void TextLocalizationExtensions::SetTerm(Text& text, std::string term) { text.SetTerm(std::move(term)); }

void TextLocalizationExtensions::EnableLocalize(Text& text, bool enable) {
    (void)enable;
    text.ClearTerm();
}

}  // namespace OrvelKit
