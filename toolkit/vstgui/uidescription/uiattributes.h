/*
 * Keeps an element's attributes as a list of name and value pairs searched from the front, where
 * setting a name again replaces its value in place.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace VSTGUI
{

// The attributes of one element of a UI description, in document order.
class UIAttributes
{
  public:
    void setAttribute(const std::string& name, const std::string& value)
    {
        for (auto& entry : entries)
        {
            if (entry.first == name)
            {
                entry.second = value;
                return;
            }
        }
        entries.emplace_back(name, value);
    }
    // Null means absent, while an empty value gives a valid pointer. A later setAttribute may move
    // the entries, so the pointer must not be kept across one.
    const std::string* getAttributeValue(const std::string& name) const
    {
        for (const auto& entry : entries)
        {
            if (entry.first == name)
                return &entry.second;
        }
        return nullptr;
    }
    bool hasAttribute(const std::string& name) const { return getAttributeValue(name); }
    const std::vector<std::pair<std::string, std::string>>& all() const { return entries; }

  private:
    std::vector<std::pair<std::string, std::string>> entries;
};

} // namespace VSTGUI
