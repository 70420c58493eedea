#pragma once

// COM for the current thread while the object lives: started here when the thread had none,
// left as it is when the host (or the test) already started it.

#include <objbase.h>

namespace VSTGUI
{

class ComSession
{
  public:
    ComSession()
    {
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        started = SUCCEEDED(hr); // S_FALSE too: that call must be balanced as well
    }
    ~ComSession()
    {
        if (started)
            CoUninitialize();
    }
    ComSession(const ComSession&) = delete;
    ComSession& operator=(const ComSession&) = delete;

  private:
    bool started = false;
};

} // namespace VSTGUI
