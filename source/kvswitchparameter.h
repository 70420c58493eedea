#pragma once

// The controller's two-state parameters ("HP", "Bypass"): shown as "On" and "Off", and read
// back from exactly those words (in any case) or "1" and "0", always as 0 or 1.

#include "public.sdk/source/vst/vstparameters.h"

namespace Steinberg
{
namespace Vst
{

class KVSwitchParameter : public Parameter
{
  public:
    KVSwitchParameter(const TChar* title, ParamID tag, int32 flags,
                      ParamValue defaultValueNormalized);

    bool fromString(const TChar* string, ParamValue& valueNormalized) const SMTG_OVERRIDE;
};

} // namespace Vst
} // namespace Steinberg
