#include "hall/player/SimpleBuff.h"

namespace Common::Buff {

SimpleBuff::SimpleBuff(UserBufVO* buffInfo) : userBuf(buffInfo) {}
SimpleBuff::~SimpleBuff() = default;
void SimpleBuff::TimeDownHandler() {}
void SimpleBuff::Dispose() {}

}  // namespace Common::Buff
