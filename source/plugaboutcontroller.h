#pragma once

// The About panel's sub-controller: binds the panel's text label and on/off button; while the
// button is on, the label shows the plug-in's version, the format the host loaded it as and
// the processor architecture. The editor owns it and destroys it with the panel's view.

#include "archlabel.h"
#include "version.h"

#include "vstgui/lib/controls/conoffbutton.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/icontroller.h"
#include "vstgui/lib/iviewlistener.h"

#include <cmath>
#include <string>

namespace Steinberg
{
namespace Vst
{

template <typename TController>
class PlugAboutController : public VSTGUI::IController, public VSTGUI::ViewListenerAdapter
{
  public:
    // `format` is the front door the editor was opened through; an AU wrapper around the VST 3
    // plug-in names itself instead.
    PlugAboutController(TController* mainController, bool hostIsAUWrapper,
                        const char* format = "VST3")
        : mainController(mainController), pluginFormat(format), pluginVersion(KV_SHORT_VERSION),
          architecture(kv::platform::architectureLabel())
    {
        if (hostIsAUWrapper)
            pluginFormat = "AU";
    }

    ~PlugAboutController() override
    {
        if (infoLabel)
            viewWillDelete(infoLabel);
        if (infoButton)
            viewWillDelete(infoButton);
        mainController->removeAboutController(this);
    }

    PlugAboutController(const PlugAboutController&) = delete;
    PlugAboutController& operator=(const PlugAboutController&) = delete;

    void valueChanged(VSTGUI::CControl* control) override
    {
        if (!control || control != infoButton)
            return;
        const float value = infoButton->getValue();
        // NaN counts as off: only a value that compares unequal to zero is on.
        const bool on = !std::isnan(value) && value != 0.f;
        if (infoLabel)
            infoLabel->setText(on ? getInfoText().c_str() : "");
    }

    VSTGUI::CView* verifyView(VSTGUI::CView* view, const VSTGUI::UIAttributes&,
                              const VSTGUI::IUIDescription*) override
    {
        if (!view)
            return view;
        // A later label or button replaces an earlier one, which is then no longer watched.
        if (auto* label = dynamic_cast<VSTGUI::CTextLabel*>(view))
        {
            if (infoLabel && infoLabel != label)
                viewWillDelete(infoLabel);
            infoLabel = label;
            infoLabel->registerViewListener(this);
            infoLabel->setText("");
        }
        if (auto* button = dynamic_cast<VSTGUI::COnOffButton*>(view))
        {
            if (infoButton && infoButton != button)
                viewWillDelete(infoButton);
            infoButton = button;
            infoButton->registerControlListener(this);
            infoButton->registerViewListener(this);
            valueChanged(infoButton);
        }
        return view;
    }

    void viewWillDelete(VSTGUI::CView* view) override
    {
        if (view && view == infoLabel)
        {
            infoLabel->unregisterViewListener(this);
            infoLabel = nullptr;
        }
        if (view && view == infoButton)
        {
            infoButton->unregisterControlListener(this);
            infoButton->unregisterViewListener(this);
            infoButton = nullptr;
        }
    }

    // "<version>, <format> <architecture>", e.g. "3.1.0, VST3 x86_64-linux".
    std::string getInfoText() const
    {
        return pluginVersion + ", " + pluginFormat + " " + architecture;
    }
    const std::string& getPluginFormat() const { return pluginFormat; }
    const std::string& getPluginVersion() const { return pluginVersion; }
    const std::string& getArchitecture() const { return architecture; }
    VSTGUI::COnOffButton* getInfoButton() const { return infoButton; }
    VSTGUI::CTextLabel* getInfoLabel() const { return infoLabel; }

  private:
    TController* mainController;
    VSTGUI::COnOffButton* infoButton = nullptr;
    VSTGUI::CTextLabel* infoLabel = nullptr;
    std::string pluginFormat;
    std::string pluginVersion;
    std::string architecture;
};

} // namespace Vst
} // namespace Steinberg
