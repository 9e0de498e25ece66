// Switching the game's language while it runs: the strings of the old language go,
// the default dictionary and the new language's game dictionary are read again, and
// every text in the loaded scenes (open forms, pooled ones, world labels) translates
// its term anew.
#pragma once
#include "platform/framework/language.h"

namespace OrvelKit {

class LanguageChange {
public:
    // False (logged) when the game dictionary cannot be read; the language still
    // changes and terms without an entry show as themselves.
    static bool Apply(Framework::Language language);
    // Every text of the loaded scenes translates its term again.
    static void RelocalizeAllTexts();
};

}  // namespace OrvelKit
