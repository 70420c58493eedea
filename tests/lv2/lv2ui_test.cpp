// The LV2 plug-in's editor as an LV2 host shows it: found through lilv, embedded into a real
// X11 window (ui:parent) under Xvfb, run on the host's idle calls, clicked with XTest. Its
// edits must reach the host as port writes in plain units framed by touch, and the host's port
// events must reach the editor without coming back as writes.

#include "lv2testhost.h"

#include "editorlayout.h"
#include "x11hostwindow.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvtest
{
namespace
{

const char* const kUri = "https://www.korvel-soft.com/plugins/kv-filter";
const char* const kUiUri = "https://www.korvel-soft.com/plugins/kv-filter#ui";

// What the host heard from the UI.
struct HostRecord
{
    // One record serves as the UI's controller and as the handle of both the resize and the touch
    // feature, so every callback ends up here, in the order of the calls within each list.
    std::vector<std::pair<uint32_t, float>> writes;
    std::vector<std::pair<uint32_t, bool>> touches;
    std::vector<std::pair<int, int>> sizes;
};

// Format 0 stands for a plain float control value. The size is checked before the buffer is read,
// and a failed assertion only leaves this function: the test is marked as failed, the write is not
// recorded, and the test goes on.
void writeFunction(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                   const void* buffer)
{
    ASSERT_EQ(size, sizeof(float));
    ASSERT_EQ(format, 0u);
    static_cast<HostRecord*>(controller)
        ->writes.emplace_back(port, *static_cast<const float*>(buffer));
}

// Zero reports success to the UI. The request is only noted; the host window keeps its size.
int resize(LV2UI_Feature_Handle handle, int width, int height)
{
    static_cast<HostRecord*>(handle)->sizes.emplace_back(width, height);
    return 0;
}

void touch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed)
{
    static_cast<HostRecord*>(handle)->touches.emplace_back(port, grabbed);
}

LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    auto& uris = *static_cast<std::map<std::string, LV2_URID>*>(handle);
    // The new id is worked out before the insertion, so the first URI gets 1 and never the invalid
    // 0. For a URI already known, emplace() changes nothing and returns the old entry with its old
    // id.
    return uris.emplace(uri, static_cast<LV2_URID>(uris.size() + 1)).first->second;
}

class Lv2Ui : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.isOpen()) << "needs an X server with XTest (run under xvfb-run)";
        ASSERT_NE(world.plugin, nullptr) << kUri << " not found on LV2_PATH";
        LilvUIs* uis = lilv_plugin_get_uis(world.plugin);
        ASSERT_EQ(lilv_uis_size(uis), 1u);
        const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
        EXPECT_STREQ(lilv_node_as_uri(lilv_ui_get_uri(ui)), kUiUri);
        EXPECT_TRUE(lilv_ui_is_a(ui, world.uri(LV2_UI__X11UI)));
        char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
        char* bundle = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(ui)), nullptr);
        // The path is copied because lilv's string is freed below, while instantiate() needs it
        // later.
        bundlePath = bundle;
        library = dlopen(binary, RTLD_NOW | RTLD_LOCAL);
        lilv_free(binary);
        lilv_free(bundle);
        // The UI node belongs to this collection, so everything wanted from it has to be read
        // before this call.
        lilv_uis_free(uis);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        // Hosts count the index up from 0 until they get null. Index 0 must therefore be the
        // editor and index 1 the end of the list.
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_STREQ(descriptor->URI, kUiUri);
        EXPECT_EQ(entry(1), nullptr);
    }

    void TearDown() override
    {
        // The editor goes before the fixture's members do, so its parent window still exists.
        // After a SetUp() that failed early the handle is null and the descriptor, possibly null
        // too, is not touched.
        if (handle)
            descriptor->cleanup(handle);
    }

    // Instantiates with the features a GTK host such as jalv gives.
    bool instantiate(float scale = 0.0f)
    {
        // For ui:parent the data pointer is the window's handle itself, not the address of a
        // variable holding it.
        parentFeature = {LV2_UI__parent, window.parentHandle()};
        features = {&parentFeature, &resizeFeature, &touchFeature, &idleFeature, &mapFeature};
        // A scale of 0 means that no options feature is offered at all, as from a host that says
        // nothing about scaling.
        if (scale > 0.0f)
        {
            scaleFactor = scale;
            // The option carries the address of the value, so scaleFactor is a member, not a
            // local. The entry with key 0 ends the array.
            options = {{LV2_OPTIONS_INSTANCE, 0, mapUri(&uris, LV2_UI__scaleFactor), sizeof(float),
                        mapUri(&uris, LV2_ATOM__Float), &scaleFactor},
                       {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
            optionsFeature = {LV2_OPTIONS__options, options.data()};
            features.push_back(&optionsFeature);
        }
        // The feature array ends at a null pointer, so the options feature has to be added before
        // this.
        features.push_back(nullptr);
        handle = descriptor->instantiate(descriptor, kUri, bundlePath.c_str(), writeFunction,
                                         &record, &widget, features.data());
        return handle != nullptr;
    }

    // Each round hands the editor one idle call and then waits 10 ms, so the default of 5 takes
    // about 50 ms. A non-zero result from idle() would mean that the UI has closed.
    void idle(int rounds = 5)
    {
        const auto* interface = static_cast<const LV2UI_Idle_Interface*>(
            descriptor->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(interface, nullptr);
        for (int i = 0; i < rounds; ++i)
        {
            window.sync();
            ASSERT_EQ(interface->idle(handle), 0);
            usleep(10000);
        }
    }

    // The idle calls in between let the editor deal with the move before the press, and with the
    // press before the release.
    void click(int x, int y)
    {
        window.moveTo(x, y);
        idle();
        window.press();
        idle();
        window.release();
        idle();
    }

    // Two clicks well within the editor's double-click time, and well after any click before.
    void doubleClick(int x, int y)
    {
        // The 400 ms pause keeps an earlier click from being counted as the first of the pair.
        usleep(400000);
        window.moveTo(x, y);
        idle();
        // There is no idle() between these events: it would add about 50 ms after each one. The
        // editor gets both clicks together in the idle() that follows.
        for (int i = 0; i < 2; ++i)
        {
            window.press();
            window.release();
        }
        idle();
    }

    void tap(unsigned long keysym)
    {
        window.holdKey(keysym, true);
        window.holdKey(keysym, false);
        idle(2);
    }

    uint32_t port(const char* symbol) const { return world.portIndex(symbol); }

    // Format 0 again marks a plain float. The buffer is this function's parameter, so the editor
    // has to take the value during the call.
    void portEvent(const char* symbol, float value)
    {
        descriptor->port_event(handle, port(symbol), sizeof value, 0, &value);
    }

    // Declared first and so destroyed last, after everything the editor was given.
    kvhost::X11HostWindow window{800, 600};
    Lv2World world{kUri};
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    std::string bundlePath;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    HostRecord record;
    // The features and the structs they point to are members because the UI may call resize and
    // touch at any time until cleanup().
    LV2UI_Resize resizer{&record, resize};
    LV2UI_Touch toucher{&record, touch};
    std::map<std::string, LV2_URID> uris;
    LV2_URID_Map map{&uris, mapUri};
    float scaleFactor = 0.0f;
    std::vector<LV2_Options_Option> options;
    LV2_Feature parentFeature{};
    LV2_Feature resizeFeature{LV2_UI__resize, &resizer};
    LV2_Feature touchFeature{LV2_UI__touch, &toucher};
    // This feature carries no data; its presence alone tells the UI that the host will make idle
    // calls.
    LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    LV2_Feature optionsFeature{};
    std::vector<const LV2_Feature*> features;
};

TEST_F(Lv2Ui, EmbedsTheEditorAtItsSizeIntoTheHostsWindow)
{
    ASSERT_TRUE(instantiate());
    idle();
    EXPECT_EQ(window.childCount(), 1);
    // For an X11 UI the widget is the X window's id stored in a pointer, so it is compared as a
    // number.
    EXPECT_EQ(reinterpret_cast<unsigned long>(widget), window.firstChild());
    int width = 0, height = 0;
    ASSERT_TRUE(window.windowSize(window.firstChild(), width, height));
    EXPECT_EQ(width, EditorLayout::kWidth);
    EXPECT_EQ(height, EditorLayout::kHeight);
    ASSERT_FALSE(record.sizes.empty());
    EXPECT_EQ(record.sizes.back(), std::make_pair(EditorLayout::kWidth, EditorLayout::kHeight));
    EXPECT_TRUE(record.writes.empty()) << "showing the editor changes no setting";
}

TEST_F(Lv2Ui, TakesTheHostsScaleFactor)
{
    ASSERT_TRUE(instantiate(2.0f));
    idle();
    int width = 0, height = 0;
    ASSERT_TRUE(window.windowSize(window.firstChild(), width, height));
    EXPECT_EQ(width, 2 * EditorLayout::kWidth);
    EXPECT_EQ(height, 2 * EditorLayout::kHeight);
    ASSERT_FALSE(record.sizes.empty());
    EXPECT_EQ(record.sizes.back(),
              std::make_pair(2 * EditorLayout::kWidth, 2 * EditorLayout::kHeight));
}

TEST_F(Lv2Ui, AClickOnHPWritesItsPortInsideATouch)
{
    ASSERT_TRUE(instantiate());
    idle();
    click(EditorLayout::kHPX, EditorLayout::kHPY);
    const uint32_t hp = port("hp");
    ASSERT_FALSE(record.writes.empty());
    EXPECT_EQ(record.writes.back(), std::make_pair(hp, 1.0f));
    const std::vector<std::pair<uint32_t, bool>> expectedTouches = {{hp, true}, {hp, false}};
    // Comparing the whole list proves there was exactly one press and one release, both for this
    // port. Of the writes only the last one counts.
    EXPECT_EQ(record.touches, expectedTouches);
}

TEST_F(Lv2Ui, DraggingFrequencyUpWritesRisingHertzInsideOneTouch)
{
    ASSERT_TRUE(instantiate());
    idle();
    window.moveTo(EditorLayout::kFrequencyX, EditorLayout::kFrequencyY);
    idle();
    window.press();
    idle();
    // Y grows downwards, so the pointer climbs from 5 to 40 pixels above the start in eight steps,
    // with idle calls after each one so that the editor sees a real drag.
    for (int step = 1; step <= 8; ++step)
    {
        window.moveTo(EditorLayout::kFrequencyX, EditorLayout::kFrequencyY - 5 * step);
        idle(2);
    }
    window.release();
    idle();

    const uint32_t frequency = port("frequency");
    ASSERT_FALSE(record.writes.empty());
    // The first write is held to at least 2000 Hz, and each later one to at least the one before
    // it. Equal values pass here, so the check after the loop demands that the drag ended above
    // 2000.
    float previous = 2000.0f;
    for (const auto& [written, value] : record.writes)
    {
        EXPECT_EQ(written, frequency);
        EXPECT_GE(value, previous) << "the sweep's centre only rises while dragged up";
        EXPECT_LE(value, 3000.0f);
        previous = value;
    }
    EXPECT_GT(record.writes.back().second, 2000.0f);
    const std::vector<std::pair<uint32_t, bool>> expectedTouches = {{frequency, true},
                                                                    {frequency, false}};
    EXPECT_EQ(record.touches, expectedTouches);
}

TEST_F(Lv2Ui, HostPortEventsReachTheEditorAndAreNotEchoed)
{
    ASSERT_TRUE(instantiate());
    idle();
    portEvent("hp", 1.0f);
    portEvent("frequency", 1234.0f);
    portEvent("level", -36.0f);
    idle();
    EXPECT_TRUE(record.writes.empty());
    // The switch shows the host's "on": a click turns it off.
    click(EditorLayout::kHPX, EditorLayout::kHPY);
    ASSERT_FALSE(record.writes.empty());
    // The written 0 proves that the event arrived: an editor still showing "off" would have
    // written 1.
    EXPECT_EQ(record.writes.back(), std::make_pair(port("hp"), 0.0f));
    // The Frequency field opens on the host's 1234 Hz: with its last digit changed, the user
    // sets 1237 Hz.
    record.writes.clear();
    doubleClick(EditorLayout::kFrequencyX, EditorLayout::kFrequencyTextY);
    // End puts the cursor after the last digit, BackSpace leaves 123, the 7 makes it 1237, and
    // Return commits the text.
    for (unsigned long key : {XK_End, XK_BackSpace, XK_7, XK_Return})
        tap(key);
    ASSERT_FALSE(record.writes.empty())
        << "nothing written: the field did not show 1234, or the keys did not reach it";
    EXPECT_EQ(record.writes.back().first, port("frequency"));
    // The tolerance allows for rounding on the way to the port but excludes the neighbouring whole
    // numbers.
    EXPECT_NEAR(record.writes.back().second, 1237.0f, 0.01f);
}

TEST_F(Lv2Ui, NeedsTheHostsParentWindow)
{
    // The list holds a feature but no ui:parent. The result is not kept in handle, so TearDown()
    // has nothing to clean up.
    const LV2_Feature* none[] = {&resizeFeature, nullptr};
    EXPECT_EQ(descriptor->instantiate(descriptor, kUri, bundlePath.c_str(), writeFunction, &record,
                                      &widget, none),
              nullptr);
    EXPECT_EQ(window.childCount(), 0);
}

} // namespace
} // namespace kvtest
