#pragma once

// A wait-free hand-over of a small value from one writer thread to one reader
// thread. Three slots: the writer fills its back slot and swaps it with the
// middle one; the reader swaps its front slot with the middle one when the
// middle holds something new. Neither side ever waits or allocates.

#include <atomic>
#include <cstdint>

namespace kv
{

template <typename T> class TripleBuffer
{
  public:
    // Writer side.
    T& writeSlot() { return slots[back]; }
    void publish()
    {
        back = middle.exchange(static_cast<uint8_t>(back | kFresh), std::memory_order_acq_rel) &
               kIndexMask;
    }

    // Reader side: takes the newest published value, if any came since the last
    // take; answers whether one did.
    bool take()
    {
        if (!(middle.load(std::memory_order_acquire) & kFresh))
            return false;
        front = middle.exchange(front, std::memory_order_acq_rel) & kIndexMask;
        return true;
    }
    const T& readSlot() const { return slots[front]; }

  private:
    static constexpr uint8_t kIndexMask = 0x3;
    static constexpr uint8_t kFresh = 0x4;

    T slots[3]{};
    uint8_t back = 0;               // writer's own
    std::atomic<uint8_t> middle{1}; // shared
    uint8_t front = 2;              // reader's own
    static_assert(std::atomic<uint8_t>::is_always_lock_free, "the hand-over must not lock");
};

} // namespace kv
