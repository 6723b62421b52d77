#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

// Progress of an asynchronous scene load; done once the scene is built.
struct AsyncOperation {
    float progress = 0;  // 0 .. 0.9 while loading, 1 when done
    bool isDone = false;
    bool allowSceneActivation = true;  // when false the load holds at 0.9
    std::function<void(AsyncOperation&)> completed;
};

// Where a frame hook runs within a frame.
enum class FramePhase {
    BeforeUpdate,  // after Start, before the behaviours' Update
    AfterUpdate,   // after Update, routines and named calls (tweens, toolkit timers)
    AfterLateUpdate,
    OnReset,  // not per frame: run by Engine::reset() so a layer can drop its state
};

// The world: every object, the frame loop and its clock, scenes, and the
// application events. One per process.
class Engine {
public:
    static constexpr int kTargetFrameRate = 60;

    // --- frame loop and clock ---
    // Runs one frame of `dt` seconds of unscaled time.
    static void step(float dt = 1.0f / kTargetFrameRate);
    static void runFrames(int n, float dt = 1.0f / kTargetFrameRate);
    // Runs 60-per-second frames until `seconds` of unscaled time have passed.
    static void advance(double seconds);
    // Runs frames in real time at the target frame rate until quit() or `until` says stop.
    static void runRealtime(const std::function<bool()>& until = {});
    static bool inFrame();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);

    using HookId = int;
    // Work of a platform layer run every frame at `phase` (lower order first).
    static HookId addFrameHook(FramePhase phase, std::function<void()> fn, int order = 0);
    static void removeFrameHook(HookId id);

    // --- objects ---
    // Deferred to the end of the frame (at once when called outside a frame).
    static void Destroy(Object* o);
    static void DestroyImmediate(Object* o);
    // First active and enabled T in the loaded scenes, and how many there are.
    template <class T>
    static T* FindObjectOfType() {
        for (GameObject* go : allObjects())
            if (go->activeInHierarchy())
                for (T* t : go->GetComponents<T>())
                    return t;
        return nullptr;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        for (GameObject* go : allObjects())
            if (go->activeInHierarchy())
                for (T* t : go->GetComponents<T>())
                    out.push_back(t);
        return out;
    }
    static std::vector<GameObject*> allObjects();  // creation order, pending destroys left out
    static std::vector<GameObject*> rootObjects();

    // --- scenes ---
    using SceneBuilder = std::function<void()>;
    static void registerScene(const std::string& name, SceneBuilder builder);
    static bool hasScene(const std::string& name);
    // Destroys every object not marked to survive, then builds the scene. Inside a
    // frame the load happens at the end of that frame. Answers false for an unknown name.
    static bool LoadScene(const std::string& name);
    // Loads over the next frames, with progress; the scene is built on the frame
    // the operation completes.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static const std::string& activeSceneName();
    using SceneListener = std::function<void(const std::string&)>;
    static int addSceneLoadedListener(SceneListener fn);
    static void removeSceneLoadedListener(int id);

    // --- application events ---
    static void setFocus(bool focused);
    static void setPause(bool paused);
    static bool focused();
    static bool paused();
    // Delivers the quit event to every behaviour, then destroys everything (at the
    // end of the frame when asked inside one).
    static void quit();
    static bool quitRequested();

    // Starts a new run (for tests and restarts): destroys every object, forgets the
    // scenes, their listeners and the application events, and starts the clock, the
    // frame rate and the device facts from their defaults. Frame hooks stay
    // registered; their OnReset hooks run.
    static void reset();

private:
    friend class GameObject;
    friend class Behaviour;
    static void registerObject(std::unique_ptr<GameObject> go);
    static void registerBehaviour(Behaviour* b);
    static void unregisterBehaviour(Behaviour* b);
    static void destroyNow(Object* o);
    static void destroyGameObject(GameObject* go);
    static void destroyComponent(Component* c);
    static void runHooks(FramePhase phase);
    static void flushDestroys();
    static void doLoadScene(const std::string& name);
    static void doQuit();
    template <class F>
    static void forEachBehaviour(F&& f);
};

}  // namespace engine
