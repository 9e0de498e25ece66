// The screen: its size in pixels, one per process like the application facts.
// Headless there is no display, so the size is a setting (a portrait phone by
// default); tests change it and Reset() restores it.
#pragma once

namespace Engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;   // pixels
    static constexpr int kDefaultHeight = 1920;  // pixels

    static int Width();
    static int Height();
    // Sizes below 1 pixel become 1.
    static void SetSize(int width, int height);
    static void Reset();
};

}  // namespace Engine
