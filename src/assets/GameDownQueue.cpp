#include "assets/GameDownQueue.h"

#include <algorithm>
#include <any>

#include "assets/GameDownLoaderControler.h"
#include "uikit/Timers.h"

namespace {

bool listed(const std::vector<GameDownLoaderControler*>& list, const GameDownLoaderControler* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

GameDownQueue& GameDownQueue::instance() {
    static GameDownQueue queue;
    return queue;
}

void GameDownQueue::AddToQueue(GameDownLoaderControler* downItem) {
    if (!downItem) return;
    if (static_cast<int>(queueList.size()) >= MAX_COUNT) {
        if (listed(queueList, downItem) || listed(awaitList, downItem)) return;
        downItem->isWaitFlag = true;
        awaitList.push_back(downItem);
        return;
    }
    if (listed(queueList, downItem)) return;
    // A controller whose hubs are gone could never tell the queue it ended.
    if (!subscribe(downItem)) return;
    queueList.push_back(downItem);
    // Tapped again while the queue had no active one (just after a stop): active now, so it is
    // not waiting any more, and its Loader must not be ignored.
    downItem->isWaitFlag = false;
    std::erase(awaitList, downItem);
}

void GameDownQueue::Dispose() {
    for (GameDownLoaderControler* item : queueList)
        unsubscribe(item);
    // Left set, a waiting flag would make the controller ignore Loader for the rest of the run.
    for (GameDownLoaderControler* item : awaitList)
        item->isWaitFlag = false;
    queueList.clear();
    awaitList.clear();
    uikit::Timers::remove({this, "startNext", nullptr});
}

void GameDownQueue::forget(GameDownLoaderControler* item) {
    const bool active = listed(queueList, item);
    if (active) unsubscribe(item);
    std::erase(queueList, item);
    std::erase(awaitList, item);
    item->isWaitFlag = false;
    // On the next frame: a logout stops its loads and disposes the queue in one go, and nothing
    // may start in between.
    if (active && !awaitList.empty())
        uikit::Timers::callLater({this, "startNext", [this](const std::any&) { startNext(); }});
}

void GameDownQueue::OnComplete(const std::string& bundleName) {
    auto it = std::find_if(queueList.begin(), queueList.end(),
                           [&](GameDownLoaderControler* c) { return c->SceneBundleName() == bundleName; });
    if (it == queueList.end()) return;
    GameDownLoaderControler* item = *it;
    unsubscribe(item);
    queueList.erase(it);
    startNext();
}

void GameDownQueue::OnError(const std::shared_ptr<AssetBundleLoadData>& loadData) {
    if (!loadData) return;
    auto it = std::find_if(queueList.begin(), queueList.end(), [&](GameDownLoaderControler* c) {
        return c->SceneBundleName() == loadData->bundleName;
    });
    if (it == queueList.end()) return;
    GameDownLoaderControler* item = *it;
    item->isWaitFlag = false;
    unsubscribe(item);
    queueList.erase(it);
    startNext();
}

bool GameDownQueue::subscribe(GameDownLoaderControler* item) {
    if (!item->OnComplete || !item->OnError) return false;
    item->OnComplete->Add(LoadComplete{this, &GameDownQueue::OnComplete});
    item->OnError->LoaderSceneErrorAdd(LoadSceneError{this, &GameDownQueue::OnError});
    return true;
}

void GameDownQueue::unsubscribe(GameDownLoaderControler* item) {
    if (item->OnComplete) item->OnComplete->Remove(LoadComplete{this, &GameDownQueue::OnComplete});
    if (item->OnError) item->OnError->LoaderSceneErrorRemove(LoadSceneError{this, &GameDownQueue::OnError});
}

void GameDownQueue::startNext() {
    while (!awaitList.empty() && static_cast<int>(queueList.size()) < MAX_COUNT) {
        GameDownLoaderControler* next = awaitList.front();
        awaitList.erase(awaitList.begin());
        next->isWaitFlag = false;
        if (!subscribe(next)) continue;
        queueList.push_back(next);
        // It keeps the mode its caller set.
        next->Loader();
    }
}
