#include "engine/UIImage.h"
