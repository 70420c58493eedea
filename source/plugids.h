#pragma once

// The only things processor and controller share: the parameter ids and the
// two class ids under which hosts store the plug-in in their projects.

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/vsttypes.h"

namespace Steinberg
{
namespace Vst
{

enum ParamId : ParamID
{
    kLevelId = 0,
    kFrequencyId,
    kDepthId,
    kDegreeId,
    kRateId,
    kQFactorId,
    kMixId,
    kHighPassId,
    kBypassId,
    kNumParams
};

// Identities stored in host projects: they never change.
static const FUID kProcessorClassUID(0x5C2E7A14, 0x3B9D4F06, 0xA1E8C352, 0x7D60B9F3);
static const FUID kControllerClassUID(0x6E41D027, 0x92F35B8C, 0xC4A7160E, 0x38B5DA91);

} // namespace Vst
} // namespace Steinberg
