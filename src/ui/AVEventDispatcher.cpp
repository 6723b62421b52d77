#include "ui/AVEventDispatcher.h"
