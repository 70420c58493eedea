// Reading UI descriptions into records and building views from them: good files, the order in
// which controllers see the views, and files that are refused or partly skipped.

#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/conoffbutton.h"
#include "vstgui/lib/controls/cslider.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/lib/icontroller.h"
#include "vstgui/uidescription/uidescription.h"
#include "vstgui/uidescription/uiviewfactory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

using namespace VSTGUI;

namespace
{

// A file that cannot be opened gives an empty string, not an error here. Parsing refuses empty
// text, so the tests then fail at their first ASSERT on parseString.
std::string readTestFile()
{
    std::ifstream in(std::string(KV_TOOLKIT_TEST_RESOURCES) + "/test.uidesc");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts the root element around a body, so that a test writes only the part it is about.
std::string document(const std::string& body)
{
    return "<vstgui-ui-description version=\"1\">" + body + "</vstgui-ui-description>";
}

// Looks for a piece of text within the lines, so that tests do not depend on the full wording of a
// diagnostic.
bool anyDiagnosticContains(const UIDescription& d, const std::string& needle)
{
    for (const auto& line : d.getDiagnostics())
    {
        if (line.find(needle) != std::string::npos)
            return true;
    }
    return false;
}

// Names each view it is asked to verify, and hands out sub-controllers that do the same.
struct RecordingController : IController
{
    // Borrowed, and passed on to the sub-controllers, so that calls to different controllers end
    // up in one list in the order they happened. The vector must outlive them.
    std::vector<std::string>* order;
    std::string prefix;
    // Only the names this controller was asked for; a sub-controller has a list of its own.
    std::vector<std::string> subControllerNames;

    explicit RecordingController(std::vector<std::string>* order, std::string prefix = "")
        : order(order), prefix(std::move(prefix))
    {
    }
    void valueChanged(CControl*) override {}
    // The entry is the title, or the class where there is no title, or "?" where there is neither.
    // Returning the view unchanged keeps it in the tree.
    CView* verifyView(CView* view, const UIAttributes& attrs, const IUIDescription*) override
    {
        const std::string* id = attrs.getAttributeValue("title");
        const std::string* cls = attrs.getAttributeValue("class");
        order->push_back(prefix + (id ? *id : (cls ? *cls : "?")));
        return view;
    }
    IController* createSubController(UTF8StringPtr name, const IUIDescription*) override
    {
        subControllerNames.push_back(name);
        // Null means that there is no controller of that name. The views below then stay with the
        // current one, as "d" and "unnamed" show in the order test by having no prefix.
        if (std::string(name) != "Region")
            return nullptr;
        // The prefix marks entries that came through the sub-controller, such as "sub:c1".
        return new RecordingController(order, "sub:");
    }
};

// Checks the records alone, before a view is built from them. The diagnostics are expected to be
// empty, so nothing in the file was skipped on the way to these counts.
TEST(UIDescriptionParse, GoodFileGivesRecords)
{
    UIDescription d;
    ASSERT_TRUE(d.parseString(readTestFile()));
    EXPECT_TRUE(d.getDiagnostics().empty());
    const auto& r = d.getRecords();
    ASSERT_EQ(r.templates.size(), 1u);
    EXPECT_EQ(r.templates[0].children.size(), 5u);
    EXPECT_EQ(r.templates[0].children[4].children.size(), 2u);
    // An ordered list, so the comparison also fixes that tags keep their order in the file.
    const std::vector<std::pair<std::string, int32_t>> tags = {
        {"Gain", 0}, {"Enable", 1}, {"Cutoff", 2}};
    EXPECT_EQ(r.controlTags, tags);
    EXPECT_EQ(r.colors.at("grip"), (CColor{240, 240, 0, 255}));
    EXPECT_EQ(r.fonts.at("small").size, 10);
    CPoint size;
    // "view" is the template's name here, the same one that createView is given in the next test.
    ASSERT_TRUE(d.getTemplateSize("view", size));
    EXPECT_EQ(size, CPoint(300, 200));
}

// Builds without a controller, so the views come straight from the factory with no hook to replace
// them. Casting each child to its class is the check that the class name was resolved; the
// parameter tags 0, 1 and 2 show that tag names were turned into numbers.
TEST(UIDescriptionBuild, ViewsGetClassesAndAttributes)
{
    UIDescription d;
    ASSERT_TRUE(d.parseString(readTestFile()));
    // createView hands the root over to its caller, and the unique_ptr deletes it together with
    // its children.
    std::unique_ptr<CView> root(d.createView("view", nullptr));
    auto* container = dynamic_cast<CViewContainer*>(root.get());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getViewSize(), CRect(0, 0, 300, 200));
    EXPECT_EQ(container->getBackgroundColor(), (CColor{200, 30, 30, 255}));
    ASSERT_EQ(container->getNbViews(), 5u);

    auto* slider = dynamic_cast<CHorizontalSlider*>(container->getView(0));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getTag(), 0);
    // The rectangle holds edges, not a size: 20 to 220 and 20 to 40 make a slider 200 wide and 20
    // high.
    EXPECT_EQ(slider->getViewSize(), CRect(20, 20, 220, 40));
    EXPECT_EQ(slider->getHandleSize(), CPoint(20, 20));
    EXPECT_EQ(slider->getSliderMode(), SliderModes::useGlobal());
    EXPECT_NE(dynamic_cast<CParamDisplay*>(container->getView(1)), nullptr);
    EXPECT_EQ(dynamic_cast<COnOffButton*>(container->getView(2))->getTag(), 1);
    EXPECT_EQ(dynamic_cast<CKnob*>(container->getView(3))->getTag(), 2);
    auto* region = dynamic_cast<CViewContainer*>(container->getView(4));
    ASSERT_NE(region, nullptr);
    auto* label = dynamic_cast<CTextLabel*>(region->getView(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "idle");
    // Asked after the build, so that it covers both parsing and building.
    EXPECT_TRUE(d.getDiagnostics().empty());
}

// A container is verified after its children, so a controller that sees "box" can already find b1
// and b2 in it, and root comes last. A sub-controller verifies its own container as well as the
// views inside: "sub:region" follows "sub:c1" and "sub:c2".
TEST(UIDescriptionBuild, ChildrenVerifiedBeforeContainerSiblingsInOrder)
{
    UIDescription d;
    ASSERT_TRUE(d.parseString(document(R"(
        <template name="t" class="CViewContainer" size="100, 100" title="root">
            <view class="CTextLabel" title="a"/>
            <view class="CViewContainer" title="box">
                <view class="CTextLabel" title="b1"/>
                <view class="CTextLabel" title="b2"/>
            </view>
            <view class="CViewContainer" title="region" sub-controller="Region">
                <view class="CTextLabel" title="c1"/>
                <view class="COnOffButton" title="c2"/>
            </view>
            <view class="CViewContainer" title="unnamed" sub-controller="Nobody">
                <view class="CTextLabel" title="d"/>
            </view>
        </template>)")));
    // Declared before the controller and the views, and so destroyed after them; the controllers
    // keep a pointer to it.
    std::vector<std::string> order;
    RecordingController controller(&order);
    std::unique_ptr<CView> root(d.createView("t", &controller));
    const std::vector<std::string> expected = {"a",      "b1",         "b2", "box",     "sub:c1",
                                               "sub:c2", "sub:region", "d",  "unnamed", "root"};
    EXPECT_EQ(order, expected);
    const std::vector<std::string> asked = {"Region", "Nobody"};
    // "Nobody" is asked for too, although no controller comes back for it.
    EXPECT_EQ(controller.subControllerNames, asked);

    auto* region =
        dynamic_cast<CViewContainer*>(dynamic_cast<CViewContainer*>(root.get())->getView(2));
    ASSERT_NE(region, nullptr);
    // Needed before the listener is compared below: without it, a missing controller and a missing
    // listener would both be null and pass as equal.
    ASSERT_NE(region->getController(), nullptr);
    // Controls in the region report to the region's controller.
    auto* button = dynamic_cast<COnOffButton*>(region->getView(1));
    EXPECT_EQ(button->getListener(), region->getController());
}

// The pointer returned by verifyView decides what enters the tree: null leaves the view out,
// another view takes its place. Two labels are described and one is dropped, so the replacement is
// the only child, at index 0.
TEST(UIDescriptionBuild, VerifyViewMayReplaceOrDropAView)
{
    struct Replacing : IController
    {
        void valueChanged(CControl*) override {}
        CView* verifyView(CView* view, const UIAttributes& attrs, const IUIDescription*) override
        {
            const std::string* title = attrs.getAttributeValue("title");
            // Views without a title, such as the root container here, fall through and are kept.
            if (title && *title == "drop")
                return nullptr;
            if (title && *title == "swap")
                return new CTextLabel(CRect(0, 0, 10, 10), "swapped");
            return view;
        }
    } controller;
    UIDescription d;
    ASSERT_TRUE(d.parseString(document(R"(
        <template name="t" class="CViewContainer" size="100, 100">
            <view class="CTextLabel" title="drop"/>
            <view class="CTextLabel" title="swap"/>
        </template>)")));
    std::unique_ptr<CView> root(d.createView("t", &controller));
    auto* container = dynamic_cast<CViewContainer*>(root.get());
    ASSERT_EQ(container->getNbViews(), 1u);
    EXPECT_EQ(dynamic_cast<CTextLabel*>(container->getView(0))->getText(), "swapped");
}

// One faulty piece of XML, with what must come of it.
struct SkipCase
{
    const char* name;
    const char* body;
    // Counts the good label too. 1 means the faulty element was left out whole; 2 means its view
    // was built and only the faulty part ignored.
    size_t expectedChildren;
    // A part of the expected line, not the whole of it.
    const char* diagnostic;
};

// googletest prints a failing parameter through this; without it the output would be the raw bytes
// of the struct.
std::ostream& operator<<(std::ostream& os, const SkipCase& c)
{
    return os << c.name;
}

class UIDescriptionSkips : public ::testing::TestWithParam<SkipCase>
{
};

// Each file has one faulty part beside a good label: the fault is reported and skipped, the
// rest is built.
TEST_P(UIDescriptionSkips, ReportsAndBuildsTheRest)
{
    const SkipCase& c = GetParam();
    UIDescription d;
    // Parsing must succeed in spite of the fault: only malformed files are refused, and these are
    // well-formed XML with unusable content.
    ASSERT_TRUE(d.parseString(
        document(std::string(R"(<template name="t" class="CViewContainer" size="100, 100">)") +
                 c.body + R"(<view class="CTextLabel" title="good"/></template>)")));
    std::unique_ptr<CView> root(d.createView("t", nullptr));
    auto* container = dynamic_cast<CViewContainer*>(root.get());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getNbViews(), c.expectedChildren);
    // The good label is written behind the faulty part, so it is the last child whether or not a
    // view was built before it.
    auto* last = dynamic_cast<CTextLabel*>(container->getView(container->getNbViews() - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getText(), "good");
    EXPECT_TRUE(anyDiagnosticContains(d, c.diagnostic)) << c.diagnostic;
}

// A missing or unknown class leaves nothing to build, so the view is lost; a bad attribute costs
// only that attribute. An abstract class such as CSliderBase is reported just like an unknown one.
// In "children_of_a_control" the outer knob stays and the inner one is dropped, which with the
// label makes 2. The quoted values in the messages are the text as written in the file.
INSTANTIATE_TEST_SUITE_P(
    Faults, UIDescriptionSkips,
    ::testing::Values(
        SkipCase{"unknown_class", R"(<view class="CFancyDial"/>)", 1, "unknown view class"},
        SkipCase{"abstract_class", R"(<view class="CSliderBase"/>)", 1, "unknown view class"},
        SkipCase{"no_class", R"(<view origin="1, 1"/>)", 1, "without a class"},
        SkipCase{"unknown_attribute", R"(<view class="CTextLabel" sparkle="yes"/>)", 2,
                 "unknown attribute \"sparkle\""},
        SkipCase{"bad_origin", R"(<view class="CTextLabel" origin="a, b"/>)", 2,
                 "bad value \"a, b\""},
        SkipCase{"negative_size", R"(<view class="CTextLabel" size="-3, 4"/>)", 2,
                 "bad value \"-3, 4\""},
        SkipCase{"bad_color", R"(<view class="CTextLabel" font-color="#zzzzzz"/>)", 2,
                 "bad value \"#zzzzzz\""},
        SkipCase{"unknown_color_name", R"(<view class="CTextLabel" back-color="mauve"/>)", 2,
                 "bad value \"mauve\""},
        SkipCase{"unknown_font", R"(<view class="CTextLabel" font="huge"/>)", 2,
                 "bad value \"huge\""},
        SkipCase{"unknown_tag_name", R"(<view class="CKnob" control-tag="Nope"/>)", 2,
                 "bad value \"Nope\""},
        SkipCase{"bad_mode", R"(<view class="CSlider" mode="sideways"/>)", 2,
                 "bad value \"sideways\""},
        SkipCase{"bad_bool", R"(<view class="CSlider" reverse-orientation="maybe"/>)", 2,
                 "bad value \"maybe\""},
        SkipCase{"unknown_element", R"(<knob class="CKnob"/>)", 1, "unknown element <knob>"},
        SkipCase{"children_of_a_control", R"(<view class="CKnob"><view class="CKnob"/></view>)", 2,
                 "no container"},
        SkipCase{"sub_controller_on_a_control", R"(<view class="CKnob" sub-controller="X"/>)", 2,
                 "no container"}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

// A file that must be refused as a whole, in contrast to the skipped parts above.
struct RefuseCase
{
    const char* name;
    const char* xml;
};

std::ostream& operator<<(std::ostream& os, const RefuseCase& c)
{
    return os << c.name;
}

class UIDescriptionRefuses : public ::testing::TestWithParam<RefuseCase>
{
};

// Several of these files open a template named "t" before they break, so looking for "t"
// afterwards shows that a failed parse keeps nothing of what it had already read.
TEST_P(UIDescriptionRefuses, MalformedFilesGiveNothing)
{
    UIDescription d;
    EXPECT_FALSE(d.parseString(GetParam().xml));
    EXPECT_FALSE(d.getDiagnostics().empty());
    EXPECT_TRUE(d.getRecords().templates.empty());
    EXPECT_EQ(d.createView("t", nullptr), nullptr);
}

// "wrong_root" is well-formed XML and is refused for its root element alone. "bad_entity" has the
// right root but uses an entity that is not defined.
INSTANTIATE_TEST_SUITE_P(
    Files, UIDescriptionRefuses,
    ::testing::Values(
        RefuseCase{"empty", ""}, RefuseCase{"not_xml", "this is no xml"},
        RefuseCase{"unclosed", "<vstgui-ui-description><template name=\"t\" class=\"CView\">"},
        RefuseCase{"mismatched", "<vstgui-ui-description><template name=\"t\" "
                                 "class=\"CView\"></view></vstgui-ui-description>"},
        RefuseCase{"wrong_root", "<html><template name=\"t\" class=\"CView\"/></html>"},
        RefuseCase{"bad_entity", "<vstgui-ui-description>&nope;</vstgui-ui-description>"}),
    [](const ::testing::TestParamInfo<RefuseCase>& info) { return std::string(info.param.name); });

// A file cut off anywhere before its root element closes is broken, and broken files are
// refused whole.
TEST(UIDescriptionRefuses, EveryTruncationIsRefused)
{
    const std::string text = readTestFile();
    const std::string rootEnd = "</vstgui-ui-description>";
    // The length up to and including the closing tag; whatever follows it in the file, such as a
    // newline, is not needed.
    const size_t complete = text.rfind(rootEnd) + rootEnd.size();
    // The shortest complete text must still parse. Otherwise the loop below could pass for the
    // wrong reason, with a file that is refused at full length as well.
    ASSERT_TRUE(UIDescription().parseString(text.substr(0, complete)));
    // Steps of 7 bytes keep the number of parses down, and single steps near the end make sure
    // that the last cut is one byte short. With complete = 100 the cuts run 0, 7, up to 98, then
    // 99, where just the final '>' is missing.
    for (size_t length = 0; length < complete; length += length + 7 < complete ? 7 : 1)
    {
        UIDescription d;
        EXPECT_FALSE(d.parseString(text.substr(0, length))) << "cut after " << length << " bytes";
    }
}

// Faulty entries cost only themselves, and the first of two equal names wins: tag B stays 4 and
// template t keeps the size 1, 1.
TEST(UIDescriptionParse, BadTableEntriesSkipped)
{
    UIDescription d;
    ASSERT_TRUE(d.parseString(document(R"(
        <control-tags>
            <control-tag name="A" tag="x"/>
            <control-tag tag="3"/>
            <control-tag name="B" tag="4"/>
            <control-tag name="B" tag="5"/>
        </control-tags>
        <colors><color name="c" rgba="red"/><color name="d" rgba="#010203"/></colors>
        <fonts><font name="f" size="-2"/><font font-name="Sans"/></fonts>
        <template class="CView"/>
        <template name="t" class="CView" size="1, 1"/>
        <template name="t" class="CView" size="2, 2"/>)")));
    const std::vector<std::pair<std::string, int32_t>> tags = {{"B", 4}};
    EXPECT_EQ(d.getRecords().controlTags, tags);
    EXPECT_EQ(d.getRecords().colors.size(), 1u);
    EXPECT_TRUE(d.getRecords().fonts.empty());
    ASSERT_EQ(d.getRecords().templates.size(), 1u);
    CPoint size;
    d.getTemplateSize("t", size);
    EXPECT_EQ(size, CPoint(1, 1));
    // One line for each skipped entry: three control tags (bad number, no name, second B), the
    // color "red", two fonts (negative size, no name) and two templates (no name, second t).
    EXPECT_EQ(d.getDiagnostics().size(), 8u);
}

// Attribute text for a slider, and the mode name that must be read back from the finished view.
struct ModeCase
{
    const char* name;
    // Pasted as it stands into the template's start tag, so it may hold no attribute, one or two.
    const char* attributes;
    const char* readBack;
};

std::ostream& operator<<(std::ostream& os, const ModeCase& c)
{
    return os << c.name;
}

class SliderModeAttribute : public ::testing::TestWithParam<ModeCase>
{
};

// Goes both ways: the attribute is parsed into the view, then the factory turns the view's mode
// back into text. Comparing names rather than the mode itself tests both conversions at once.
TEST_P(SliderModeAttribute, SetsAndReadsBack)
{
    UIDescription d;
    ASSERT_TRUE(d.parseString(
        document(std::string(R"(<template name="t" class="CSlider" size="100, 20" )") +
                 GetParam().attributes + "/>")));
    std::unique_ptr<CView> view(d.createView("t", nullptr));
    ASSERT_NE(view, nullptr);
    std::string value;
    ASSERT_TRUE(UIViewFactory::getAttributeValue(view.get(), "CSlider", "mode", value, &d));
    EXPECT_EQ(value, GetParam().readBack);
}

// Without a usable mode the slider follows the global setting; "Touch" falls back to it because
// names are matched by case. The free-click attribute is a second way to set the mode: "true"
// gives free click, while "no" gives touch rather than the global setting. Where both attributes
// are present, mode wins in either order, so the result does not depend on how the file lists
// them.
INSTANTIATE_TEST_SUITE_P(
    Values, SliderModeAttribute,
    ::testing::Values(ModeCase{"none", "", "use global"},
                      ModeCase{"touch", R"(mode="touch")", "touch"},
                      ModeCase{"relative_touch", R"(mode="relative touch")", "relative touch"},
                      ModeCase{"free_click", R"(mode="free click")", "free click"},
                      ModeCase{"ramp", R"(mode="ramp")", "ramp"},
                      ModeCase{"use_global", R"(mode="use global")", "use global"},
                      ModeCase{"wrong_case", R"(mode="Touch")", "use global"},
                      ModeCase{"free_click_true", R"(free-click="true")", "free click"},
                      ModeCase{"free_click_other", R"(free-click="no")", "touch"},
                      ModeCase{"mode_wins_after", R"(mode="ramp" free-click="true")", "ramp"},
                      ModeCase{"mode_wins_before", R"(free-click="true" mode="touch")", "touch"}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// Asks a derived slider class, where the cases above use CSlider, so the list has to be available
// there too. The names must also come in the same order as in SliderModes::names().
TEST(SliderModeAttribute, PossibleValuesAreTheModeNames)
{
    std::vector<std::string> values;
    ASSERT_TRUE(UIViewFactory::getPossibleListValues("CVerticalSlider", "mode", values));
    EXPECT_EQ(values, SliderModes::names());
}

// A vertical slider is inverse by default, and reverse-orientation turns that round: slider 0 is
// inverse, slider 1 is not. For the horizontal slider the same attribute switches the inverse
// style on, so the attribute flips the default of the orientation and does not set a fixed style.
TEST(UIDescriptionBuild, OrientationAndReverse)
{
    UIDescription d;
    ASSERT_TRUE(d.parseString(document(R"(
        <template name="t" class="CViewContainer" size="100, 100">
            <view class="CSlider" orientation="vertical" size="20, 100"/>
            <view class="CSlider" orientation="vertical" reverse-orientation="true" size="20, 100"/>
            <view class="CHorizontalSlider" reverse-orientation="true" size="100, 20"/>
        </template>)")));
    std::unique_ptr<CView> root(d.createView("t", nullptr));
    auto* c = dynamic_cast<CViewContainer*>(root.get());
    auto slider = [&](size_t i) { return dynamic_cast<CSliderBase*>(c->getView(i)); };
    EXPECT_FALSE(slider(0)->isHorizontal());
    EXPECT_TRUE(slider(0)->isInverseStyle());
    EXPECT_FALSE(slider(1)->isInverseStyle());
    EXPECT_TRUE(slider(2)->isHorizontal());
    EXPECT_TRUE(slider(2)->isInverseStyle());
    // The description gives no handle size, so this is the default for a vertical slider 20 wide:
    // the full width, and 16 along the track.
    EXPECT_EQ(slider(0)->getHandleSize(), CPoint(20, 16));
}

} // namespace
