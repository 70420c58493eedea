#pragma once

// The edit controller: publishes the nine parameters to the host, converts their
// values to and from text, and follows the processor's stored state.

#include "public.sdk/source/vst/vsteditcontroller.h"
#include "vstgui/plugin-bindings/vst3editor.h"

#include <string>
#include <vector>

namespace Steinberg
{
namespace Vst
{

template <typename TController> class PlugAboutController;

class PlugController : public EditController, public VSTGUI::VST3EditorDelegate
{
  public:
    // The factory's creation function; null (out of memory) rather than an exception.
    static FUnknown* createInstance(void* /*context*/);

    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
    tresult PLUGIN_API setComponentState(IBStream* state) SMTG_OVERRIDE;
    // The base looks the index up with a throwing accessor; a host asking past
    // the end gets kResultFalse instead of an exception.
    tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) SMTG_OVERRIDE;

    // Text and value conversions that never throw into the host and never hand it a value
    // outside 0..1 (NaN reads as 0, as in the engine); plain values stay within the range.
    tresult PLUGIN_API getParamStringByValue(ParamID tag, ParamValue valueNormalized,
                                             String128 string) SMTG_OVERRIDE;
    tresult PLUGIN_API getParamValueByString(ParamID tag, TChar* string,
                                             ParamValue& valueNormalized) SMTG_OVERRIDE;
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID tag,
                                                 ParamValue valueNormalized) SMTG_OVERRIDE;
    ParamValue PLUGIN_API plainParamToNormalized(ParamID tag, ParamValue plainValue) SMTG_OVERRIDE;
    // Values from the host, the stored state and the editor all come through here.
    tresult PLUGIN_API setParamNormalized(ParamID tag, ParamValue value) SMTG_OVERRIDE;
    // Messages from the peer are answered, never acted on.
    tresult PLUGIN_API notify(IMessage* message) SMTG_OVERRIDE;

    // The editor ("editor" only), with knobs dragged in a straight line.
    IPlugView* PLUGIN_API createView(FIDString name) SMTG_OVERRIDE;
    // The About panel's sub-controller ("AboutController" only); the editor owns it.
    VSTGUI::IController* createSubController(VSTGUI::UTF8StringPtr name,
                                             const VSTGUI::IUIDescription* description,
                                             VSTGUI::VST3Editor* editor) SMTG_OVERRIDE;

    // The About sub-controllers alive now, in creation order (not owned).
    void addAboutController(PlugAboutController<PlugController>* controller);
    void removeAboutController(PlugAboutController<PlugController>* controller);
    const std::vector<PlugAboutController<PlugController>*>& getAboutControllers() const
    {
        return aboutControllers;
    }

    // The format the About panel names: "VST3" unless another front door (LV2) opens the
    // editor.
    void setPluginFormat(const char* format) { pluginFormat = format; }

  private:
    void registerParameters();

    std::vector<PlugAboutController<PlugController>*> aboutControllers;
    std::string pluginFormat = "VST3";
};

} // namespace Vst
} // namespace Steinberg
