#pragma once

// A user's hands on an X display: finds windows, moves the pointer, clicks and types through
// the XTest extension, and reads where the keyboard focus is.

#include <string>

typedef struct _XDisplay Display;

namespace kvardour
{

class XDriver
{
  public:
    explicit XDriver(const std::string& displayName);
    ~XDriver();
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    bool isOpen() const { return display != nullptr; }

    struct Found
    {
        unsigned long window = 0;
        int rootX = 0;
        int rootY = 0;
    };
    // A plug-in editor's window (one that carries `_XEMBED_INFO`), viewable and of exactly this
    // size, inside a top-level window whose title contains `title`; window 0 when there is none
    // (yet).
    Found findEditorInside(const std::string& title, int width, int height) const;

    void moveTo(int rootX, int rootY);
    void click(int button = 1);
    void doubleClick();
    // Presses and releases each key symbol in turn, with the modifiers' symbols held.
    void tap(unsigned long keysym, unsigned long modifier = 0);
    void type(const std::string& digits);

    unsigned long inputFocus() const;

  private:
    Display* display = nullptr;
};

} // namespace kvardour
