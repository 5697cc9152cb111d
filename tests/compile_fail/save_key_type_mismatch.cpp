// expect: SaveValueOf
// A float key read with an int default would always give back the default; with the typed key it does not compile.
#include "platform/save/save_store.h"
#include "rules/static_values.h"

namespace kindling {

float HealthWithAnIntDefault(SaveStore& store) {
    return store.Load(StaticValues::SAV_PLAYER_VITAL_HEALTH_KEY, 100);
}

} // namespace kindling
