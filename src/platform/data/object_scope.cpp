/*
 * Finds an object by a path of names, one level at a time. A scope made for a template starts with
 * the children of its root, one made for a scene with the root list. The scope keeps plain
 * pointers, so it is valid only while those objects exist.
 */
#include "platform/data/object_scope.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace kindling {

namespace {

// Built by appending: g++ 12 warns falsely (-Wrestrict) on the chained "+" form at -O3.
std::string Describe(std::string_view before, std::string_view path, std::string_view after) {
    // The extra 2 is for the quotes around the path.
    std::string text;
    text.reserve(before.size() + path.size() + after.size() + 2);
    text.append(before).append(1, '"').append(path).append(1, '"').append(after);
    return text;
}

} // namespace

ObjectScope ObjectScope::ForTemplate(GameObject& root) {
    ObjectScope scope;
    scope.m_Roots = {&root};
    scope.m_Template = true;
    return scope;
}

ObjectScope ObjectScope::ForScene(std::vector<GameObject*> roots) {
    ObjectScope scope;
    scope.m_Roots = std::move(roots);
    return scope;
}

GameObject* ObjectScope::Resolve(std::string_view path, std::string& problem) const {
    // In a scene the empty path has no such meaning and goes on as a search for a root with an
    // empty name.
    if (m_Template && path.empty()) {
        return m_Roots.front();
    }
    std::vector<GameObject*> candidates;
    if (m_Template) {
        for (Transform* child : m_Roots.front()->transform().children()) {
            candidates.push_back(&child->gameObject());
        }
    } else {
        candidates = m_Roots;
    }
    GameObject* found = nullptr;
    size_t start = 0;
    // For "Player/Camera" the first slash is at 6, giving "Player"; start becomes 7, and "Camera"
    // has no slash after it, so its match is the result.
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view name = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        found = nullptr;
        for (GameObject* candidate : candidates) {
            if (candidate->alive() && candidate->name() == name) {
                // The search goes on past the first match to notice a second; a name shared by
                // siblings fails at any level of the path.
                if (found) {
                    problem = Describe("", path, " names more than one object");
                    return nullptr;
                }
                found = candidate;
            }
        }
        if (!found) {
            problem = Describe("no object ", path, "");
            return nullptr;
        }
        if (slash == std::string_view::npos) {
            return found;
        }
        candidates.clear();
        for (Transform* child : found->transform().children()) {
            candidates.push_back(&child->gameObject());
        }
        start = slash + 1;
    }
}

} // namespace kindling
