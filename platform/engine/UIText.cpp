#include "engine/UIText.h"
