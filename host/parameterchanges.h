#pragma once

// Host-side parameter changes for one audio block: queues of (offset, value)
// points per parameter. Capacity is reserved up front so that filling and
// reading during processing allocates nothing.

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace kvhost
{

class ParamValueQueue : public Steinberg::Vst::IParamValueQueue
{
  public:
    explicit ParamValueQueue(Steinberg::Vst::ParamID id = 0, Steinberg::int32 capacity = 16);
    virtual ~ParamValueQueue() = default;

    void reset(Steinberg::Vst::ParamID newId);

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() SMTG_OVERRIDE { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset,
                                           Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) SMTG_OVERRIDE;

    DECLARE_FUNKNOWN_METHODS

  private:
    struct Point
    {
        Steinberg::int32 offset;
        Steinberg::Vst::ParamValue value;
    };
    Steinberg::Vst::ParamID id;
    std::vector<Point> points;
};

class ParameterChanges : public Steinberg::Vst::IParameterChanges
{
  public:
    explicit ParameterChanges(Steinberg::int32 capacity = 16);
    virtual ~ParameterChanges();

    void clear() { used = 0; }
    // Adds one point for `id` (to its queue, made on first use).
    void add(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value,
             Steinberg::int32 offset = 0);

    Steinberg::int32 PLUGIN_API getParameterCount() SMTG_OVERRIDE { return used; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index)
        SMTG_OVERRIDE;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API
    addParameterData(const Steinberg::Vst::ParamID& id, Steinberg::int32& index) SMTG_OVERRIDE;

    DECLARE_FUNKNOWN_METHODS

  private:
    std::vector<ParamValueQueue*> queues;
    Steinberg::int32 used = 0;
};

} // namespace kvhost
