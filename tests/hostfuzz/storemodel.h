#pragma once

// What a host knows the processor holds: the nine values as last set by a state record or by
// the last point of a parameter queue, and the 72-byte record getState must answer for them
// (a zero leading word, seven doubles as received, the switches as 1 or 0, little-endian).
// The controller takes the same record through setComponentState.

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kvfuzz
{

struct StoreModel
{
    // Written right after construction.
    std::array<double, 7> values{0.75, 0.823909, 0.5, 0.5, 0.666667, 0.7, 1.0};
    bool highPass = false;
    bool bypass = false;

    // A record the processor accepts (72 bytes or more) replaces every value.
    bool takeRecord(const std::vector<uint8_t>& record)
    {
        if (record.size() < 72)
            return false;
        for (size_t i = 0; i < values.size(); ++i)
            std::memcpy(&values[i], record.data() + 8 + 8 * i, 8);
        int32_t flags[2];
        std::memcpy(flags, record.data() + 64, 8);
        highPass = flags[0] > 0;
        bypass = flags[1] > 0;
        return true;
    }

    void takeChanges(Steinberg::Vst::IParameterChanges& changes)
    {
        for (Steinberg::int32 i = 0; i < changes.getParameterCount(); ++i)
        {
            Steinberg::Vst::IParamValueQueue* queue = changes.getParameterData(i);
            Steinberg::int32 offset = 0;
            double value = 0.0;
            if (!queue || queue->getPointCount() <= 0 ||
                queue->getPoint(queue->getPointCount() - 1, offset, value) != Steinberg::kResultOk)
                continue;
            const Steinberg::Vst::ParamID id = queue->getParameterId();
            if (id < 7)
                values[id] = value;
            else if (id == 7)
                highPass = value > 0.5;
            else if (id == 8)
                bypass = value > 0.5;
        }
    }

    std::vector<uint8_t> record() const
    {
        std::vector<uint8_t> bytes(72, 0);
        for (size_t i = 0; i < values.size(); ++i)
            std::memcpy(bytes.data() + 8 + 8 * i, &values[i], 8);
        bytes[64] = highPass ? 1 : 0;
        bytes[68] = bypass ? 1 : 0;
        return bytes;
    }
};

} // namespace kvfuzz
