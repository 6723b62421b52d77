/*
 * Tests a registry of named counters arranged in trees and the badges that display them. Setting a
 * leaf changes the sums of its ancestors and fires their change events, through which a bound
 * badge updates its text or hides. The tests cover building and moving branches, refusing loops,
 * subscribing and unsubscribing, placing a badge, and updates that arrive as notifications. The
 * registry has to be initialized before its instance is used, which the fixture does for each
 * test.
 */
#include <memory>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "core/AbsractMediator.h"
#include "core/AppConst.h"
#include "ui/TipNumberManager.h"
#include "ui/TipNumberUIComp.h"
#include "uikit/Button.h"

using namespace Common::Tip;

namespace {

// Sets the mail leaf from each inbox update, as the lobby's bottom bar does.
class InboxBadgeMediator : public MVC::AbsractMediator {
public:
    using AbsractMediator::AbsractMediator;
    std::vector<std::string> ListNotificationInterests() override { return {"UPDATE_INBOX"}; }
    void HandleNotification(const mvc::Notification& n) override {
        // The body must hold an int exactly: any_cast throws for any other type. The value goes to
        // a leaf below the mail counter, so the badge gets it as a sum.
        TipNumberManager::Instance()->SetTipNumber(AppConst::TIPS_SUB_MAIL + "__01",
                                                   std::any_cast<int>(n.Body()));
    }
};

}  // namespace

class TipTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        TipNumberManager::Initialize();
        tips = TipNumberManager::Instance();
        ASSERT_NE(tips, nullptr);
    }
    static std::string shown(const TipNumberUIComp& badge) {
        // Visibility is tested first, so a text left over from an earlier value isn't reported for
        // a hidden badge.
        if (!badge.tipUI->visible()) return "hidden";
        return badge.txtNumber->text();
    }
    TipNumberManager* tips = nullptr;
};

TEST_F(TipTest, AggregateCountsItsLeavesAndItsBadgeFollowsThem) {
    // Naming "A" as the parent is enough to create it; it is fetched below without an installation
    // of its own.
    auto a1 = tips->InstallTipDispatch("A1", "A");
    auto a2 = tips->InstallTipDispatch("A2", "A");
    auto a = tips->GetTipDispatch("A");
    ASSERT_TRUE(a && a1 && a2);
    EXPECT_TRUE(a->IsSub());
    a1->setValue(3);
    a2->setValue(4);
    EXPECT_EQ(a->Value(), 7);

    TipNumberUIComp badge;
    badge.BindleDispatch("A");
    // Binding shows the current sum at once, without waiting for a change; afterwards 10 + 4 gives
    // 14, and a sum of 0 hides the badge.
    EXPECT_EQ(shown(badge), "7");
    a1->setValue(10);
    EXPECT_EQ(shown(badge), "14");
    a1->setValue(0);
    a2->setValue(0);
    EXPECT_EQ(shown(badge), "hidden");

    // An aggregate stores nothing of its own, notifies, and still reads its sum.
    a2->setValue(2);
    std::vector<TipDispatch*> targets;
    a->OnChange->Add([&](const TipEvent& e) { targets.push_back(e.Target()); });
    // The 5 is not kept: the sum stays 2, from the second leaf, yet listeners are told with the
    // aggregate itself as the target.
    a->setValue(5);
    EXPECT_EQ(a->num, 0);
    EXPECT_EQ(a->Value(), 2);
    // Changes below reach the ancestors' listeners with the changed counter as target.
    a1->setValue(1);
    EXPECT_EQ(targets, (std::vector<TipDispatch*>{a.get(), a1.get()}));
}

TEST_F(TipTest, BadgeShowsAtMost99OrAnExclamationMark) {
    TipNumberUIComp badge;
    auto leaf = badge.InstallBindlerDispatch("leaf", "");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->parentTip, nullptr);
    EXPECT_FALSE(badge.tipUI->touchable()) << "clicks pass through to the button";
    struct Case {
        int value;
        bool showNumber;
        std::string shown;
    };
    for (const Case& c : std::vector<Case>{{150, true, "99"},
                                           {99, true, "99"},
                                           {1, true, "1"},
                                           {0, true, "hidden"},
                                           {-3, true, "hidden"},
                                           {2, false, "!"}}) {
        badge.showNumber = c.showNumber;
        // Limits apply only to the display. For 150 the text is "99" while the stored value stays
        // 150, and -3 hides the badge but is still read back as -3.
        badge.setNumberValue(c.value);
        EXPECT_EQ(shown(badge), c.shown) << c.value;
        EXPECT_EQ(badge.NumberValue(), c.value);
    }
}

TEST_F(TipTest, InstallingBuildsTreesAndRefusesLoops) {
    // A counter can't be its own parent, and the refused call must not leave the name registered
    // either.
    EXPECT_EQ(tips->InstallTipDispatch("self", "self"), nullptr);
    EXPECT_EQ(tips->GetTipDispatch("self"), nullptr);

    auto child = tips->InstallTipDispatch("child", "old");
    auto old = tips->GetTipDispatch("old");
    // Installing a known name under another parent moves the same counter object, so pointers to
    // it stay valid and its 4 counts for the new parent only.
    auto moved = tips->InstallTipDispatch("child", "new");
    EXPECT_EQ(moved, child);
    EXPECT_EQ(child->parentTip, tips->GetTipDispatch("new"));
    EXPECT_TRUE(old->IsSub()) << "the old parent stays an aggregate";
    child->setValue(4);
    EXPECT_EQ(old->Value(), 0);
    EXPECT_EQ(tips->GetTipDispatch("new")->Value(), 4);

    // A parent under the counter would make the tree loop: refused, nothing changes.
    tips->InstallTipDispatch("grandchild", "child");
    // The chain is already new, child, grandchild, so putting "new" below "grandchild" would close
    // a circle and a sum could never finish.
    EXPECT_EQ(tips->InstallTipDispatch("new", "grandchild"), nullptr);
    EXPECT_EQ(tips->GetTipDispatch("new")->parentTip, nullptr);
    EXPECT_TRUE(logged(errors, "cannot be its parent"));
    // The child became an aggregate when it got a child, so its earlier 4 no longer counts and the
    // 2 set here is the whole sum at the top.
    tips->SetTipNumber("grandchild", 2);
    EXPECT_EQ(tips->GetTipDispatch("new")->Value(), 2);

    tips->SetTipNumber("nobody", 3);  // nothing to set
    EXPECT_EQ(tips->GetTipDispatch("nobody"), nullptr);
}

TEST_F(TipTest, BindingTwiceSubscribesOnceAndDisposalUnsubscribes) {
    auto leaf = tips->InstallTipDispatch("leaf", "");
    auto badge = std::make_unique<TipNumberUIComp>();
    badge->BindleDispatch(leaf);
    badge->BindleDispatch(leaf);
    EXPECT_EQ(leaf->OnChange->count(), 1);
    // An empty pointer unsubscribes the badge but leaves its last counter in numDispatch. The
    // pointer is typed so that the call selects the counter overload and not the one taking a
    // name.
    badge->BindleDispatch(std::shared_ptr<TipDispatch>());
    EXPECT_EQ(leaf->OnChange->count(), 0);
    EXPECT_EQ(badge->numDispatch, leaf) << "kept until the next binding";
    badge->BindleDispatch("leaf");
    EXPECT_EQ(leaf->OnChange->count(), 1);

    // This reference doesn't keep the component alive; it turns false once Dispose has destroyed
    // it.
    uikit::Ref<uikit::Component> ui(badge->tipUI.get());
    badge->Dispose();
    EXPECT_FALSE(ui);
    EXPECT_EQ(leaf->OnChange->count(), 0);
    badge.reset();
    leaf->setValue(3);  // no one left to call

    auto other = std::make_unique<TipNumberUIComp>();
    other->BindleDispatch(leaf);
    // The destructor must unsubscribe as well, or the next change would call into a freed badge.
    other.reset();  // gone without Dispose
    leaf->setValue(4);
    EXPECT_EQ(leaf->OnChange->count(), 0);
}

TEST_F(TipTest, BadgeSitsInItsTargetsTopRightCorner) {
    auto* button = uikit::create<uikit::Component>();
    button->setSize(120, 50);
    TipNumberUIComp badge;
    badge.tipUI->setSize(30, 30);
    // Without an offset the badge is placed at the target's width less its own, 120 - 30 = 90, and
    // at the top edge.
    badge.SetTarget(button);
    EXPECT_EQ(badge.tipUI->parent(), button);
    EXPECT_FLOAT_EQ(badge.tipUI->x(), 90);
    EXPECT_FLOAT_EQ(badge.tipUI->y(), 0);
    badge.SetTarget(button, {120 - 30 - 12, 8});
    EXPECT_FLOAT_EQ(badge.tipUI->x(), 78);
    EXPECT_FLOAT_EQ(badge.tipUI->y(), 8);
    // A null target is ignored: the badge stays on the button it had.
    badge.SetTarget(nullptr);
    EXPECT_EQ(badge.tipUI->parent(), button);
    badge.Dispose();
    EXPECT_EQ(button->numChildren(), 0);
    button->dispose();
}

TEST_F(TipTest, MailBadgeRisesAndFallsWithInboxUpdates) {
    auto* bar = uikit::create<uikit::Component>();
    bar->setSize(400, 80);
    TipNumberUIComp mail;
    mail.InstallBindlerDispatch(AppConst::TIPS_SUB_MAIL, "");
    // Puts a leaf under the counter the badge is bound to, which makes that counter a sum; the
    // mediator writes to this leaf.
    tips->InstallTipDispatch(AppConst::TIPS_SUB_MAIL + "__01", AppConst::TIPS_SUB_MAIL);
    mail.SetTarget(bar);
    MVC::AppReg::Instance()->RegisterMediator<InboxBadgeMediator>();

    std::vector<std::string> seen;
    for (int count : {3, 5, 1, 0, 120}) {
        // Each count replaces the one before: 3 followed by 5 shows "5", not "8".
        mvc::Facade::Instance().SendNotification("UPDATE_INBOX", count);
        seen.push_back(shown(mail));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "5", "1", "hidden", "99"}));
    mail.showNumber = false;
    mvc::Facade::Instance().SendNotification("UPDATE_INBOX", 2);
    EXPECT_EQ(shown(mail), "!");
    mail.Dispose();
    bar->dispose();
}

TEST_F(TipTest, DisposingTheRegistryDropsEveryListener) {
    auto leaf = tips->InstallTipDispatch("leaf", "parent");
    TipNumberUIComp badge;
    badge.BindleDispatch(leaf);
    logs.clear();
    // The badge is still bound here, so the log names its handler as a listener that was dropped.
    tips->Dispose();
    EXPECT_TRUE(tips->AllTips().empty());
    EXPECT_EQ(leaf->OnChange, nullptr);
    EXPECT_TRUE(logged(logs, "TipNumberUIComp.numberChanged"));
    leaf->setValue(2);  // the event is gone: nothing is told
    // The badge reads its value from the bound counter, so it sees the 2 although no event reached
    // it.
    EXPECT_EQ(badge.NumberValue(), 2);
}
