// The About panel names the format the editor was opened through: the LV2 UI sets "LV2" on its
// controller, the VST 3 plug-in leaves "VST3".

#include "plugaboutcontroller.h"
#include "plugcontroller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kvtest
{
namespace
{

using namespace Steinberg::Vst;

TEST(AboutPanel, NamesTheFormatTheEditorWasOpenedThrough)
{
    struct Case
    {
        const char* setFormat; // null: left as created
        const char* shown;
    };
    const Case cases[] = {{nullptr, "VST3"}, {"LV2", "LV2"}};
    for (const Case& c : cases)
    {
        auto* controller = new PlugController;
        if (c.setFormat)
            controller->setPluginFormat(c.setFormat);
        std::unique_ptr<VSTGUI::IController> sub(
            controller->createSubController("AboutController", nullptr, nullptr));
        auto* about = dynamic_cast<PlugAboutController<PlugController>*>(sub.get());
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->getPluginFormat(), c.shown);
        EXPECT_NE(about->getInfoText().find(std::string(", ") + c.shown + " "), std::string::npos)
            << about->getInfoText();
        sub.reset();
        controller->release();
    }
}

} // namespace
} // namespace kvtest
