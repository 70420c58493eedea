/*
 * Turns each callback into a list entry and answers kResultOk, so a caller is not refused. Begin,
 * perform and end calls for all parameters share one list, and a reader pairs them by id; restart
 * requests go to a second list.
 */
#pragma once

// A host's component handler that records the edits a controller or its editor
// reports, in order.

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <vector>

namespace kvhost
{

class ComponentHandler : public Steinberg::Vst::IComponentHandler
{
  public:
    enum class Kind
    {
        Begin,
        Perform,
        End
    };
    struct Edit
    {
        Kind kind;
        Steinberg::Vst::ParamID id;
        // Carries a reported value for Perform only; beginEdit and endEdit store 0.0 here.
        Steinberg::Vst::ParamValue value;
    };

    // FUNKNOWN_CTOR sets the reference count to one, which belongs to the creator.
    ComponentHandler() { FUNKNOWN_CTOR }
    virtual ~ComponentHandler() = default;

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE
    {
        edits.push_back({Kind::Begin, id, 0.0});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue value) SMTG_OVERRIDE
    {
        edits.push_back({Kind::Perform, id, value});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE
    {
        edits.push_back({Kind::End, id, 0.0});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) SMTG_OVERRIDE
    {
        restartFlags.push_back(flags);
        return Steinberg::kResultOk;
    }

    std::vector<Edit> edits;
    // Kept apart from edits, so the order between a restart and an edit is not recorded.
    std::vector<Steinberg::int32> restartFlags;

    DECLARE_FUNKNOWN_METHODS
};

} // namespace kvhost
