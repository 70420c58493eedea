/*
 * Records what an editor does with its controller and delegate, so that a test can read it from
 * public members afterwards. initialize must succeed before the parameters exist; after that the
 * editor's calls are logged by name or counted. A sub-controller raises the shared panelsAlive
 * count when built and lowers it when destroyed, so the TestController has to outlive the panels
 * it hands out.
 */
#pragma once

// An edit controller with three parameters and a delegate that hands out a "Panel"
// sub-controller, for driving the toolkit's VST 3 editor the way a plug-in does.

#include "vstgui/lib/icontroller.h"
#include "vstgui/plugin-bindings/vst3editor.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <string>
#include <vector>

namespace kvtest
{

// The same numbers as the control tags that GoodFileGivesRecords expects from test.uidesc, which
// is how controls find their parameters.
enum TestParam : Steinberg::Vst::ParamID
{
    kGain = 0,
    kEnable = 1,
    kCutoff = 2,
};

struct PanelController : VSTGUI::IController
{
    int* alive;
    int valueChanges = 0;
    explicit PanelController(int* alive) : alive(alive) { ++*alive; }
    ~PanelController() override { --*alive; }
    void valueChanged(VSTGUI::CControl*) override { ++valueChanges; }
};

class TestController : public Steinberg::Vst::EditController, public VSTGUI::VST3EditorDelegate
{
  public:
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override
    {
        using Steinberg::Vst::ParameterInfo;
        const Steinberg::tresult result = EditController::initialize(context);
        if (result != Steinberg::kResultOk)
            return result;
        parameters.addParameter(STR16("Gain"), STR16("dB"), 0, 0.5, ParameterInfo::kCanAutomate,
                                kGain);
        // A step count of 1 makes this a two-state switch; the 0 of the other two means
        // continuous.
        parameters.addParameter(STR16("Enable"), nullptr, 1, 0, ParameterInfo::kCanAutomate,
                                kEnable);
        parameters.addParameter(STR16("Cutoff"), STR16("Hz"), 0, 0.25, ParameterInfo::kCanAutomate,
                                kCutoff);
        return Steinberg::kResultOk;
    }

    VSTGUI::IController* createSubController(VSTGUI::UTF8StringPtr name,
                                             const VSTGUI::IUIDescription*,
                                             VSTGUI::VST3Editor*) override
    {
        // A null name is logged as an empty string, so a request never goes unrecorded.
        askedFor.push_back(name ? name : "");
        if (!name || std::string(name) != "Panel")
            return nullptr;
        // No pointer is kept here: the receiver has to delete the panel, and panelsAlive shows
        // whether it did.
        return new PanelController(&panelsAlive);
    }
    void didOpen(VSTGUI::VST3Editor*) override { ++opened; }
    void willClose(VSTGUI::VST3Editor*) override { ++closed; }

    std::vector<std::string> askedFor;
    int panelsAlive = 0;
    int opened = 0;
    int closed = 0;
};

} // namespace kvtest
