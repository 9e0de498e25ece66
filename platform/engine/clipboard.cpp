/*
 * Picks the process-wide clipboard through one unowned pointer, with a lazily built in-memory one
 * behind it.
 */
#include "platform/engine/clipboard.h"

namespace Engine {

namespace {

Clipboard* installed = nullptr;

}  // namespace

Clipboard& Clipboard::Current() {
    static MemoryClipboard memory;
    return installed ? *installed : memory;
}

void Clipboard::Install(Clipboard* clipboard) { installed = clipboard; }

}  // namespace Engine
