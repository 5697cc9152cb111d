#pragma once

#include "events/player_behaviour.h"
#include "platform/data/layer_mask_field.h"
#include "platform/engine/layers.h"
#include "platform/engine/ref.h"
#include "platform/render/camera.h"

namespace kindling {

/// What the player looks at: every frame one short ray from the centre of the view, published as the hub's
/// RaycastData (none when nothing is hit), with the raycast calls to the interactables the view enters, stays on and
/// leaves, and IsCloseToAnObject when a surface is very near. It is the tryer of InteractOnce, which uses the
/// interactable under the view.
///
/// A record never refers to an object destroyed since: an interactable that destroys itself when used is dropped
/// from the channel at once and hears nothing more.
///
/// Lifecycle: Start registers the tryer and clears the record when the player falls asleep; Update casts.
class RaycastManager : public PlayerBehaviour {
public:
    /// The camera the ray starts from.
    Ref<Camera> m_WorldCamera;
    /// Metres.
    float m_RayLength = 1.5f;
    /// Nearer than this, in metres, the view is close to an object.
    float m_TooCloseThreeshold = 1.0f;
    /// The layers the ray tests; trigger colliders on them stop it too.
    LayerMask m_LayerMask = LayerMask::Everything();

    void Start() override;
    void Update() override;

    /// Always agrees; uses the interactable under the view, if there is one.
    bool Try_InteractOnce();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_WorldCamera", &RaycastManager::m_WorldCamera)
            .Field("m_RayLength", &RaycastManager::m_RayLength)
            .Field("m_TooCloseThreeshold", &RaycastManager::m_TooCloseThreeshold)
            .Field("m_LayerMask", &RaycastManager::m_LayerMask);
    }

private:
    void OnStart_Sleep();
};

} // namespace kindling
