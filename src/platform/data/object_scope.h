#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class GameObject;

/// The objects of one file that references in it can name, by a path of object names joined with "/".
/// In a scene a path starts at the scene's root objects ("Player/Camera"); in a template it starts below the
/// template's root, and the empty path names the root itself.
class ObjectScope {
public:
    static ObjectScope ForTemplate(GameObject& root);
    static ObjectScope ForScene(std::vector<GameObject*> roots);

    /// The one live object at the path; null and the reason when there is none or more than one.
    GameObject* Resolve(std::string_view path, std::string& problem) const;

private:
    std::vector<GameObject*> m_Roots;
    bool m_Template = false;
};

} // namespace kindling
