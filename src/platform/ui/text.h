#pragma once

#include "platform/data/designer_fields.h"
#include "platform/ui/graphic.h"

#include <string>
#include <string_view>

namespace kindling {

/// A text element. The text keeps its rich-text mark-up ("Turn <color=red>OFF</color>") as written; plainText()
/// gives it without the tags.
class Text : public Graphic {
public:
    /// Designer fields (registered by RegisterMediaComponents).
    static void DescribeFields(FieldList<Component, Text>& fields);
    const std::string& text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    int fontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    bool supportRichText() const { return m_RichText; }
    void SetSupportRichText(bool rich) { m_RichText = rich; }

    std::string plainText() const { return m_RichText ? StripMarkup(m_Text) : m_Text; }
    /// The text without the tags b, i, size, color and material; anything else that looks like a tag stays.
    static std::string StripMarkup(std::string_view text);

private:
    std::string m_Text;
    int m_FontSize = 14;
    bool m_RichText = true;
};

} // namespace kindling
