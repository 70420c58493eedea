// The snapshots the Windows bundle ships for hosts' plug-in browsers, drawn by its Direct2D editor
// under Wine at build time, against the Linux bundle's of the same scale (drawn with cairo): the
// same layout, each knob's value arc where the Linux build draws it, and the text in a sans-serif
// face. Where the places come from: the bundle's own plug.uidesc.

#include "classids.h"
#include "pictures.h"
#include "viewtree.h"

#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/cparamdisplay.h"

#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace
{

struct Scale
{
    double factor;
    const char* suffix;
    // Text alike, a bound between Liberation Sans (the prefix's sans-serif) and the serif face a
    // prefix without it draws in, each measured against the Linux build's DejaVu Sans: 0.86 and
    // 0.81 at scale 1, 0.85 and 0.64 at scale 2.
    double textAlike;
};

std::ostream& operator<<(std::ostream& os, const Scale& s)
{
    return os << "scale " << s.factor;
}

const Scale kScales[] = {{1.0, "_snapshot.png", 0.835}, {2.0, "_snapshot_2.0x.png", 0.75}};

std::string snapshotPath(const char* bundle, const Scale& scale)
{
    char cid[33] = {};
    Steinberg::FUID::fromTUID(kvtest::kProcessorCid).toString(cid);
    return std::string(bundle) + "/Contents/Resources/Snapshots/" + cid + scale.suffix;
}

// How much of the text colour each pixel of a text view's box holds over the box's background
// (its most common colour in the Linux picture): 0 to 1, rows top down.
using InkMap = std::vector<std::vector<double>>;

InkMap inkOf(const kvtest::Picture& picture, const kvtest::Picture& linux, const kvtest::Box& box,
             const CColor& text)
{
    std::vector<uint32_t> colours;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            colours.push_back(linux.at(x, y));
    std::sort(colours.begin(), colours.end());
    uint32_t background = 0;
    size_t most = 0;
    for (size_t i = 0; i < colours.size();)
    {
        size_t j = i;
        while (j < colours.size() && colours[j] == colours[i])
            ++j;
        if (j - i > most)
        {
            most = j - i;
            background = colours[i];
        }
        i = j;
    }
    const CColor back{static_cast<uint8_t>(background >> 16), static_cast<uint8_t>(background >> 8),
                      static_cast<uint8_t>(background), 255};
    const double full = std::max(1.0, kvtest::colourDistance(background, text));
    InkMap ink;
    for (int y = box.top; y < box.bottom; ++y)
    {
        ink.emplace_back();
        for (int x = box.left; x < box.right; ++x)
            ink.back().push_back(
                std::min(1.0, kvtest::colourDistance(picture.at(x, y), back) / full));
    }
    return ink;
}

// The columns from the first to the last that hold ink; empty when none does.
std::pair<int, int> inkedColumns(const InkMap& ink)
{
    int first = -1, last = -1;
    for (size_t x = 0; x < ink.front().size(); ++x)
    {
        double column = 0;
        for (const auto& row : ink)
            column += row[x];
        if (column > 0.3)
        {
            if (first < 0)
                first = static_cast<int>(x);
            last = static_cast<int>(x);
        }
    }
    return {first, last + 1};
}

double sampled(const std::vector<double>& row, double x)
{
    if (x < 0 || x > static_cast<double>(row.size() - 1))
        return 0;
    const auto left = static_cast<size_t>(x);
    const size_t right = std::min(row.size() - 1, left + 1);
    const double f = x - static_cast<double>(left);
    return row[left] * (1 - f) + row[right] * f;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ma += a[i];
        mb += b[i];
    }
    ma /= static_cast<double>(a.size());
    mb /= static_cast<double>(b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// How alike the glyphs of one text are in both pictures, whatever the faces' widths: the Windows
// text stretched over the Linux text's columns (trying widths and places near the inked ones),
// the best correlation of the two. Another sans-serif keeps its letters' shapes; serifs,
// contrast and a smaller x-height do not.
double glyphsAlike(const InkMap& windows, const InkMap& linux)
{
    const auto [la, lb] = inkedColumns(linux);
    const auto [wa, wb] = inkedColumns(windows);
    if (la < 0 || wa < 0)
        return la < 0 && wa < 0 ? 1 : 0;
    std::vector<double> reference;
    for (const auto& row : linux)
        reference.insert(reference.end(), row.begin() + la, row.begin() + lb);
    const double widthRatio = static_cast<double>(wb - wa) / (lb - la);
    double best = -1;
    for (int step = -3; step <= 3; ++step)
        for (int quarter = -8; quarter <= 8; ++quarter)
        {
            const double stretch = widthRatio * (1 + 0.02 * step);
            std::vector<double> shown;
            for (const auto& row : windows)
                for (int x = la; x < lb; ++x)
                    shown.push_back(sampled(row, wa + quarter / 4.0 + (x - la) * stretch));
            best = std::max(best, correlation(reference, shown));
        }
    return best;
}

class WindowsSnapshot : public ::testing::TestWithParam<Scale>
{
  protected:
    void SetUp() override
    {
        windows = kvtest::readPNG(kvtest::widen(snapshotPath(KV_BUNDLE_PATH, GetParam()).c_str()));
        linux =
            kvtest::readPNG(kvtest::widen(snapshotPath(KV_LINUX_BUNDLE_PATH, GetParam()).c_str()));
        ASSERT_FALSE(windows.empty()) << snapshotPath(KV_BUNDLE_PATH, GetParam());
        ASSERT_FALSE(linux.empty()) << snapshotPath(KV_LINUX_BUNDLE_PATH, GetParam())
                                    << " is missing: the Linux build draws it";
        ASSERT_EQ(windows.width, linux.width);
        ASSERT_EQ(windows.height, linux.height);
        ASSERT_NE(described.root, nullptr);
    }
    struct Com
    {
        Com() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
        ~Com() { CoUninitialize(); }
    } com;
    kvtest::Picture windows, linux;
    const kvtest::DescribedViews described{std::string(KV_BUNDLE_PATH) +
                                           "/Contents/Resources/plug.uidesc"};
};

// Blocks of 10 by 10 editor units.
TEST_P(WindowsSnapshot, HasTheLinuxLayout)
{
    const auto [alike, blocks] =
        kvtest::alikeBlocks(windows, linux, static_cast<int>(10 * GetParam().factor));
    RecordProperty("alikeBlocks", std::to_string(alike) + "/" + std::to_string(blocks));
    EXPECT_GE(alike, blocks * 99 / 100);
}

// The pixels of each knob's value colour: most of them the same in both pictures (Wine draws
// edges without antialiasing, so a few more are full colour there).
TEST_P(WindowsSnapshot, ShowsEachKnobsValueArc)
{
    const std::vector<CKnob*> knobs = kvtest::ofKind<CKnob>(described.views);
    ASSERT_EQ(knobs.size(), 5u);
    for (const CKnob* knob : knobs)
    {
        const kvtest::Box box = kvtest::boxOf(knob, GetParam().factor);
        EXPECT_GE(kvtest::sharedPixels(windows, linux, box, knob->getCoronaColor()), 0.75)
            << "knob at " << box.left << ", " << box.top;
    }
}

TEST_P(WindowsSnapshot, DrawsTheTextInASansSerifFace)
{
    double sum = 0;
    int texts = 0;
    for (const CParamDisplay* display : kvtest::ofKind<CParamDisplay>(described.views))
    {
        const kvtest::Box box = kvtest::boxOf(display, GetParam().factor);
        const InkMap linuxInk = inkOf(linux, linux, box, display->getFontColor());
        if (inkedColumns(linuxInk).first < 0)
            continue; // no text (the About label while its button is off)
        sum += glyphsAlike(inkOf(windows, linux, box, display->getFontColor()), linuxInk);
        ++texts;
    }
    ASSERT_GE(texts, 15);
    RecordProperty("glyphsAlike", std::to_string(sum / texts));
    EXPECT_GE(sum / texts, GetParam().textAlike);
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowsSnapshot, ::testing::ValuesIn(kScales));

} // namespace
