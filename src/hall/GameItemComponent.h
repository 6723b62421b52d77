#pragma once

#include <memory>
#include <string>

#include "core/UpdateListener.h"
#include "tween/Tweens.h"
#include "ui/AppUICompBase.h"
#include "uikit/EventListener.h"

class AssetBundleManager;
class GameDownLoaderControler;
class JackpotComp;
namespace LocalDB {
struct GameConfigTempData;
}
namespace uikit {
class Button;
class Component;
class Controller;
class Image;
class Loader;
class TextField;
}  // namespace uikit

// The lobby's entry to one machine (item "IconItem" of "main"): the machine's art and over it what
// stands between the player and the machine (a level or VIP lock, a package still to download, a
// download waiting or running with its progress); a click acts on that state.
class GameItemComponent : public AppUICompBase {
public:
    // Pages of the art's controller "c1", a row's DisplayMode.
    enum DISPLAY_TYPE {
        NORMAL = 0,
        JACKPORT = 1,
        OPEN_SOON = 2,
        AD = 3,
        BIG_ICON = 4,
        JACKPORT2 = 5,
        MONTH_CARD = 6,
        VIP_ROOT = 7,
    };
    // The art of a column without a game.
    static inline const std::string kPlaceholderUrl = "ui://0kthf2udbg0yxg25x";
    // The progress text after a failed download; a tap on the icon tries again.
    static inline const std::string kDownloadFailedText = "Download failed, tap to retry";

    GameItemComponent();
    ~GameItemComponent() override;

    int gameId = 0;
    int isDown = 0;
    int downLoading = 0;
    std::string game_scene_name;
    GameDownLoaderControler* GameDown = nullptr;
    uikit::Component* unlock_level = nullptr;
    uikit::Controller* state_Unlock_controller = nullptr;
    uikit::TextField* needLevelText = nullptr;
    uikit::Component* state_icon = nullptr;
    uikit::Controller* state_icon_controller = nullptr;
    uikit::Button* btnDown = nullptr;
    uikit::Button* btnLock = nullptr;
    uikit::Component* btnImage = nullptr;
    uikit::Loader* img_Loader = nullptr;
    uikit::Controller* loadingState = nullptr;
    uikit::TextField* txtProgress = nullptr;
    uikit::Image* fillImage = nullptr;
    JackpotComp* jackpot_comp = nullptr;
    uikit::Controller* jackpotCollor = nullptr;
    tween::Tween delayTween;
    float _posY = 355;

    int GameID() const { return gameId; }
    void setGameID(int id);
    std::shared_ptr<const LocalDB::GameConfigTempData> GameConfigTempData() const;

    void ConstructFromXML() override;
    void initComps() override;
    void UpdateData() override;
    void dispose() override;

    void changeState();
    void UpdateState();
    void GameDownLoad();
    void EnterGame();
    void clickHandler(uikit::EventContext& context);
    void SetUnLockPos(int displayMode);

    void DownLoaderCompleteHandler(const std::string& bundleName);
    void DownLoaderError(const std::string& bundleName, const std::string& error);
    void OnUpdateHandler(engine::Object* sender, const MVC::AppRegEventArgs& args);
    void updateProgressValue();

private:
    void resetItem();
    void fullDatd(const LocalDB::GameConfigTempData& row);
    void listener();
    // The bound package's controller while it exists (GameDown is dropped once it is gone).
    GameDownLoaderControler* down();
    // Takes the controller of game_scene_name's package (none without one).
    GameDownLoaderControler* bindDown();
    // Hears the controller's completion and error, once.
    void watch(GameDownLoaderControler* controller);
    void unwatch();
    void setProgress(float fill, const std::string& text);
    void showHint();

    std::weak_ptr<const void> downAlive_;
    engine::Ref<AssetBundleManager> frameSource_;
    // The overlay's height as the item places it, for the display modes that do not move it.
    float unlockY_ = 0;
    // The game whose last download failed: its needs-download state shows the retry message.
    int failedGame_ = 0;
};
