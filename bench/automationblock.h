#pragma once

// One block's parameter changes as a host keeps them for its audio thread: fixed arrays filled
// ahead, read through the VST 3 interfaces (every call a real virtual call), with no lookups,
// reference counting or growth of their own. The benchmark's automation uses these so that what
// it times beyond the plain block is the plug-in's share, not a test host's conveniences.

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <cstring>

namespace kvbench
{

class FixedValueQueue final : public Steinberg::Vst::IParamValueQueue
{
  public:
    static constexpr Steinberg::int32 kMaxPoints = 4;

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return count; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override
    {
        if (index < 0 || index >= count)
            return Steinberg::kResultFalse;
        sampleOffset = offsets[index];
        value = values[index];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset,
                                           Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override
    {
        if (count == kMaxPoints)
            return Steinberg::kResultFalse;
        index = count++;
        offsets[index] = sampleOffset;
        values[index] = value;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override
    {
        return answer(this, IParamValueQueue::iid, iid, object);
    }
    // Owned by the block, not reference counted.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::Vst::ParamID id = 0;
    Steinberg::int32 count = 0;
    Steinberg::int32 offsets[kMaxPoints] = {};
    Steinberg::Vst::ParamValue values[kMaxPoints] = {};

    template <typename Interface>
    static Steinberg::tresult answer(Interface* self, const Steinberg::TUID own,
                                     const Steinberg::TUID iid, void** object)
    {
        if (std::memcmp(iid, own, sizeof(Steinberg::TUID)) == 0 ||
            std::memcmp(iid, Steinberg::FUnknown::iid, sizeof(Steinberg::TUID)) == 0)
        {
            *object = self;
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
};

class FixedParameterChanges final : public Steinberg::Vst::IParameterChanges
{
  public:
    static constexpr Steinberg::int32 kMaxQueues = 16;

    // Adds one point for `id`, to its queue (made on first use).
    void add(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value,
             Steinberg::int32 offset = 0)
    {
        Steinberg::int32 index = 0;
        if (Steinberg::Vst::IParamValueQueue* queue = addParameterData(id, index))
            queue->addPoint(offset, value, index);
    }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return count; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        return index >= 0 && index < count ? &queues[index] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override
    {
        for (index = 0; index < count; ++index)
            if (queues[index].id == id)
                return &queues[index];
        if (count == kMaxQueues)
            return nullptr;
        index = count++;
        queues[index] = FixedValueQueue{};
        queues[index].id = id;
        return &queues[index];
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override
    {
        return FixedValueQueue::answer(this, IParameterChanges::iid, iid, object);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

  private:
    Steinberg::int32 count = 0;
    FixedValueQueue queues[kMaxQueues];
};

} // namespace kvbench
