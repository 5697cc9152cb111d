#include "platform/engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <cxxabi.h>
#include <stdexcept>

namespace kindling {

namespace {

Engine* g_Current = nullptr;

bool OrderedBefore(const Component* a, const Component* b) {
    const uint64_t sa = a->gameObject().serial();
    const uint64_t sb = b->gameObject().serial();
    return sa != sb ? sa < sb : a->serial() < b->serial();
}

} // namespace

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    for (size_t at; (at = name.find("(anonymous namespace)::")) != std::string::npos;) {
        name.erase(at, 23);
    }
    // Drop namespaces but keep template arguments readable: "kindling::Foo<kindling::Bar>" -> "Foo<Bar>".
    std::string result;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '<' || name[i] == '>' || name[i] == ',' || name[i] == ' ') {
            std::string_view token(name.data() + start, i - start);
            const size_t colon = token.rfind("::");
            if (colon != std::string_view::npos) {
                token = token.substr(colon + 2);
            }
            result += token;
            if (i < name.size()) {
                result += name[i];
            }
            start = i + 1;
        }
    }
    return result;
}

// ---- construction ----

Engine::Engine(EngineSettings settings)
    : m_Settings(settings), m_Previous(g_Current), m_Random(settings.seed), m_Routines(*this) {
    g_Current = this;
    BuildEngineSystems(*this);
    m_SystemsBuilt = true;
}

Engine::~Engine() {
    // Free every object with its OnDisable/OnDestroy calls while the engine and its systems still exist.
    for (int guard = 0; guard < 16 && !m_Objects.empty(); ++guard) {
        const auto roots = m_Roots;
        for (GameObject* root : roots) {
            MarkDead(*root);
        }
        FreeDead();
        if (!m_Roots.empty()) {
            continue;
        }
    }
    m_Objects.clear();
    // Extensions were made by the layers above the systems and may use them; systems go in reverse order of
    // building, each while the ones built before it still exist.
    while (!m_Extensions.empty()) {
        m_Extensions.pop_back();
    }
    m_ExtensionsByType.clear();
    while (!m_Systems.empty()) {
        m_Systems.pop_back();
    }
    m_SystemsByType.clear();
    g_Current = m_Previous;
}

void Engine::SystemError(const std::type_info& type, const char* problem) const {
    const std::string message = "Engine: " + ReadableTypeName(type) + " " + problem;
    Log::Error(message);
    throw std::logic_error(message);
}

Engine& Engine::Current() {
    if (!g_Current) {
        std::fputs("error: no engine exists\n", stderr);
        throw std::logic_error("no engine exists");
    }
    return *g_Current;
}

Engine* Engine::TryCurrent() {
    return g_Current;
}

Engine::ConstructionScope::ConstructionScope(Engine& engine) : m_Engine(engine) {
    ++m_Engine.m_ConstructionDepth;
}

Engine::ConstructionScope::~ConstructionScope() {
    if (--m_Engine.m_ConstructionDepth > 0) {
        return;
    }
    auto constructed = std::move(m_Engine.m_Constructed);
    m_Engine.m_Constructed.clear();
    for (Component* c : constructed) {
        if (c->alive() && c->gameObject().activeInHierarchy()) {
            m_Engine.ActivateComponent(*c);
        }
    }
}

// ---- errors ----

void Engine::ReportException(const Component* component, const char* what, const std::exception_ptr& error) {
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown error";
    }
    if (component) {
        Log::Error(std::string("Exception in ") + what + " of " + component->componentType().name + " on \"" +
                   component->gameObject().name() + "\": " + message);
    } else {
        Log::Error(std::string("Exception in ") + what + ": " + message);
    }
}

// ---- objects ----

GameObject& Engine::CreateGameObject(std::string name) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), m_NextSerial++));
    GameObject& go = *object;
    m_Objects.push_back(std::move(object));
    m_Roots.push_back(&go);
    RegisterTag(go);
    auto transform = std::make_unique<Transform>();
    go.m_Transform = transform.get();
    go.Attach(std::move(transform), ComponentTypeOf<Transform>());
    return go;
}

void Engine::OnComponentAttached(Component& component) {
    component.m_Serial = m_NextSerial++;
    const std::type_index type = component.componentType().type;
    auto it = m_TypeLists.find(type);
    if (it == m_TypeLists.end()) {
        auto list = std::make_unique<TypeList>(TypeList{type, {}, false});
        m_TypeListOrder.push_back(list.get());
        it = m_TypeLists.emplace(type, std::move(list)).first;
    }
    if (it->second->items.empty()) {
        // A type with no live sample could not be tested by the queries made meanwhile: test it now.
        TypeList* list = it->second.get();
        for (auto& [queryType, query] : m_TypeQueries) {
            if (std::find(query.lists.begin(), query.lists.end(), list) == query.lists.end() &&
                m_QueryMatchers[queryType](component)) {
                query.lists.push_back(list);
            }
        }
    }
    auto& items = it->second->items;
    if (items.empty() || OrderedBefore(items.back(), &component)) {
        items.push_back(&component);
    } else {
        items.insert(std::upper_bound(items.begin(), items.end(), &component, OrderedBefore), &component);
    }
    if (component.gameObject().activeInHierarchy()) {
        ActivateComponent(component);
    }
}

void Engine::ActivateComponent(Component& c) {
    if (m_ConstructionDepth > 0 && !c.m_Awoken) {
        if (std::find(m_Constructed.begin(), m_Constructed.end(), &c) == m_Constructed.end()) {
            m_Constructed.push_back(&c);
        }
        return;
    }
    if (!c.m_Awoken) {
        c.m_Awoken = true;
        Guard(c, "Awake", [&c] { c.Awake(); });
        if (!c.alive()) {
            return;
        }
    }
    if (c.m_Enabled && !c.m_Live && c.gameObject().activeInHierarchy() && c.alive()) {
        c.m_Live = true;
        Guard(c, "OnEnable", [&c] { c.OnEnable(); });
        if (!c.alive() || !c.m_Live) {
            return;
        }
        if (!c.m_Started) {
            if (!c.m_PendingStart) {
                c.m_PendingStart = true;
                m_PendingStarts.push_back(&c);
            }
        } else {
            AddToPhases(c);
        }
    }
}

void Engine::DeactivateComponent(Component& c) {
    if (!c.m_Live) {
        return;
    }
    c.m_Live = false;
    RemoveFromPhases(c);
    Guard(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Engine::RefreshHierarchyActive(GameObject& object) {
    const GameObject* parent = ParentObject(object);
    const bool active = object.alive() && object.m_ActiveSelf && (!parent || parent->m_ActiveInHierarchy);
    if (active == object.m_ActiveInHierarchy) {
        return;
    }
    object.m_ActiveInHierarchy = active;
    ApplyActiveState(object, active);
    const auto children = object.transform().children();
    for (Transform* child : children) {
        RefreshHierarchyActive(child->gameObject());
    }
}

void Engine::ApplyActiveState(GameObject& object, bool becameActive) {
    // Index loop: Awake may add components to the same object.
    for (size_t i = 0; i < object.m_Components.size(); ++i) {
        Component& c = *object.m_Components[i];
        if (!c.alive()) {
            continue;
        }
        if (becameActive) {
            if (object.m_ActiveInHierarchy) {
                ActivateComponent(c);
            }
        } else {
            m_Routines.StopAll(c);
            DeactivateComponent(c);
        }
    }
}

void Engine::AddToPhases(Component& c) {
    const uint32_t phases = c.componentType().phases;
    for (int p = 0; p < 3; ++p) {
        if ((phases & (1u << p)) && c.m_PhaseSlot[p] < 0) {
            c.m_PhaseSlot[p] = static_cast<int>(m_Phases[p].size());
            m_Phases[p].push_back(&c);
        }
    }
}

void Engine::RemoveFromPhases(Component& c) {
    for (int p = 0; p < 3; ++p) {
        if (c.m_PhaseSlot[p] >= 0) {
            m_Phases[p][static_cast<size_t>(c.m_PhaseSlot[p])] = nullptr;
            c.m_PhaseSlot[p] = -1;
            m_PhaseHoles[p] = true;
        }
    }
}

// ---- the frame ----

void Engine::RunPendingStarts() {
    while (!m_PendingStarts.empty()) {
        std::vector<Component*> batch;
        batch.swap(m_PendingStarts);
        for (Component* c : batch) {
            c->m_PendingStart = false;
            if (!c->alive() || !c->m_Live || c->m_Started) {
                continue;
            }
            c->m_Started = true;
            Guard(*c, "Start", [c] { c->Start(); });
            if (c->alive() && c->m_Live) {
                AddToPhases(*c);
            }
        }
    }
}

namespace {

template <int Phase>
void CallPhase(Component* c) {
    if constexpr (Phase == 0) {
        c->Update();
    } else if constexpr (Phase == 1) {
        c->LateUpdate();
    } else {
        c->FixedUpdate();
    }
}

} // namespace

template <int Phase>
void Engine::RunPhase(const char* name) {
    std::vector<Component*>& list = m_Phases[Phase];
    // Components enabled during the phase join from the next frame on.
    const size_t count = list.size();
    size_t i = 0;
    // The component being called is kept apart from its slot: one that disables or destroys itself (or its object)
    // empties the slot before it throws, and is still named in the report. It is freed only at the end of the frame.
    Component* running = nullptr;
    // The handler sits outside the loop so the loop itself stays a plain run of virtual calls.
    while (i < count) {
        try {
            for (; i < count; ++i) {
                if ((running = list[i])) {
                    CallPhase<Phase>(running);
                }
            }
        } catch (...) {
            ReportException(running, name, std::current_exception());
            ++i;
        }
    }
    if (m_PhaseHoles[Phase]) {
        m_PhaseHoles[Phase] = false;
        size_t out = 0;
        for (Component* c : list) {
            if (c) {
                c->m_PhaseSlot[Phase] = static_cast<int>(out);
                list[out++] = c;
            }
        }
        list.resize(out);
    }
}

void Engine::Tick(float unscaledDeltaTime) {
    if (!(unscaledDeltaTime >= 0.0f)) {
        unscaledDeltaTime = 0.0f;
    }
    m_Clock.m_FrameCount++;
    m_Clock.m_UnscaledDeltaTime = unscaledDeltaTime;
    m_Clock.m_UnscaledTime += unscaledDeltaTime;
    m_Clock.m_DeltaTime = std::min(static_cast<double>(unscaledDeltaTime) * m_Clock.m_TimeScale,
                                   static_cast<double>(m_Clock.m_MaximumDeltaTime));
    m_Clock.m_Time += m_Clock.m_DeltaTime;

    for (const auto& system : m_Systems) {
        system->BeginFrame(*this);
    }

    RunPendingStarts();

    // Physics steps catch up with game time; a tiny tolerance keeps 0.02 s steps from drifting a frame late.
    m_Clock.m_FixedAccumulator += m_Clock.m_DeltaTime;
    const double step = m_Clock.m_FixedDeltaTime;
    while (m_Clock.m_FixedAccumulator + 1e-9 >= step) {
        m_Clock.m_FixedAccumulator -= step;
        m_Clock.m_FixedTime += step;
        m_Clock.m_InFixedStep = true;
        RunPhase<2>("FixedUpdate");
        for (const auto& system : m_Systems) {
            system->FixedStep(*this, m_Clock.m_FixedDeltaTime);
        }
        m_Clock.m_InFixedStep = false;
    }
    if (m_Clock.m_FixedAccumulator < 0.0) {
        m_Clock.m_FixedAccumulator = 0.0;
    }

    RunPhase<0>("Update");
    m_Routines.RunFramePhase();
    for (const auto& system : m_Systems) {
        system->AfterUpdate(*this);
    }
    RunPhase<1>("LateUpdate");
    m_Routines.RunEndOfFramePhase();

    ProcessDelayedDestroys();
    FreeDead();
    for (const auto& system : m_Systems) {
        system->EndFrame(*this);
    }
}

// ---- destruction ----

void Engine::Destroy(GameObject& object, float delay) {
    if (!object.alive()) {
        return;
    }
    if (delay > 0.0f) {
        m_Delayed.push_back({m_Clock.timeAsDouble() + delay, Ref<Object>(static_cast<Object*>(&object))});
        return;
    }
    MarkDead(object);
}

void Engine::Destroy(Component& component, float delay) {
    if (!component.alive()) {
        return;
    }
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("Destroying the transform component is not permitted. Destroy the game object \"" +
                   component.gameObject().name() + "\" instead.");
        return;
    }
    if (delay > 0.0f) {
        m_Delayed.push_back({m_Clock.timeAsDouble() + delay, Ref<Object>(static_cast<Object*>(&component))});
        return;
    }
    MarkDead(component);
}

void Engine::MarkDead(GameObject& object) {
    if (!object.alive()) {
        return;
    }
    object.m_Life->alive = false;
    for (auto& c : object.m_Components) {
        if (c->alive()) {
            c->m_Life->alive = false;
            m_Routines.StopAll(*c);
            RemoveFromPhases(*c);
        }
    }
    for (Transform* child : object.transform().children()) {
        MarkDead(child->gameObject());
    }
    if (!ParentObject(object) || ParentObject(object)->alive()) {
        m_DeadObjects.push_back(&object);
    }
}

void Engine::MarkDead(Component& component) {
    component.m_Life->alive = false;
    m_Routines.StopAll(component);
    RemoveFromPhases(component);
    m_DeadComponents.push_back(&component);
}

void Engine::ProcessDelayedDestroys() {
    if (m_Delayed.empty()) {
        return;
    }
    const double now = m_Clock.timeAsDouble();
    auto due = std::partition(m_Delayed.begin(), m_Delayed.end(),
                              [now](const DelayedDestroy& d) { return d.due > now && d.target.get() != nullptr; });
    std::vector<DelayedDestroy> ready(std::make_move_iterator(due), std::make_move_iterator(m_Delayed.end()));
    m_Delayed.erase(due, m_Delayed.end());
    for (DelayedDestroy& d : ready) {
        if (Object* target = d.target.get()) {
            if (auto* go = dynamic_cast<GameObject*>(target)) {
                MarkDead(*go);
            } else if (auto* c = dynamic_cast<Component*>(target)) {
                MarkDead(*c);
            }
        }
    }
}

void Engine::FreeDead() {
    // OnDisable/OnDestroy may destroy more objects; keep going until nothing is left to free.
    while (!m_DeadComponents.empty() || !m_DeadObjects.empty()) {
        std::vector<Component*> components;
        components.swap(m_DeadComponents);
        for (Component* c : components) {
            if (c->m_Live) {
                c->m_Live = false;
                Guard(*c, "OnDisable", [c] { c->OnDisable(); });
            }
            if (c->m_Awoken) {
                c->m_Awoken = false;
                Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
            }
            // Freed below: its type list must let go of it too.
            m_TypeLists[c->componentType().type]->dirty = true;
        }
        std::vector<GameObject*> objects;
        objects.swap(m_DeadObjects);
        for (GameObject* go : objects) {
            FreeObject(*go);
        }
        for (TypeList* list : m_TypeListOrder) {
            if (list->dirty) {
                list->dirty = false;
                std::erase_if(list->items, [](Component* c) { return !c->alive(); });
            }
        }
        for (Component* c : components) {
            GameObject& go = c->gameObject();
            std::erase_if(go.m_Components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        if (m_HasFreedObjects) {
            m_HasFreedObjects = false;
            std::erase_if(m_Objects, [](const std::unique_ptr<GameObject>& go) { return !go->alive(); });
        }
    }
}

void Engine::FreeObject(GameObject& top) {
    std::vector<GameObject*> hierarchy{&top};
    for (size_t i = 0; i < hierarchy.size(); ++i) {
        for (Transform* child : hierarchy[i]->transform().children()) {
            hierarchy.push_back(&child->gameObject());
        }
    }
    for (GameObject* go : hierarchy) {
        for (size_t i = 0; i < go->m_Components.size(); ++i) {
            Component& c = *go->m_Components[i];
            if (c.m_Live) {
                c.m_Live = false;
                Guard(c, "OnDisable", [&c] { c.OnDisable(); });
            }
        }
    }
    for (GameObject* go : hierarchy) {
        for (size_t i = 0; i < go->m_Components.size(); ++i) {
            Component& c = *go->m_Components[i];
            if (c.m_Awoken) {
                c.m_Awoken = false;
                Guard(c, "OnDestroy", [&c] { c.OnDestroy(); });
            }
        }
    }
    // Components added to a dying object during those calls die with it.
    for (GameObject* go : hierarchy) {
        for (auto& c : go->m_Components) {
            c->m_Life->alive = false;
            m_Routines.StopAll(*c);
            RemoveFromPhases(*c);
            m_TypeLists[c->componentType().type]->dirty = true;
        }
        UnregisterTag(*go, go->m_Tag);
    }
    if (Transform* parent = top.transform().parent()) {
        parent->RemoveChild(&top.transform());
    } else {
        SetRoot(top, false);
    }
    m_HasFreedObjects = true;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (&root != &object) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    }
    root.m_Persistent = true;
}

void Engine::UnloadSceneObjects() {
    const auto roots = m_Roots;
    for (GameObject* root : roots) {
        if (!root->m_Persistent) {
            MarkDead(*root);
        }
    }
    for (const auto& system : m_Systems) {
        system->SceneUnloaded(*this);
    }
}

// ---- copies ----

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
    copy.transform().SetLocalPosition(from.localPosition());
    copy.transform().SetLocalRotation(from.localRotation());
    copy.transform().SetLocalScale(from.localScale());
    if (!source.activeSelf()) {
        copy.SetActive(false);
    }
    for (const auto& component : source.components()) {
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
    return Instantiate(original, parent ? parent->TransformPoint(from.localPosition()) : from.position(),
                       parent ? parent->rotation() * from.localRotation() : from.rotation(), parent);
}

GameObject& Engine::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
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
    copy->transform().SetPositionAndRotation(position, rotation);
    return *copy;
}

// ---- queries ----

void Engine::AllObjects(std::vector<GameObject*>& out, bool includeInactive) const {
    out.clear();
    for (const auto& go : m_Objects) {
        if (go->alive() && (includeInactive || go->activeInHierarchy())) {
            out.push_back(go.get());
        }
    }
}

Engine::TypeQuery& Engine::QueryFor(std::type_index type, bool (*matches)(Component&)) {
    auto it = m_TypeQueries.find(type);
    if (it != m_TypeQueries.end()) {
        return it->second;
    }
    TypeQuery query;
    for (TypeList* list : m_TypeListOrder) {
        // Lists without items are tested when they next get one.
        if (!list->items.empty() && matches(*list->items.front())) {
            query.lists.push_back(list);
        }
    }
    m_QueryMatchers[type] = matches;
    return m_TypeQueries.emplace(type, std::move(query)).first->second;
}

const std::vector<Component*>* Engine::SingleList(TypeQuery& query) const {
    if (query.lists.empty()) {
        static const std::vector<Component*> empty;
        return &empty;
    }
    return query.lists.size() == 1 ? &query.lists.front()->items : nullptr;
}

void Engine::MergeLists(TypeQuery& query, std::vector<Component*>& out) const {
    out.clear();
    for (TypeList* list : query.lists) {
        out.insert(out.end(), list->items.begin(), list->items.end());
    }
    std::sort(out.begin(), out.end(), OrderedBefore);
}

void Engine::RegisterTag(GameObject& object) {
    auto& list = m_Tags[object.m_Tag];
    list.insert(std::upper_bound(list.begin(), list.end(), &object,
                                 [](const GameObject* a, const GameObject* b) { return a->serial() < b->serial(); }),
                &object);
}

void Engine::UnregisterTag(GameObject& object, const std::string& tag) {
    auto it = m_Tags.find(tag);
    if (it != m_Tags.end()) {
        std::erase(it->second, &object);
    }
}

void Engine::SetRoot(GameObject& object, bool isRoot) {
    if (isRoot) {
        m_Roots.push_back(&object);
    } else {
        std::erase(m_Roots, &object);
    }
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    const auto it = m_Tags.find(std::string(tag));
    if (it == m_Tags.end()) {
        return nullptr;
    }
    for (GameObject* go : it->second) {
        if (go->alive() && go->activeInHierarchy()) {
            return go;
        }
    }
    return nullptr;
}

void Engine::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    const auto it = m_Tags.find(std::string(tag));
    if (it == m_Tags.end()) {
        return;
    }
    for (GameObject* go : it->second) {
        if (go->alive() && go->activeInHierarchy()) {
            out.push_back(go);
        }
    }
}

GameObject* Engine::Find(std::string_view name) const {
    for (const auto& go : m_Objects) {
        if (go->alive() && go->activeInHierarchy() && go->name() == name) {
            return go.get();
        }
    }
    return nullptr;
}

} // namespace kindling
