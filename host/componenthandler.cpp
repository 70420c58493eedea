/*
 * Expands the SDK macro that supplies ComponentHandler's reference counting and queryInterface.
 */
#include "componenthandler.h"

namespace kvhost
{

using namespace Steinberg;
using namespace Steinberg::Vst;

IMPLEMENT_FUNKNOWN_METHODS(ComponentHandler, IComponentHandler, IComponentHandler::iid)

} // namespace kvhost
