/*
 * Keeps the screen size for the whole process in two separate atomics, starting at the defaults;
 * SetSize raises anything below 1 to 1.
 */
#include "platform/engine/screen.h"

#include <algorithm>
#include <atomic>

namespace Engine {
namespace {
std::atomic<int> g_Width{Screen::kDefaultWidth};
std::atomic<int> g_Height{Screen::kDefaultHeight};
}  // namespace

int Screen::Width() { return g_Width.load(); }
int Screen::Height() { return g_Height.load(); }

void Screen::SetSize(int width, int height) {
    g_Width = std::max(1, width);
    g_Height = std::max(1, height);
}

void Screen::Reset() { SetSize(kDefaultWidth, kDefaultHeight); }

}  // namespace Engine
