// A real third-party XEmbed embedder around the plug-in's editor: GTK 3's GtkSocket hosts the
// IPlugView of the built bundle (under Xvfb). The socket must see the editor arrive as an
// embedded client, show its pixels, pass it the pointer, answer its request for the keys, and
// see it leave cleanly when the host removes it.

// First: Xlib defines None, a name gtest uses.
#include <gtest/gtest.h>

#include "componenthandler.h"
#include "editorchecks.h"
#include "editorlayout.h"
#include "plugframe.h"
#include "pluginmodule.h"
#include "plugids.h"
#include "runloop.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include <chrono>
#include <iterator>
#include <thread>
#include <functional>
#include <set>

using namespace Steinberg;
using namespace Steinberg::Vst;
using Kind = kvhost::ComponentHandler::Kind;

namespace
{

using Layout = kvtest::EditorLayout;

class GtkSocketHost : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // Only the X11 backend embeds, and a test has no desktop services to talk to.
        g_setenv("GDK_BACKEND", "x11", TRUE);
        g_setenv("NO_AT_BRIDGE", "1", TRUE);
        g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
        gtkReady = gtk_init_check(nullptr, nullptr);
    }

    void SetUp() override
    {
        ASSERT_TRUE(gtkReady) << "needs an X server (run under xvfb-run)";
        std::string error;
        module = kvhost::PluginModule::load(KV_BUNDLE_PATH, error);
        ASSERT_TRUE(module) << error;
        runLoop = new kvhost::RunLoop;
        plugFrame = new kvhost::PlugFrame(runLoop);

        // A text entry before the socket holds the keyboard until the editor asks for it; a
        // second one after it tells the two directions of the Tab order apart.
        toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        entry = gtk_entry_new();
        socket = gtk_socket_new();
        entryAfter = gtk_entry_new();
        gtk_widget_set_size_request(socket, Layout::kWidth, Layout::kHeight);
        gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(box), socket, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(box), entryAfter, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(toplevel), box);
        g_signal_connect(socket, "plug-added", G_CALLBACK(+[](GtkSocket*, gpointer self) {
                             ++static_cast<GtkSocketHost*>(self)->plugsAdded;
                         }),
                         this);
        // Returning TRUE keeps the socket for the next client.
        g_signal_connect(socket, "plug-removed",
                         G_CALLBACK(+[](GtkSocket*, gpointer self) -> gboolean
                                    {
                                        ++static_cast<GtkSocketHost*>(self)->plugsRemoved;
                                        return TRUE;
                                    }),
                         this);
        gtk_widget_show_all(toplevel);
        pumpUntil([&] { return gtk_widget_get_mapped(socket) != FALSE; });
        ASSERT_TRUE(gtk_widget_get_mapped(socket));
        xdisplay = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());

        controller = module->create<IEditController>(kControllerClassUID.toTUID());
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        handler = new kvhost::ComponentHandler;
        controller->setComponentHandler(handler);
        view = controller->createView(ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        view->setFrame(plugFrame);
    }

    void TearDown() override
    {
        if (view)
        {
            if (attached)
                view->removed();
            view->setFrame(nullptr);
            view->release();
        }
        if (controller)
        {
            controller->setComponentHandler(nullptr);
            controller->terminate();
            controller->release();
        }
        if (handler)
            handler->release();
        if (toplevel)
            gtk_widget_destroy(toplevel);
        pump(20);
        if (plugFrame)
            plugFrame->release();
        if (runLoop)
            runLoop->release();
    }

    // Runs GTK's main loop and the plug-in's run loop side by side.
    void pump(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        do
        {
            if (xdisplay)
                XSync(xdisplay, False);
            while (gtk_events_pending())
                gtk_main_iteration_do(FALSE);
            runLoop->pump(5);
        } while (std::chrono::steady_clock::now() < end);
    }

    // Runs GTK and the plug-in until neither has anything left to take: input and messages
    // between them (the socket forwards keys, the editor asks for them) go back and forth.
    void settle()
    {
        for (int round = 0; round < 20; ++round)
        {
            XSync(xdisplay, False);
            bool busy = false;
            while (gtk_events_pending())
            {
                busy = true;
                gtk_main_iteration_do(FALSE);
            }
            runLoop->settle();
            if (!busy && round > 0)
                return;
        }
    }

    // Pumps until `done` holds, for ten seconds at most; a slow machine only takes longer.
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            pump(20);
        }
        return true;
    }

    void attach()
    {
        const Window socketWindow = gtk_socket_get_id(GTK_SOCKET(socket));
        ASSERT_EQ(
            view->attached(reinterpret_cast<void*>(socketWindow), kPlatformTypeX11EmbedWindowID),
            kResultTrue);
        attached = true;
        pumpUntil([&] { return plugsAdded > 0; });
        settle();
    }

    Window plugWindow() const
    {
        GdkWindow* plug = gtk_socket_get_plug_window(GTK_SOCKET(socket));
        return plug ? GDK_WINDOW_XID(plug) : 0;
    }

    // The socket's pixels as the X server has them.
    std::set<unsigned long> coloursOnScreen() const
    {
        std::set<unsigned long> colours;
        XImage* image = XGetImage(xdisplay, GDK_WINDOW_XID(gtk_widget_get_window(socket)), 0, 0,
                                  Layout::kWidth, Layout::kHeight, AllPlanes, ZPixmap);
        if (!image)
            return colours;
        for (int y = 0; y < Layout::kHeight; y += 3)
        {
            for (int x = 0; x < Layout::kWidth; x += 3)
                colours.insert(XGetPixel(image, x, y) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return colours;
    }

    void pointTo(Window window, int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(xdisplay, window, DefaultRootWindow(xdisplay), x, y, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(xdisplay, DefaultScreen(xdisplay), rootX, rootY, CurrentTime);
        settle();
    }

    void clickInEditor(int x, int y, int clicks = 1)
    {
        pointTo(plugWindow(), x, y);
        for (int i = 0; i < clicks; ++i)
        {
            XTestFakeButtonEvent(xdisplay, 1, True, CurrentTime);
            XTestFakeButtonEvent(xdisplay, 1, False, CurrentTime);
        }
        settle();
    }

    void tap(KeySym key, KeySym modifier = 0)
    {
        if (modifier)
            XTestFakeKeyEvent(xdisplay, XKeysymToKeycode(xdisplay, modifier), True, CurrentTime);
        XTestFakeKeyEvent(xdisplay, XKeysymToKeycode(xdisplay, key), True, CurrentTime);
        XTestFakeKeyEvent(xdisplay, XKeysymToKeycode(xdisplay, key), False, CurrentTime);
        if (modifier)
            XTestFakeKeyEvent(xdisplay, XKeysymToKeycode(xdisplay, modifier), False, CurrentTime);
        settle();
    }

    // The X keyboard focus on GTK's window, as a window manager would give it to the window
    // the user works in.
    Window focusTheToplevel()
    {
        const Window window = GDK_WINDOW_XID(gtk_widget_get_window(toplevel));
        XSetInputFocus(xdisplay, window, RevertToParent, CurrentTime);
        settle();
        return window;
    }

    Window inputFocus() const
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(xdisplay, &focus, &revert);
        return focus;
    }

    // The top-level window that holds the keyboard focus (GTK keeps it on a window of its own
    // inside its top-level window).
    Window focusedTopLevel() const
    {
        Window window = inputFocus();
        for (;;)
        {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (window <= PointerRoot ||
                !XQueryTree(xdisplay, window, &root, &parent, &children, &count))
                return 0;
            if (children)
                XFree(children);
            if (parent == root)
                return window;
            window = parent;
        }
    }

    static bool gtkReady;
    std::unique_ptr<kvhost::PluginModule> module;
    kvhost::RunLoop* runLoop = nullptr;
    kvhost::PlugFrame* plugFrame = nullptr;
    GtkWidget* toplevel = nullptr;
    GtkWidget* socket = nullptr;
    GtkWidget* entry = nullptr;
    GtkWidget* entryAfter = nullptr;
    Display* xdisplay = nullptr;
    HostApplication host;
    IEditController* controller = nullptr;
    kvhost::ComponentHandler* handler = nullptr;
    IPlugView* view = nullptr;
    bool attached = false;
    int plugsAdded = 0;
    int plugsRemoved = 0;
};

bool GtkSocketHost::gtkReady = false;

TEST_F(GtkSocketHost, EmbedsShowsAndReleasesTheEditor)
{
    attach();
    EXPECT_EQ(plugsAdded, 1) << "GtkSocket took the editor as its client";
    const Window plug = plugWindow();
    ASSERT_NE(plug, 0u);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(xdisplay, plug, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable) << "mapped by the embedder";
    EXPECT_EQ(attributes.width, Layout::kWidth);
    EXPECT_EQ(attributes.height, Layout::kHeight);
    const auto colours = coloursOnScreen();
    EXPECT_GT(colours.size(), 10u) << "the editor has drawn";
    EXPECT_TRUE(colours.count(0x1d2127)) << "its panel colour is on screen";

    ASSERT_EQ(view->removed(), kResultOk);
    attached = false;
    pumpUntil([&] { return plugsRemoved > 0; });
    EXPECT_EQ(plugsRemoved, 1);
    EXPECT_EQ(gtk_socket_get_plug_window(GTK_SOCKET(socket)), nullptr);
    EXPECT_EQ(runLoop->eventHandlerCount(), 0u);
    EXPECT_EQ(runLoop->timerCount(), 0u);

    // The same socket takes the editor again.
    attach();
    EXPECT_EQ(plugsAdded, 2);
}

TEST_F(GtkSocketHost, PointerReachesTheEditorAndItAsksForTheKeys)
{
    attach();
    ASSERT_NE(plugWindow(), 0u);
    gtk_widget_grab_focus(entry);
    settle();
    ASSERT_TRUE(gtk_widget_is_focus(entry));
    clickInEditor(Layout::kHPX, Layout::kHPY);
    ASSERT_EQ(handler->edits.size(), 3u);
    EXPECT_EQ(handler->edits[1].kind, Kind::Perform);
    EXPECT_EQ(handler->edits[1].id, kHighPassId);
    EXPECT_EQ(handler->edits[1].value, 1.0);
    // The click gave a control the focus; the editor asked the socket for the keyboard.
    pumpUntil([&] { return gtk_widget_is_focus(socket) != FALSE; });
    EXPECT_TRUE(gtk_widget_is_focus(socket));
}

// Keys reach the editor through the socket (the pointer is over GTK's entry, the X focus on
// GTK's window): Tab from the entry before it enters at the first control, Tab and Shift + Tab
// walk the description's order, and past either end the socket gets the keys back and moves on,
// to the entry after it or the one before it.
TEST_F(GtkSocketHost, TabWalksTheEditorAndHandsTheKeysBackAtBothEnds)
{
    attach();
    ASSERT_NE(plugWindow(), 0u);
    focusTheToplevel();
    pointTo(GDK_WINDOW_XID(gtk_widget_get_window(entry)), 5, 5);
    gtk_widget_grab_focus(entry);
    settle();
    const auto stepAndCheck = [&](const kvtest::FocusStop& stop)
    {
        handler->edits.clear();
        tap(stop.key == kvtest::StepKey::up     ? XK_Up
            : stop.key == kvtest::StepKey::down ? XK_Down
                                                : XK_Return);
        if (stop.id)
        {
            ASSERT_TRUE(pumpUntil([&] { return handler->edits.size() >= 3; })) << *stop.id;
            EXPECT_EQ(handler->edits[1].id, *stop.id);
        }
        else
        {
            EXPECT_TRUE(handler->edits.empty());
        }
    };
    for (const auto& stop : kvtest::kFocusOrder)
    {
        tap(XK_Tab);
        ASSERT_TRUE(pumpUntil([&] { return gtk_widget_is_focus(socket) != FALSE; }));
        ASSERT_NO_FATAL_FAILURE(stepAndCheck(stop));
    }
    tap(XK_Tab);
    EXPECT_TRUE(pumpUntil([&] { return gtk_widget_is_focus(entryAfter) != FALSE; }))
        << "past the last control the keys went on to the entry after the socket";

    // Backwards: into the editor at its last control, through each to its first, out again
    // before it.
    gtk_widget_grab_focus(entryAfter);
    settle();
    for (size_t i = std::size(kvtest::kFocusOrder); i-- > 0;)
    {
        tap(XK_Tab, XK_Shift_L);
        if (i == std::size(kvtest::kFocusOrder) - 1)
            ASSERT_TRUE(pumpUntil([&] { return gtk_widget_is_focus(socket) != FALSE; }));
        ASSERT_NO_FATAL_FAILURE(stepAndCheck(kvtest::kFocusOrder[i]));
    }
    tap(XK_Tab, XK_Shift_L);
    EXPECT_TRUE(pumpUntil([&] { return gtk_widget_is_focus(entry) != FALSE; }))
        << "before the first control the keys went back to the entry before the socket";
}

// A field opened in the socket takes the X keyboard itself (a host's toolkit may run its own
// key bindings before it forwards anything), takes it back when a window manager catching up
// with the click focuses GTK's window, and gives it back to GTK's window when it closes, which
// puts it where it keeps it.
TEST_F(GtkSocketHost, AFieldHoldsTheKeyboardAndGivesItBack)
{
    attach();
    const Window plug = plugWindow();
    ASSERT_NE(plug, 0u);
    const Window gtkWindow = focusTheToplevel();
    ASSERT_EQ(inputFocus(), gtkWindow);
    for (const char* keys : {"1200\r", "1500\x1b"})
    {
        clickInEditor(Layout::kFrequencyX, Layout::kFrequencyTextY, 2);
        EXPECT_TRUE(pumpUntil([&] { return inputFocus() == plug; })) << keys;
        focusTheToplevel();
        EXPECT_TRUE(pumpUntil([&] { return inputFocus() == plug; }))
            << keys << ": the field took the keyboard back";
        for (const char* k = keys; *k; ++k)
            tap(*k == '\r' ? XK_Return : *k == '\x1b' ? XK_Escape : static_cast<KeySym>(*k));
        EXPECT_TRUE(
            pumpUntil([&] { return inputFocus() != plug && focusedTopLevel() == gtkWindow; }))
            << keys;
        // Two clicks later on are no double-click with these.
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
    }
    EXPECT_EQ(kvtest::textOf(*controller, kFrequencyId), "1200");
}

} // namespace
