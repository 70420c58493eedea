// The module's class factory: one object for the whole module, offering the
// processor class first and the controller class second.

#include "hostboundary.h"
#include "plugcontroller.h"
#include "plugids.h"
#include "plugprocessor.h"
#include "version.h"

#include "public.sdk/source/main/pluginfactory.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

namespace Steinberg
{
namespace Vst
{
namespace
{

// Filled once for the life of the module (thread-safe static initialisation).
const PFactoryInfo& factoryInfo()
{
    static const PFactoryInfo info(KV_VENDOR, KV_VENDOR_URL, KV_VENDOR_EMAIL,
                                   PFactoryInfo::kUnicode);
    return info;
}

const PClassInfo2& processorClassInfo()
{
    static const PClassInfo2 info(kProcessorClassUID.toTUID(), PClassInfo::kManyInstances,
                                  kVstAudioEffectClass, KV_PLUGIN_NAME, kDistributable,
                                  "Fx|Modulation", "", KV_FULL_VERSION, KV_SDK_VERSION);
    return info;
}

const PClassInfo2& controllerClassInfo()
{
    static const PClassInfo2 info(kControllerClassUID.toTUID(), PClassInfo::kManyInstances,
                                  kVstComponentControllerClass, KV_CONTROLLER_NAME, 0, "", "",
                                  KV_FULL_VERSION, KV_SDK_VERSION);
    return info;
}

} // namespace
} // namespace Vst
} // namespace Steinberg

using namespace Steinberg;

SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    if (gPluginFactory)
    {
        gPluginFactory->addRef();
        return gPluginFactory;
    }
    // Out of memory: no factory, and the host is told so by a null answer.
    return kv::guarded(
        static_cast<IPluginFactory*>(nullptr),
        []
        {
            IPtr<CPluginFactory> factory = owned(new CPluginFactory(Vst::factoryInfo()));
            factory->registerClass(&Vst::processorClassInfo(), Vst::PlugProcessor::createInstance);
            factory->registerClass(&Vst::controllerClassInfo(),
                                   Vst::PlugController::createInstance);
            gPluginFactory = factory;
            factory->addRef();
            return gPluginFactory;
        });
}
