#pragma once

#include "vstgui/uidescription/iuidescription.h"
#include "vstgui/uidescription/uidescriptionrecords.h"

#include <string>
#include <vector>

namespace VSTGUI
{

class CView;
class IController;

// A UI description file: parsed once into records, then any of its templates can be built into
// a view tree as often as needed. Problems are collected in the diagnostics, never thrown.
class UIDescription : public IUIDescription
{
  public:
    // A relative file name is looked up in the toolkit's resource folder.
    explicit UIDescription(std::string fileName = {});

    bool parse();
    bool parseString(const std::string& xml);
    bool isParsed() const { return parsed; }

    const UIDescriptionRecords& getRecords() const { return records; }
    bool getTemplateSize(const std::string& name, CPoint& size) const;

    // Builds the template, asking the controller (may be null) along the way: custom views,
    // sub-controllers for "sub-controller" regions, control listeners, and verifyView for each
    // view, a container's children before the container, siblings in document order.
    CView* createView(UTF8StringPtr templateName, IController* controller) const;

    const std::vector<std::string>& getDiagnostics() const { return diagnostics; }

    int32_t getTagForName(UTF8StringPtr name) const override;
    bool lookupColor(const std::string& nameOrValue, CColor& color) const override;
    bool lookupFont(const std::string& name, CFontDesc& font) const override;
    void report(const std::string& message) const override;

  private:
    CView* build(const UINode& node, IController* controller) const;

    std::string fileName;
    UIDescriptionRecords records;
    bool parsed = false;
    mutable std::vector<std::string> diagnostics;
};

} // namespace VSTGUI
