#pragma once

// An editor's views as a list, for tests that look for controls by their kind.

#include "vstgui/lib/cviewcontainer.h"

#include <vector>

namespace kvtest
{

// Appends `view` and every view under it, depth first, each container before the views it holds.
inline void collectViews(VSTGUI::CView* view, std::vector<VSTGUI::CView*>& out)
{
    out.push_back(view);
    if (auto* container = dynamic_cast<VSTGUI::CViewContainer*>(view))
    {
        for (size_t i = 0; i < container->getNbViews(); ++i)
            collectViews(container->getView(i), out);
    }
}

inline std::vector<VSTGUI::CView*> viewTree(VSTGUI::CView* root)
{
    std::vector<VSTGUI::CView*> views;
    collectViews(root, views);
    return views;
}

// The views of `views` that are a `T`, in their order.
template <typename T> std::vector<T*> ofKind(const std::vector<VSTGUI::CView*>& views)
{
    std::vector<T*> result;
    for (VSTGUI::CView* v : views)
    {
        if (auto* t = dynamic_cast<T*>(v))
            result.push_back(t);
    }
    return result;
}

// The view under `root` (itself included) that is the `skip`-th `T` in the order of viewTree,
// or null.
template <typename T> T* findView(VSTGUI::CView* root, size_t skip = 0)
{
    const std::vector<T*> found = ofKind<T>(viewTree(root));
    return skip < found.size() ? found[skip] : nullptr;
}

} // namespace kvtest
