#include <memory>

#include "UIFixture.h"
#include "ui/TipNumberManager.h"
#include "ui/TipNumberUIComp.h"

using namespace Common::Tip;

namespace {
struct Owner {
    std::unique_ptr<TipNumberUIComp> badge;
    void onChange(const TipEvent&) { badge.reset(); }  // e.g. a panel rebuilt on the change
};
}  // namespace

class BadgeLifetime : public UIFixture {};

// A change handler that destroys a badge subscribed after it: the badge unsubscribes
// in its destructor, but Dispatch still calls the copy it took of the handlers.
TEST_F(BadgeLifetime, ABadgeDestroyedByAnEarlierHandlerIsNotCalled) {
    TipNumberManager::Initialize();
    auto tip = TipNumberManager::Instance()->InstallTipDispatch("MAIL", "");
    Owner owner;
    tip->OnChange->Add({&owner, &Owner::onChange}, "Owner.onChange");
    owner.badge = std::make_unique<TipNumberUIComp>();
    owner.badge->BindleDispatch(tip);
    tip->setValue(3);  // ASan: heap-use-after-free in TipNumberUIComp::refresh
    EXPECT_EQ(owner.badge, nullptr);
}
