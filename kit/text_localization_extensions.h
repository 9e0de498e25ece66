// TextLocalizationExtensions: a text's localisation term and the named
// parameters its translation refers to ("Collect {[Int]} coins"). Every
// setter writes the parameter on the text and translates it again at once.
//
//   OrvelKit::TextLocalizationExtensions::SetTerm(label, "Room_Level");
//   OrvelKit::TextLocalizationExtensions::SetParameterValueInt(label, level);  // "Int"
//
// Numbers: integers in plain decimal; "Float" values in "#,###0.##"
// (thousands grouped with ",", at least one integer digit, at most two
// decimals: 1234.5 -> "1,234.5", 0.5 -> "0.5").
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/framework/widget_graphic.h"

namespace OrvelKit {

class TextLocalizationExtensions {
public:
    using Text = Framework::Text;

    static void SetParameterValue(Text& text, std::string_view name, std::string value);
    // withSign: "+5" for values of 1 or more.
    static void SetParameterValue(Text& text, std::string_view name, int value, bool withSign);
    static void SetParameterValueInt(Text& text, int value, bool withSign = false);  // "Int"
    static void SetParameterValueStringAndInt(Text& text, std::string s, int n);    // "String", "Int"
    static void SetParameterValueIntAndString(Text& text, int n, std::string s);    // "Int", "String"
    static void SetParameterValueString1String2AndInt(Text& text, std::string s1, std::string s2, int n);
    static void SetParameterValueStringAndFloat(Text& text, std::string s, float f);  // "String", "Float"
    static void SetParameterValue(Text& text, int value1, int value2);                 // "Int1", "Int2"
    // "Int1", "Int2", ... for the elements in order.
    static void SetParameterValue(Text& text, std::span<const int> values);
    static void SetParameterValueFloat(Text& text, float value);  // "Float"
    // "Float" in the shortest general form: the prefix before it when one is
    // given (the empty one too), else "+" before values above 1e-6.
    static void SetParameterValueForBuff(Text& text, float value, std::optional<std::string_view> prefix = std::nullopt);
    static void SetParameterValueString(Text& text, std::string value);  // "String"
    // "Decimal" in the format: a pattern of '#', '0', ',' and '.' ("#,###0.##"),
    // or "F<n>" (fixed) or "N<n>" (grouped) with n decimals.
    static void SetParameterValueDecimal(Text& text, double value, std::string_view format);

    static void SetTerm(Text& text, std::string term);
    // Stops the text following its term, whatever the flag (the game passes
    // false before writing a text directly).
    static void EnableLocalize(Text& text, bool enable);

    // value in a format as SetParameterValueDecimal takes it; a format it
    // does not know is logged and the value written in the general form.
    static std::string FormatNumber(double value, std::string_view format);
};

}  // namespace OrvelKit
