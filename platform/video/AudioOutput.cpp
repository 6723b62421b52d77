#include "video/AudioOutput.h"
