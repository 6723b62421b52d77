#include "engine/MeshRenderer.h"
