// Who owns whom, and the order in which views and controllers hear of each other's end.

#include "testhelpers.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/conoffbutton.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/icontroller.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VSTGUI;

namespace
{

using Log = std::vector<std::string>;

// Watches views the way a panel's sub-controller does: it keeps plain pointers, drops each one
// at viewWillDelete and at its own end touches only the views still alive.
struct WatchingController : IController, ViewListenerAdapter
{
    // Held by reference and written to in the destructor, so the log must outlive the controller.
    Log& log;
    // Runs parallel to names: the same index means the same view, so entries are added and erased
    // in both together.
    std::vector<CView*> watched;

    explicit WatchingController(Log& log) : log(log) {}
    ~WatchingController() override
    {
        log.push_back("controller destroyed, still watching " + std::to_string(watched.size()));
        // Safe to dereference because viewWillDelete has already dropped each view that died.
        for (CView* v : watched)
            v->unregisterViewListener(this);
    }
    void watch(CView* view, const std::string& name)
    {
        view->registerViewListener(this);
        watched.push_back(view);
        names.push_back(name);
    }
    void valueChanged(CControl*) override {}
    void viewWillDelete(CView* view) override
    {
        for (size_t i = 0; i < watched.size(); ++i)
        {
            if (watched[i] == view)
            {
                log.push_back("willDelete " + names[i]);
                // Unregisters from inside the view's own notification, so the view has to cope
                // with its listener list changing during the walk.
                view->unregisterViewListener(this);
                watched.erase(watched.begin() + static_cast<long>(i));
                names.erase(names.begin() + static_cast<long>(i));
                // The erase has shifted the later entries, so the loop must not go on with this
                // index.
                return;
            }
        }
    }

  private:
    std::vector<std::string> names;
};

TEST(Ownership, ContainerTellsListenersThenDestroysChildrenThenController)
{
    Log log;
    auto* region = new CViewContainer(CRect(0, 0, 100, 100));
    auto* label = new CTextLabel(CRect(0, 0, 50, 20));
    auto* button = new COnOffButton(CRect(60, 0, 100, 20));
    region->addView(label);
    region->addView(button);
    auto* controller = new WatchingController(log);
    controller->watch(region, "region");
    controller->watch(label, "label");
    controller->watch(button, "button");
    // Hands the controller to the region, which destroys it at its own end; the test never deletes
    // it.
    region->setController(controller);

    delete region;
    // The region reports first, then the children in the order they were added. The count of 0
    // shows that the controller goes last: destroyed any earlier, it would still be watching some
    // views.
    const Log expected = {"willDelete region", "willDelete label", "willDelete button",
                          "controller destroyed, still watching 0"};
    EXPECT_EQ(log, expected);
}

TEST(Ownership, FrameDestructionReachesNestedRegions)
{
    // Declared outside the block so that it can be read after the frame and the controller are
    // gone.
    Log log;
    {
        CFrame frame(CRect(0, 0, 200, 200));
        auto* outer = new CViewContainer(CRect(0, 0, 200, 200));
        auto* inner = new CViewContainer(CRect(10, 10, 100, 100));
        auto* label = new CTextLabel(CRect(0, 0, 50, 20));
        inner->addView(label);
        outer->addView(inner);
        frame.addView(outer);
        auto* controller = new WatchingController(log);
        controller->watch(label, "label");
        inner->setController(controller);
        // The frame now holds a focus pointer to a view that dies with it, so teardown has to cope
        // with that as well.
        frame.setFocusView(label);
    }
    const Log expected = {"willDelete label", "controller destroyed, still watching 0"};
    EXPECT_EQ(log, expected);
}

TEST(Ownership, RemovedViewIsNoLongerFocusedOrDragged)
{
    CFrame frame(CRect(0, 0, 200, 200));
    auto* box = new CViewContainer(CRect(0, 0, 200, 200));
    auto* button = new COnOffButton(CRect(10, 10, 50, 30));
    box->addView(button);
    frame.addView(box);
    frame.platformMouseDown(CPoint(20, 20), CButtonState(kLButton));
    EXPECT_EQ(frame.getFocusView(), button);
    // The box is removed, not the button, so the frame has to notice that its focus view was
    // somewhere inside the removed branch.
    frame.removeView(box);
    EXPECT_EQ(frame.getFocusView(), nullptr);
    // With no focus view left, the key is reported as not taken.
    EXPECT_FALSE(frame.platformKeyDown(VstKeyCode{0, VKEY_RETURN, 0}));
}

struct Unregistering : ViewListenerAdapter
{
    // Null makes the listener just count its calls.
    IViewListener* victim = nullptr;
    int calls = 0;
    void viewWillDelete(CView* view) override
    {
        ++calls;
        if (victim)
            view->unregisterViewListener(victim);
    }
};

TEST(Ownership, ListenerRemovedDuringNotificationIsNotCalled)
{
    Unregistering first, second;
    first.victim = &second;
    auto* view = new CView(CRect(0, 0, 10, 10));
    view->registerViewListener(&first);
    view->registerViewListener(&second);
    // first is told first and takes second off the list before its turn. A walk over a copy of the
    // list made beforehand would still call second.
    delete view;
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
}

struct NamedListener : IControlListener
{
    Log& log;
    std::string name;
    CControl* unregisterFrom = nullptr;
    IControlListener* victim = nullptr;
    NamedListener(Log& log, std::string name) : log(log), name(std::move(name)) {}
    void valueChanged(CControl* c) override
    {
        log.push_back(name);
        if (unregisterFrom)
            unregisterFrom->unregisterControlListener(victim);
        (void)c;
    }
};

TEST(Ownership, MainListenerFirstThenOthersInOrder)
{
    Log log;
    // Declared before the button, so the listeners outlive the object that points to them.
    NamedListener main(log, "main"), a(log, "a"), b(log, "b"), c(log, "c");
    COnOffButton button(CRect(0, 0, 10, 10), &main);
    button.registerControlListener(&a);
    button.registerControlListener(&b);
    button.registerControlListener(&c);
    button.registerControlListener(&a); // once is enough
    a.unregisterFrom = &button;
    a.victim = &b;
    button.valueChanged();
    // a removes b during the round, so b is not reached, yet c is not skipped by the shorter list.
    // The second registration of a adds no second call.
    const Log expected = {"main", "a", "c"};
    EXPECT_EQ(log, expected);
}

TEST(Ownership, ViewListenerHearsAttachAndRemove)
{
    struct Counting : ViewListenerAdapter
    {
        int attached = 0, removed = 0, deleted = 0;
        void viewAttached(CView*) override { ++attached; }
        void viewRemoved(CView*) override { ++removed; }
        void viewWillDelete(CView*) override { ++deleted; }
    } listener;
    CViewContainer parent(CRect(0, 0, 100, 100));
    auto* view = new CView(CRect(0, 0, 10, 10));
    view->registerViewListener(&listener);
    // The parent is in no frame, so being added to a container is enough to count as attached.
    parent.addView(view);
    // False keeps the view alive and gives it back to the test, which is why deleted is still 0
    // and the test deletes it below.
    parent.removeView(view, false);
    EXPECT_EQ(listener.attached, 1);
    EXPECT_EQ(listener.removed, 1);
    EXPECT_EQ(listener.deleted, 0);
    delete view;
    EXPECT_EQ(listener.deleted, 1);
}

TEST(Events, TopMostChildGetsThePressInItsParentsCoordinates)
{
    CFrame frame(CRect(0, 0, 200, 200));
    auto* box = new CViewContainer(CRect(50, 50, 150, 150));
    auto* under = new COnOffButton(CRect(10, 10, 60, 60));
    auto* over = new COnOffButton(CRect(30, 30, 80, 80));
    box->addView(under);
    box->addView(over);
    frame.addView(box);
    frame.platformMouseDown(CPoint(90, 90), CButtonState(kLButton)); // (40, 40) in the box
    // (40, 40) lies in both buttons, and the child added last is on top. The next press is (15,
    // 15) in the box, outside over, which starts at 30.
    EXPECT_EQ(over->getValue(), 1.f);
    EXPECT_EQ(under->getValue(), 0.f);
    frame.platformMouseDown(CPoint(65, 65), CButtonState(kLButton)); // only under
    EXPECT_EQ(under->getValue(), 1.f);
    // With the mouse disabled, over is passed by although it covers the point. The press reaches
    // under and switches it from 1 back to 0.
    over->setMouseEnabled(false);
    frame.platformMouseDown(CPoint(90, 90), CButtonState(kLButton));
    EXPECT_EQ(under->getValue(), 0.f);
}

TEST(Events, InvalidationCollectsDamagedAreaInFrameCoordinates)
{
    CFrame frame(CRect(0, 0, 200, 200));
    auto* box = new CViewContainer(CRect(50, 50, 150, 150));
    auto* label = new CTextLabel(CRect(10, 10, 60, 30));
    box->addView(label);
    frame.addView(box);
    // Building the tree has already marked areas dirty; taking them here leaves just the label's
    // change to measure.
    frame.takeDirtyRect();
    label->setText("changed");
    // The label's own rectangle, (10, 10) to (60, 30), moved by the box's origin of (50, 50).
    EXPECT_EQ(frame.takeDirtyRect(), CRect(60, 60, 110, 80));
    EXPECT_TRUE(frame.takeDirtyRect().isEmpty());
    box->setVisible(false);
    // Hiding the box may mark its area, so this is cleared before the hidden label changes.
    frame.takeDirtyRect();
    label->setText("hidden");
    EXPECT_TRUE(frame.takeDirtyRect().isEmpty());
}

} // namespace
