#include "video/ApplyToMesh.h"
