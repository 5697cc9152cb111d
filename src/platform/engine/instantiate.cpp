/*
 * Clones an object hierarchy in two passes. CopyHierarchy first builds the new objects and
 * components, recording each original with its copy in a CopyMap. Engine::Instantiate then uses
 * that map to redirect references between the originals, which can only be done once the whole
 * hierarchy exists. A construction scope spans both passes and the final naming and placing.
 */
#include "platform/engine/engine.h"

#include <unordered_map>

namespace kindling {

// Maps originals to their copies without owning either. Find gives nullptr for an object that was
// not copied, which tells it apart from one inside the hierarchy.
class CopyMap {
public:
    void Add(const Object* original, Object* copy) { m_Copies.emplace(original, copy); }
    Object* Find(const Object* original) const {
        const auto it = m_Copies.find(original);
        return it == m_Copies.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> m_Copies;
};

Object* CopyOf(const CopyMap& copies, const Object* original) {
    return copies.Find(original);
}

namespace {

// Copies one object, then recurses into its living children with the new transform as their
// parent, so parents are made before children. Copied components are appended to `copied` for the
// later remapping.
void CopyHierarchy(Engine& engine, const GameObject& source, Transform* parent, GameObject*& out, CopyMap& copies,
                   std::vector<Component*>& copied) {
    GameObject& copy = engine.CreateGameObject(source.name());
    copies.Add(&source, &copy);
    copy.SetTag(source.tag());
    copy.SetLayer(source.layer());
    if (parent) {
        copy.transform().SetParent(parent, false);
    }
    const Transform& from = source.transform();
    copies.Add(&from, &copy.transform());
    // Set after parenting, so these local values apply relative to the new parent.
    copy.transform().SetLocalPosition(from.localPosition());
    copy.transform().SetLocalRotation(from.localRotation());
    copy.transform().SetLocalScale(from.localScale());
    // New objects start active. Switching the copy off before it gets components keeps them from
    // waking when the construction scope ends.
    if (!source.activeSelf()) {
        copy.SetActive(false);
    }
    for (const auto& component : source.components()) {
        // The new object already has its own transform, mapped and filled in above.
        if (!component->alive() || component.get() == &from) {
            continue;
        }
        const ComponentType& type = component->componentType();
        if (!type.create) {
            Log::Error("Instantiate: " + type.name + " on \"" + source.name() + "\" cannot be copied.");
            continue;
        }
        std::unique_ptr<Component> made = type.create();
        if (type.fields) {
            type.fields->CopyAll(*component, *made);
        }
        // Fields and the enabled flag are set before attaching, so the lifecycle first sees the
        // component in its copied state.
        made->SetEnabled(component->enabled());
        Component& attached = copy.AddComponent(std::move(made), type);
        copies.Add(component.get(), &attached);
        copied.push_back(&attached);
    }
    out = &copy;
    for (const Transform* child : from.children()) {
        if (child->alive()) {
            GameObject* ignored = nullptr;
            CopyHierarchy(engine, child->gameObject(), &copy.transform(), ignored, copies, copied);
        }
    }
}

} // namespace

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
    const Transform& from = original.transform();
    // With a parent, the original's local pose is reused in the parent's space: local (1,0,0)
    // under an unrotated, unscaled parent at (10,0,0) lands at world (11,0,0). Without one, the
    // copy takes the original's world pose.
    return Instantiate(original, parent ? parent->TransformPoint(from.localPosition()) : from.position(),
                       parent ? parent->rotation() * from.localRotation() : from.rotation(), parent);
}

GameObject& Engine::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    // Declared first so that it ends last, after remapping, name and pose are done.
    ConstructionScope scope(*this);
    GameObject* copy = nullptr;
    CopyMap copies;
    std::vector<Component*> copied;
    CopyHierarchy(*this, original, parent, copy, copies, copied);
    // Before any Awake: references into the original hierarchy now name the copies.
    for (Component* component : copied) {
        if (const FieldCopyTable<Component>* fields = component->componentType().fields) {
            fields->RemapAll(*component, copies);
        }
    }
    copy->SetName(original.name() + "(Clone)");
    // Replaces the local position and rotation CopyHierarchy gave the top object; its scale and
    // the children's local poses stay.
    copy->transform().SetPositionAndRotation(position, rotation);
    return *copy;
}

} // namespace kindling
