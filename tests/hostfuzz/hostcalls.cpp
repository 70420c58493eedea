/*
 * Sends one random text message to an object through its connection point, and does nothing if it
 * has none.
 */
#include "hostcalls.h"

#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <string>

namespace kvfuzz
{

using namespace Steinberg;
using namespace Steinberg::Vst;

void sendTextMessage(FUnknown* object, Dice& dice)
{
    IConnectionPoint* point = nullptr;
    if (object->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&point)) !=
        kResultOk)
        return;
    // owned() takes over the reference that new created, so the message is released on return.
    auto message = owned(new HostMessage);
    message->setMessageID(dice.chance(0.8) ? "TextMessage" : "Other");
    const std::u16string text = dice.anyText();
    message->getAttributes()->setString("Text", sdkText(text));
    point->notify(message);
    // Gives back the reference queryInterface() added.
    point->release();
}

} // namespace kvfuzz
