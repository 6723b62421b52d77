#pragma once

#include "engine/Callback.h"

namespace uikit {

// The toolkit's handlers are the engine's callbacks: a member function of a toolkit or engine object
// is not called once that object is gone.
template <class Sig>
using Delegate = engine::Callback<Sig>;

}  // namespace uikit
