#pragma once

#include <string>

namespace VSTGUI
{

// Starts the toolkit for a plug-in module: `moduleHandle` is the module's handle (from dlopen);
// the UI description files and images are then looked up in the bundle's Contents/Resources,
// found from the module's own path. Null finds the module through the toolkit's own code.
void init(void* moduleHandle);
void exit();

// The folder that UI description files and images are read from (ends without a slash;
// empty before init when no override is set).
std::string getResourcePath();
// Points the toolkit at another resource folder (tests, tools); empty returns to the bundle's.
void setResourcePathOverride(const std::string& path);

// The resource folder of a bundle whose module file lies at `modulePath`
// (<bundle>/Contents/<arch>/<name>.so gives <bundle>/Contents/Resources).
std::string resourcePathForModule(const std::string& modulePath);

} // namespace VSTGUI
