#pragma once

#include "creatures/action.h"
#include "creatures/goal.h"

#include <memory>
#include <string_view>

namespace kindling {

/// A new action or goal of the type the data names, at its construction defaults; none for an unknown name.
std::unique_ptr<Action> MakeAction(std::string_view type);
std::unique_ptr<Goal> MakeGoal(std::string_view type);

} // namespace kindling
