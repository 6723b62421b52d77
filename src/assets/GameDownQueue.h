#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetBundleLoadData.h"
#include "engine/Lifetime.h"

class GameDownLoaderControler;

// The background package downloads, one at a time in the order they were asked for.
class GameDownQueue {
public:
    static constexpr int MAX_COUNT = 1;
    static GameDownQueue& instance();

    // Makes the controller the active download, or queues it (isWaitFlag) behind the active one;
    // never starts a load: the caller calls Loader() next.
    void AddToQueue(GameDownLoaderControler* downItem);
    // Forgets the active and waiting controllers (their waiting flags cleared).
    void Dispose();

    std::vector<GameDownLoaderControler*> queueList;
    std::vector<GameDownLoaderControler*> awaitList;

    std::weak_ptr<const void> aliveToken() const { return life_.token(); }

private:
    friend class GameDownLoaderControler;
    // Drops the controller from both lists (a stopped load); when it was the active one, the first
    // waiting one starts on the next frame, unless the queue is disposed first.
    void forget(GameDownLoaderControler* item);
    void OnComplete(const std::string& bundleName);
    void OnError(const std::shared_ptr<AssetBundleLoadData>& loadData);
    bool subscribe(GameDownLoaderControler* item);
    void unsubscribe(GameDownLoaderControler* item);
    void startNext();
    engine::Lifetime life_;
};
