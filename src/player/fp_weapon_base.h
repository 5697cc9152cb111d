#pragma once

#include "player/fp_object.h"
