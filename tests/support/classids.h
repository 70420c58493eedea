#pragma once

// The class ids a host stores for kv Filter, spelled out as hosts see them (independent of
// the plug-in's own headers).

#include "pluginterfaces/base/funknown.h"

namespace kvtest
{

inline const Steinberg::TUID kProcessorCid =
    INLINE_UID(0x5C2E7A14, 0x3B9D4F06, 0xA1E8C352, 0x7D60B9F3);
inline const Steinberg::TUID kControllerCid =
    INLINE_UID(0x6E41D027, 0x92F35B8C, 0xC4A7160E, 0x38B5DA91);

} // namespace kvtest
