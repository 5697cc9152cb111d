/*
 * Words the warning about a replaced tryer, naming each owner by its runtime type.
 */
#include "events/attempt.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace kindling {

namespace {

std::string Describe(const Object& object) {
    // A component reads as its type name and its object's quoted name, such as Ragdoll on "Wolf".
    if (const auto* component = dynamic_cast<const Component*>(&object)) {
        return component->componentType().name + " on \"" + component->gameObject().name() + "\"";
    }
    if (const auto* gameObject = dynamic_cast<const GameObject*>(&object)) {
        return "\"" + gameObject->name() + "\"";
    }
    return "an engine object";
}

} // namespace

// Reads names from both objects, so they must be alive; CheckTryerReplaced tests this through
// callable() first.
void WarnTryerReplaced(const Object& current, const Object* next) {
    Log::Warning("Attempt: the tryer of " + Describe(current) + " is replaced by " +
                 (next ? "one of " + Describe(*next) : std::string("one bound to no object")) + ".");
}

} // namespace kindling
