#pragma once

#include <functional>
#include <memory>

#include "assets/LoadCallbacks.h"
#include "engine/Routine.h"
#include "engine/WebRequest.h"

// The routine of the manifest load: waits for the started request, reports its
// error to errorFunc, hands a complete download to `take`, and releases the request. Nothing of
// the loader is touched once `alive` reads false (the loader was replaced while it waited).
engine::Routine fetchedFile(std::shared_ptr<engine::WebRequest> request, std::shared_ptr<bool> alive,
                            LoadError errorFunc, std::function<void(const engine::WebRequest&)> take);
