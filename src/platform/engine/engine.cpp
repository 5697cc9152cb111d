/*
 * Keeps an engine's objects, components and systems and drives them through frames. Tick advances
 * the clock, walks the systems' hooks around the component phases and routines, then frees what
 * died. Destruction has two stages: MarkDead clears the alive flags at once and queues the target,
 * and FreeDead later makes the OnDisable and OnDestroy calls and deletes the memory. Between the
 * two, dead objects still sit in the lists, so searches here test alive(). The current engine is a
 * file-wide pointer that each constructor sets and each destructor puts back.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <cxxabi.h>
#include <stdexcept>

namespace kindling {

namespace {

// Engines nest like a stack: each keeps the former value in m_Previous and restores it when it
// ends, so they must be destroyed in reverse order of construction.
Engine* g_Current = nullptr;

} // namespace

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle returns a malloc buffer that the caller owns; the text is already copied into
    // name, and free accepts the null of a failed call.
    std::free(demangled);
    // The marker is 23 characters long and contains a space. It must go before the split below, or
    // "(anonymous namespace)::Foo" would come out as "(anonymous Foo".
    for (size_t at; (at = name.find("(anonymous namespace)::")) != std::string::npos;) {
        name.erase(at, 23);
    }
    // Drop namespaces but keep template arguments readable: "kindling::Foo<kindling::Bar>" -> "Foo<Bar>".
    std::string result;
    size_t start = 0;
    // Runs one past the last character so that the final token is flushed too. For
    // "a::Foo<b::Bar>", '<' ends "a::Foo", giving "Foo", and '>' ends "b::Bar", giving "Bar".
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
    : m_Settings(settings), m_Previous(g_Current), m_Random(settings.seed), m_Routines(*this), m_Lifecycle(*this) {
    // Set before the systems are built, so their constructors can already reach this engine
    // through Current().
    g_Current = this;
    BuildEngineSystems(*this);
    // From here on AddSystem throws, so m_Systems cannot change while Tick iterates over it.
    m_SystemsBuilt = true;
}

Engine::~Engine() {
    // Free every object with its OnDisable/OnDestroy calls while the engine and its systems still exist. Those
    // calls may make new objects, which the next round destroys in turn; the rounds are bounded so that a component
    // making an object in every OnDestroy cannot keep the engine from ending, and what is left after them is
    // deleted without calls.
    constexpr int kMaxTeardownRounds = 16;
    for (int round = 0; round < kMaxTeardownRounds && !m_Objects.empty(); ++round) {
        // Persistent roots are included here, unlike in UnloadSceneObjects.
        for (GameObject* root : roots().ToVector()) {
            MarkDead(*root);
        }
        FreeDead();
    }
    for (GameObject* go : m_Objects.slots()) {
        delete go;
    }
    // Extensions were made by the layers above the systems and may use them; systems go in reverse order of
    // building, each while the ones built before it still exist.
    while (!m_Extensions.empty()) {
        // Popped one by one from the back, because a vector does not promise the order in which
        // clear() destroys its elements.
        m_Extensions.pop_back();
    }
    m_ExtensionsByType.clear();
    while (!m_Systems.empty()) {
        m_Systems.pop_back();
    }
    m_SystemsByType.clear();
    // Restored last, so OnDestroy calls and system destructors still find this engine as the
    // current one.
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
    m_Engine.m_Lifecycle.BeginConstruction();
}

// Runs also when an exception leaves the block, which keeps the begin and end calls paired.
Engine::ConstructionScope::~ConstructionScope() {
    m_Engine.m_Lifecycle.EndConstruction();
}

// ---- errors ----

void Engine::ReportException(const Component* component, const char* what, const std::exception_ptr& error) {
    std::string message;
    try {
        // An exception_ptr can only be read by throwing it again; it must not be null.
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
    // Objects and components draw serials from one counter, so no two share a number and a later
    // one is higher.
    auto* go = new GameObject(*this, std::move(name), m_NextSerial++);
    m_Objects.PushBack(*go);
    m_Roots.PushBack(*go);
    m_Index.AddTagged(*go);
    auto transform = std::make_unique<Transform>();
    // Taken before the move below, which hands ownership to the component list and leaves the
    // local pointer empty.
    go->m_Transform = transform.get();
    go->Attach(std::move(transform), ComponentTypeOf<Transform>());
    return *go;
}

// The component gets its serial and joins the index before activation, so searches made by code
// that activation runs can find it. In an inactive hierarchy it is not activated here.
void Engine::OnComponentAttached(Component& component) {
    component.m_Serial = m_NextSerial++;
    m_Index.Add(component);
    if (component.gameObject().activeInHierarchy()) {
        m_Lifecycle.Activate(component);
    }
}

void Engine::SetRoot(GameObject& object, bool isRoot) {
    if (isRoot) {
        m_Roots.PushBack(object);
    } else {
        m_Roots.Remove(object);
    }
}

// ---- the frame ----

void Engine::Tick(float unscaledDeltaTime) {
    m_Clock.Advance(unscaledDeltaTime);
    for (const auto& system : m_Systems) {
        system->BeginFrame(*this);
    }

    m_Lifecycle.RunPendingStarts();

    // One frame may run no step or several. FixedUpdate comes before the systems' step, so what it
    // changes counts in that same step.
    m_Clock.RunFixedSteps([this](float step) {
        m_Lifecycle.RunPhase<UpdatePhase::FixedUpdate>();
        for (const auto& system : m_Systems) {
            system->FixedStep(*this, step);
        }
    });

    m_Lifecycle.RunPhase<UpdatePhase::Update>();
    m_Routines.RunFramePhase();
    for (const auto& system : m_Systems) {
        system->AfterUpdate(*this);
    }
    m_Lifecycle.RunPhase<UpdatePhase::LateUpdate>();
    m_Routines.RunEndOfFramePhase();

    // Comes before FreeDead so that objects whose delay has just run out are freed in this frame,
    // before EndFrame.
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
        // The object stays alive until then: at game time 10 a delay of 2.5 is due at 12.5. The
        // Ref lets the entry notice a target that went earlier.
        m_Delayed.push_back({m_Clock.timeAsDouble() + delay, Ref<Object>(static_cast<Object*>(&object))});
        return;
    }
    MarkDead(object);
}

void Engine::Destroy(Component& component, float delay) {
    if (!component.alive()) {
        return;
    }
    // Checked before the delay, so a transform is not queued either; marking and freeing both walk
    // the hierarchy through it.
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
        // A component destroyed on its own is already in m_DeadComponents and needs no second
        // marking.
        if (c->alive()) {
            c->m_Life->alive = false;
            m_Routines.StopAll(*c);
            m_Lifecycle.RemoveFromPhases(*c);
        }
    }
    for (Transform* child : object.transform().children()) {
        MarkDead(child->gameObject());
    }
    // Queues only the top of a dying hierarchy. With A above B, A is already dead when B is
    // marked, so B is left out and FreeObject reaches it through A. If B was destroyed earlier, it
    // was queued by itself.
    if (!ParentObject(object) || ParentObject(object)->alive()) {
        m_DeadObjects.push_back(&object);
    }
}

// The component must be alive: there is no check here, and a second call would queue it twice.
void Engine::MarkDead(Component& component) {
    component.m_Life->alive = false;
    m_Routines.StopAll(component);
    m_Lifecycle.RemoveFromPhases(component);
    m_DeadComponents.push_back(&component);
}

void Engine::ProcessDelayedDestroys() {
    if (m_Delayed.empty()) {
        return;
    }
    const double now = m_Clock.timeAsDouble();
    // Keeps in front the entries that are not yet due and still have a target. With now at 5, an
    // entry due at 7 stays and one due at 4 moves out, as does any whose target is gone.
    auto due = std::partition(m_Delayed.begin(), m_Delayed.end(),
                              [now](const DelayedDestroy& d) { return d.due > now && d.target.get() != nullptr; });
    std::vector<DelayedDestroy> ready(std::make_move_iterator(due), std::make_move_iterator(m_Delayed.end()));
    m_Delayed.erase(due, m_Delayed.end());
    for (DelayedDestroy& d : ready) {
        // Asked again, since handling an earlier entry may have ended this target.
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
        // Takes the batch out first, so components destroyed during the calls below land in a
        // fresh list for the next round.
        components.swap(m_DeadComponents);
        for (Component* c : components) {
            if (c->m_Live) {
                // Cleared before the call, so OnDisable cannot run twice, even if it throws or
                // FreeObject meets the same component later in this round.
                c->m_Live = false;
                Guard(*c, "OnDisable", [c] { c->OnDisable(); });
            }
            if (c->m_Awoken) {
                c->m_Awoken = false;
                Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
            }
        }
        std::vector<GameObject*> objects;
        objects.swap(m_DeadObjects);
        for (GameObject* go : objects) {
            FreeObject(*go);
        }
        for (Component* c : components) {
            m_Index.Remove(*c);
            // The owner may have been freed in this same round, but it still exists because
            // m_Freed is deleted only after this loop. The erase below deletes the component.
            GameObject& go = c->gameObject();
            std::erase_if(go.m_Components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        for (GameObject* go : m_Freed) {
            delete go;
        }
        m_Freed.clear();
    }
    m_Objects.CompactIfSparse();
    m_Roots.CompactIfSparse();
    m_Index.CompactIfSparse();
}

void Engine::FreeObject(GameObject& top) {
    std::vector<GameObject*> hierarchy{&top};
    // Collects the hierarchy breadth first; indexed because push_back may move the vector's
    // storage.
    for (size_t i = 0; i < hierarchy.size(); ++i) {
        for (Transform* child : hierarchy[i]->transform().children()) {
            hierarchy.push_back(&child->gameObject());
        }
    }
    for (GameObject* go : hierarchy) {
        // Indexed, with the size read each time, because OnDisable may add components. This pass
        // covers the whole hierarchy before the first OnDestroy, so no object is destroyed while
        // another still awaits OnDisable.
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
            m_Lifecycle.RemoveFromPhases(*c);
            m_Index.Remove(*c);
        }
        m_Index.RemoveTagged(*go, go->m_Tag);
        m_Objects.Remove(*go);
        m_Freed.push_back(go);
    }
    // Only the top needs unlinking, as its descendants go with it.
    if (Transform* parent = top.transform().parent()) {
        parent->RemoveChild(&top.transform());
    } else {
        SetRoot(top, false);
    }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (&root != &object) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    }
    // Set on the root even when a child was passed, because UnloadSceneObjects looks only at
    // roots; the whole hierarchy then stays.
    root.m_Persistent = true;
}

// Only marks the objects; they still exist when the systems hear SceneUnloaded, and FreeDead frees
// them later.
void Engine::UnloadSceneObjects() {
    for (GameObject* root : roots().ToVector()) {
        if (!root->m_Persistent) {
            MarkDead(*root);
        }
    }
    for (const auto& system : m_Systems) {
        system->SceneUnloaded(*this);
    }
}

// ---- queries ----

void Engine::AllObjects(std::vector<GameObject*>& out, bool includeInactive) const {
    out.clear();
    for (GameObject* go : m_Objects.slots()) {
        // A slot can be null once its object is removed, and a dead object keeps its slot until it
        // is freed.
        if (go && go->alive() && (includeInactive || go->activeInHierarchy())) {
            out.push_back(go);
        }
    }
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    return m_Index.FindWithTag(tag);
}

void Engine::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    m_Index.FindGameObjectsWithTag(tag, out);
}

// Walks every slot in creation order, so among equal names the oldest active object wins.
GameObject* Engine::Find(std::string_view name) const {
    for (GameObject* go : m_Objects.slots()) {
        if (go && go->alive() && go->activeInHierarchy() && go->name() == name) {
            return go;
        }
    }
    return nullptr;
}

} // namespace kindling
