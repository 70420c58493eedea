#pragma once

#include <vector>

namespace VSTGUI
{

class IViewCreator;

// The creators of the toolkit's own view classes.
std::vector<const IViewCreator*> builtinViewCreators();

} // namespace VSTGUI
