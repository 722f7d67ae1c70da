#include "render/units.h"
