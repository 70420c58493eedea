#pragma once

#include "vstgui/lib/vstguibase.h"

namespace VSTGUI
{

// What a frame needs of the window system it is shown in.
class IPlatformFrame
{
  public:
    virtual ~IPlatformFrame() = default;
    // Asks for a repaint of the rect (frame coordinates) soon.
    virtual void invalidRect(const CRect& rect) = 0;
    virtual void setSize(const CRect& size) = 0;
};

} // namespace VSTGUI
