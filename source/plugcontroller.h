#pragma once

// The edit controller: publishes the nine parameters to the host, converts their
// values to and from text, and follows the processor's stored state.

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg
{
namespace Vst
{

class PlugController : public EditController
{
  public:
    static FUnknown* createInstance(void* /*context*/)
    {
        return static_cast<IEditController*>(new PlugController);
    }

    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
    tresult PLUGIN_API setComponentState(IBStream* state) SMTG_OVERRIDE;
    // The base looks the index up with a throwing accessor; a host asking past
    // the end gets kResultFalse instead of an exception.
    tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) SMTG_OVERRIDE;

  private:
    void registerParameters();
};

} // namespace Vst
} // namespace Steinberg
