#include <string>
#include <vector>

#include "LoginFixture.h"
#include "net/NetConst.h"
#include "player/UserLuckPanInfoVO.h"
#include "ui/AppWindowBase.h"

namespace {

// The lobby's first entry after a login, against the backend: what it asks the lobby server and
// what the answers open.
class LobbyEntry : public LoginRoad {
protected:
    // Logs in and lets the lobby's entry run to its end (the loading layer's "hide" and the
    // requests it leads to).
    void enterLobby() {
        boot();
        guestLogin();
        ASSERT_NE(scene()->hallView, nullptr);
        advanceUntil([] { return false; }, 2);
    }
    std::vector<std::vector<int>> offerRequests() const {
        std::vector<std::vector<int>> out;
        for (const MessageVO& m : backend->lobbyRequests(NetConst::Buy_Coins_Root))
            out.push_back(m.data ? m.data->intValues : std::vector<int>{});
        return out;
    }
};

TEST_F(LobbyEntry, AWheelSpinLeftOpensTheWheelAndClosingItAsksForTheLobbyOffer) {
    enterLobby();
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(backend->lobbyCount(NetConst::GAME_LUCK_PAN_GET_INFO), 1);
    AppWindowBase* wheel = scene()->_dailyBonusView.get();
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(wheel->isShowing());
    EXPECT_TRUE(offerRequests().empty()) << "the wheel comes first";

    const std::vector<MessageVO> banners = backend->lobbyRequests(NetConst::ADVERTISEMENT_GETS);
    ASSERT_EQ(banners.size(), 1u);
    ASSERT_TRUE(banners[0].data);
    EXPECT_EQ(banners[0].data->strValues, std::vector<std::string>{"1.0.2"});

    wheel->hideImmediately();
    advanceUntil([&] { return !offerRequests().empty(); }, 2);
    EXPECT_EQ(offerRequests(), (std::vector<std::vector<int>>{{4, 0}}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LobbyEntry, WithoutASpinTheLobbyAsksForItsOfferAtOnce) {
    UserLuckPanInfoVO spent;
    spent.userLuckPanVO = UserLuckPanVO{.refreshTime = kServerClock + 3'600'000, .num = 0};
    backend->setWheel(spent);
    enterLobby();
    EXPECT_EQ(backend->lobbyCount(NetConst::GAME_LUCK_PAN_GET_INFO), 1);
    EXPECT_EQ(scene()->_dailyBonusView.get(), nullptr);
    EXPECT_EQ(offerRequests(), (std::vector<std::vector<int>>{{4, 0}}));
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

}  // namespace
