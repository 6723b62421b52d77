/*
 * Wraps the level-up tip in a window that SceneWindowMgr shows and hides; the tip's collect button
 * ends it through Close(true).
 */
#include "hall/player/LevelUpWindow.h"

#include "engine/Debug.h"
#include "ui/CommonUIPackage.h"
#include "ui/SceneWindowMgr.h"
#include "uikit/Root.h"

LevelUpWindow::LevelUpWindow() {
    levelComp = CommonUIPackage::createAs<LevelUpComp>("levelup_tip");
    if (!levelComp) {
        engine::Debug::LogError("LevelUpWindow: the item 'levelup_tip' of '" + CommonUIPackage::packageName +
                                "' is not a LevelUpComp");
        // levelComp stays null here, which is why OnShown checks it.
        return;
    }
    setContentPane(levelComp);
    if (uikit::Root* root = uikit::Root::inst()) centerOn(root);
}

LevelUpWindow* LevelUpWindow::Open() {
    SceneWindowMgr* windows = SceneWindowMgr::instance();
    LevelUpWindow* win = windows ? windows->ShowWin<LevelUpWindow>({}, true, true) : nullptr;
    levelWin = uikit::Ref<LevelUpWindow>(win);
    return win;
}

void LevelUpWindow::Close(bool destry) {
    if (SceneWindowMgr* windows = SceneWindowMgr::instance()) windows->HideWin<LevelUpWindow>(destry);
}

void LevelUpWindow::OnShown() {
    if (levelComp) levelComp->UpdateData();
}

// With nothing to animate, showing goes straight on to OnShown, so a window that is shown again
// gets the current level's values.
void LevelUpWindow::DoShowAnimation() {
    OnShown();
}

void LevelUpWindow::DoHideAnimation() {
    hideImmediately();
}
