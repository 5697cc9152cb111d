#pragma once

#include "events/mono_singleton.h"
#include "items/item_data.h"
#include "platform/engine/ref.h"

#include <string>
#include <vector>

namespace kindling {

class BuildingPiece;
class Image;
class Text;

/// Swaps a built piece for its upgrade template, in place.
class BuildingUpgradeHelpers : public MonoSingleton<BuildingUpgradeHelpers> {
public:
    /// A placed copy of the upgrade template at the piece's pose, holding the spaces the old piece held on its
    /// neighbours and the occupancy of its sockets; the old piece's object is destroyed. Returns the new piece, or
    /// null when the piece has no upgrade or the template is missing.
    static BuildingPiece* UpgradeBuilding(BuildingPiece& buildingPiece);

    template <typename Fields>
    static void DescribeFields(Fields&) {}
};

/// The technology an upgrade to `upgrade` needs ("Structural 2" for stone, "Structural 4" for metal), or empty.
std::string RequiredTechnologyFor(const BuildingPiece& upgrade);

/// Fills a panel's ingredient slots: every slot hidden, then slot i shows item i's icon and amount. Items beyond the
/// panel's slots are not shown (the panel's slot count bounds what it can list).
void ShowIngredientSlots(const std::vector<Ref<Image>>& images, const std::vector<Ref<Text>>& counts,
                         const std::vector<RequiredItem>& items);

/// The items of which the inventory holds less than the amount, in order.
std::vector<RequiredItem> ShortItems(const std::vector<RequiredItem>& items);

} // namespace kindling
