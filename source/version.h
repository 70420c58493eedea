#pragma once

#define KV_VENDOR "KORVEL Soft"
#define KV_VENDOR_URL "https://www.korvel-soft.com"
#define KV_VENDOR_EMAIL "mailto:support@korvel-soft.com"
#define KV_PLUGIN_NAME "kv Filter"
#define KV_CONTROLLER_NAME "kv Filter Controller"
#define KV_FULL_VERSION "3.1.0.1"
#define KV_SHORT_VERSION "3.1.0"
// Our classes follow the 3.7.3 SDK's interfaces, whichever subset we build on.
#define KV_SDK_VERSION "VST 3.7.3"
