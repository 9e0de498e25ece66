// The system clipboard: the window installs its own (the display's clipboard);
// without one, headless runs and tests copy into an in-memory clipboard that
// they can read back. Main thread only.
//
//   Engine::Clipboard::Current().SetText(code);
#pragma once
#include <string>

namespace Engine {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string GetText() const = 0;

    // The installed clipboard, else the process's in-memory one.
    static Clipboard& Current();
    // nullptr goes back to the in-memory one. The installer keeps the clipboard alive.
    static void Install(Clipboard* clipboard);
};

class MemoryClipboard final : public Clipboard {
public:
    void SetText(const std::string& text) override { text_ = text; }
    std::string GetText() const override { return text_; }

private:
    std::string text_;
};

}  // namespace Engine
