#pragma once

#include "player/fp_melee.h"
#include "player/mineable_object.h"

#include <vector>

namespace kindling {

/// A melee tool (axe, pickaxe, sickle): a melee hit, and on a mineable the tool hit of its purposes, with the raw
/// damage per hit (no melee multiplier).
class FPTool : public FPMelee {
public:
    std::vector<ToolPurpose> m_ToolPurposes;
    /// Passed on to the mineable; not used there.
    float m_Efficiency = 1.0f;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        FPMelee::DescribeFields(f);
        f.Field("m_ToolPurposes", &FPTool::m_ToolPurposes).Field("m_Efficiency", &FPTool::m_Efficiency);
    }

    /// Successful tool hits on mineables.
    int count() const { return m_Tool.count; }

protected:
    void On_Hit() override;

private:
    struct Tool {
        int count = 0;
    } m_Tool;
};

} // namespace kindling
