#pragma once

#include "items/item_data.h"
#include "platform/data/designer_fields.h"
#include "platform/data/enum_name.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"

#include <span>
#include <string>
#include <vector>

namespace kindling {

class Image;

/// One node of the technology tree on the research screen: its place (category, sub-category, level), its
/// localised name and description and what it costs. Its id comes from its place alone.
class Technology : public Component {
public:
    enum class TechCategoryEnum : int { Cat01 = 1, Cat02 = 2, Cat03 = 3, Cat04 = 4, Cat05 = 5 };
    enum class TechSubCategoryEnum : int { Sub01 = 1, Sub02 = 2, Sub03 = 3, Sub04 = 4, Sub05 = 5 };
    enum class TechEnum : int { Tech01 = 1, Tech02 = 2, Tech03 = 3, Tech04 = 4, Tech05 = 5 };

    std::string m_TechName;
    std::string m_TechDesc;
    Ref<Image> m_TechImage;
    TechCategoryEnum m_TechCategoryEnum = TechCategoryEnum::Cat01;
    TechSubCategoryEnum m_TechSubCategoryEnum = TechSubCategoryEnum::Sub01;
    TechEnum m_TechEnum = TechEnum::Tech01;
    std::vector<RequiredItem> m_RequiredItems;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_TechName", &Technology::m_TechName)
            .Field("m_TechDesc", &Technology::m_TechDesc)
            .Field("m_TechImage", &Technology::m_TechImage)
            .Field("m_TechCategoryEnum", &Technology::m_TechCategoryEnum)
            .Field("m_TechSubCategoryEnum", &Technology::m_TechSubCategoryEnum)
            .Field("m_TechEnum", &Technology::m_TechEnum)
            .Field("m_RequiredItems", &Technology::m_RequiredItems);
    }

    /// The translations of "Tech Database/" + the keys.
    std::string TechName() const;
    std::string TechDesc() const;
    /// The picture of m_TechImage; empty without one.
    std::string TechSprite() const;
    TechCategoryEnum CatEnumVal() const { return m_TechCategoryEnum; }
    TechSubCategoryEnum SubEnumVal() const { return m_TechSubCategoryEnum; }
    TechEnum TechEnumVal() const { return m_TechEnum; }

    /// "Axe Mastery 3" and the like; "" for every node of category 5, "default" outside the named sub-categories
    /// and levels.
    static std::string GetTechID(TechCategoryEnum cat, TechSubCategoryEnum sub, TechEnum tech);
    std::string GetTechID() const { return GetTechID(m_TechCategoryEnum, m_TechSubCategoryEnum, m_TechEnum); }

    bool IsResearched() const;
    /// True at level 1; otherwise whether the level below in the same line is researched.
    bool IsPrevTechResearched() const;
    /// Whether the player holds every cost, summed per item name (inventory plus hotbar).
    bool HasRequiredItems() const;
    /// Pays the costs and marks the id researched; refused (false, nothing taken) when the player lacks a cost.
    /// Whether the node may be researched at all is the screen's to decide.
    bool TryResearch();
};

std::span<const EnumName> EnumNamesOf(Technology::TechCategoryEnum);
std::span<const EnumName> EnumNamesOf(Technology::TechSubCategoryEnum);
std::span<const EnumName> EnumNamesOf(Technology::TechEnum);

} // namespace kindling
