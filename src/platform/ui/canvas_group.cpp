/*
 * The three queries share one walk outwards from an object through its enabled groups, each
 * folding them into a single value: a product for alpha, a logical and for the two flags.
 */
#include "platform/ui/canvas_group.h"

#include "platform/engine/engine.h"

namespace kindling {

namespace {

/// Visits the enabled groups from the object outwards, until one ignores its parents or `visit` says stop.
template <typename F>
void VisitGroups(const GameObject& object, F&& visit) {
    for (const GameObject* go = &object; go; go = ParentObject(*go)) {
        for (const auto& c : go->components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->alive() || !group->enabled()) {
                continue;
            }
            // A group that ignores its parents is still visited itself; only the groups after it
            // are cut off.
            if (!visit(*group) || group->ignoreParentGroups()) {
                return;
            }
        }
    }
}

} // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    VisitGroups(object, [&alpha](const CanvasGroup& g) {
        alpha *= g.alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    VisitGroups(object, [&allowed](const CanvasGroup& g) {
        // Overwriting is enough, since the walk goes on only while the value is true.
        allowed = g.interactable();
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    VisitGroups(object, [&allowed](const CanvasGroup& g) {
        allowed = g.blocksRaycasts();
        return allowed;
    });
    return allowed;
}

} // namespace kindling
