#include "slots/engine/SlotResult.h"

#include "script/Binding.h"

const std::array<std::string, 5> SlotResult::winurl{"ui://yix0qmvsoup8rjw1vn", "ui://yix0qmvsoup8rjw1vi",
                                                   "ui://yix0qmvsoup8rjw1vh", "ui://yix0qmvsoup8rjw1vl",
                                                   "ui://yix0qmvsoup8rjw1vj"};
const std::array<std::string, 5> SlotResult::winmp3{"mp3_winning", "mp3_great", "mp3_fantastic", "mp3_tremendous",
                                                   "mp3_incredible"};

SlotResult::SlotResult() = default;
SlotResult::~SlotResult() = default;
void SlotResult::onUpdate() {}
void SlotResult::ConstructFromXML() {}
float SlotResult::showResult(std::int64_t, const SlotsGameVO&, SlotCallback) { return 1; }
int SlotResult::chenkWintimes(std::int64_t, const SlotsGameVO&) { return 0; }
float SlotResult::showNewWin(int, std::int64_t, std::int64_t, float) { return 5; }
void SlotResult::show5ofKind() {}
float SlotResult::showPenjinbiResult(std::int64_t, const SlotsGameVO&, SlotCallback) { return 1; }
void SlotResult::addPenjinbi(float, int, SlotCallback) {}
float SlotResult::showWin(std::int64_t, SlotCallback) { return 3; }
void SlotResult::showJackpotWin(std::int64_t, int, SlotCallback) {}
void SlotResult::showFreespin(SlotCallback) {}
void SlotResult::showBonusGame(SlotCallback) {}
void SlotResult::showJackPotGame(SlotCallback) {}
void SlotResult::resizebg() {}
void SlotResult::playJumpAnimator() {}
void SlotResult::addTransition(const std::string&) {}
void SlotResult::scriptBind(script::Binder<SlotResult>& b) { b.name("SlotResult").base<uikit::Component>(); }

SCRIPT_GLOBAL_CLASS(SlotResult);
