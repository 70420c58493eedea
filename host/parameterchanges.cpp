/*
 * Carries parameter changes to a plug-in: add finds or makes the queue of a parameter and appends
 * a point, and the reader walks the queues by index. Queues are pooled. The first `used` entries
 * of `queues` belong to the current block; those behind them are spares, because clear only sets
 * the count back.
 */
#include "parameterchanges.h"

namespace kvhost
{

using namespace Steinberg;
using namespace Steinberg::Vst;

IMPLEMENT_FUNKNOWN_METHODS(ParamValueQueue, IParamValueQueue, IParamValueQueue::iid)
IMPLEMENT_FUNKNOWN_METHODS(ParameterChanges, IParameterChanges, IParameterChanges::iid)

ParamValueQueue::ParamValueQueue(ParamID id, int32 capacity) : id(id)
{
    FUNKNOWN_CTOR
    points.reserve(static_cast<size_t>(capacity));
}

void ParamValueQueue::reset(ParamID newId)
{
    id = newId;
    // The vector keeps its storage, so a reused queue refills without allocating.
    points.clear();
}

int32 PLUGIN_API ParamValueQueue::getPointCount()
{
    return static_cast<int32>(points.size());
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= getPointCount())
        return kResultFalse;
    sampleOffset = points[static_cast<size_t>(index)].offset;
    value = points[static_cast<size_t>(index)].value;
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    index = getPointCount();
    // Points stay in call order, unsorted; an offset given twice makes two points.
    points.push_back({sampleOffset, value});
    return kResultOk;
}

ParameterChanges::ParameterChanges(int32 capacity)
{
    FUNKNOWN_CTOR
    queues.reserve(static_cast<size_t>(capacity));
}

ParameterChanges::~ParameterChanges()
{
    // Spares past `used` are released too. A queue that someone else still references lives on.
    for (auto* queue : queues)
        queue->release();
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= used)
        return nullptr;
    return queues[static_cast<size_t>(index)];
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    for (int32 i = 0; i < used; ++i)
    {
        if (queues[static_cast<size_t>(i)]->getParameterId() == id)
        {
            index = i;
            return queues[static_cast<size_t>(i)];
        }
    }
    // After add(7), add(9), clear() and add(9), nothing matches as `used` is 0, so queue 0 changes
    // from 7 to 9 and queue 1 stays spare.
    if (used == static_cast<int32>(queues.size()))
        queues.push_back(new ParamValueQueue(id));
    queues[static_cast<size_t>(used)]->reset(id);
    index = used++;
    return queues[static_cast<size_t>(index)];
}

void ParameterChanges::add(ParamID id, ParamValue value, int32 offset)
{
    int32 index = 0;
    int32 pointIndex = 0;
    addParameterData(id, index)->addPoint(offset, value, pointIndex);
}

} // namespace kvhost
