/*
 * Loads, shares and releases the bundles of one group. LoadAssetBundle registers a relation and
 * hands over to a callback; the Load routine then walks the dependencies depth first and fetches
 * the bundle itself last. Both sides meet in abRelationDict, where the flags loading, failed and
 * finish tell other loads what to wait for or redo. References recorded on the way down decide in
 * Dispose what may be unloaded. Asset lookups go through assetCacheDict first, which has a life of
 * its own: releasing a bundle does not empty its cache.
 */
#include "assets/OneSceneAssetBundles.h"

#include <algorithm>

#include "assets/HotUpdateManager.h"
#include "core/PathUtil.h"
#include "engine/Debug.h"
#include "engine/Resources.h"

using engine::Debug;

namespace {

std::string noManifestText(const std::string& bundleName) {
    return "the bundle manifest is not loaded: " + bundleName + " cannot be loaded";
}

// The end of a relation's load: over, released, or its group gone. Made outside the routine,
// from named values: g++ 12 destroys temporaries of a co_await operand twice.
engine::WaitUntil loadEnded(const OneSceneAssetBundles* group, std::weak_ptr<const void> alive,
                            std::weak_ptr<AssetBundleRelation> relation) {
    // The group is a raw pointer, so the lifetime token must be tested before it is used. The
    // relation is held weakly so that waiting does not keep a released one alive. Comparing
    // pointers, not names, also ends the wait when a new relation has taken the same name.
    return engine::WaitUntil{[group, alive, relation] {
        if (alive.expired()) return true;
        const std::shared_ptr<AssetBundleRelation> r = relation.lock();
        return !r || !r->loading || group->relation(r->bundleName) != r.get();
    }};
}

// Having no manager counts as having no manifest, which is why code that runs straight after this
// check can use Instance() without testing it.
bool manifestLoaded() {
    HotUpdateManager* hot = HotUpdateManager::Instance();
    return hot && hot->ManifestFinish();
}

}  // namespace

// Returns an owning pointer, so a caller can go on using the relation after it has been erased
// from the list.
std::shared_ptr<AssetBundleRelation> OneSceneAssetBundles::shared(const std::string& bundleName) const {
    for (const auto& r : abRelationDict)
        if (r->bundleName == bundleName) return r;
    return nullptr;
}

// The plain pointer is good only while the relation stays registered or is owned elsewhere; after
// a co_await, look it up again.
AssetBundleRelation* OneSceneAssetBundles::relation(const std::string& bundleName) const {
    return shared(bundleName).get();
}

// Points into a vector element: adding a cache or erasing one can leave the pointer dangling, so
// don't keep it.
AssetCaching* OneSceneAssetBundles::cache(const std::string& bundleName) {
    for (auto& [name, c] : assetCacheDict)
        if (name == bundleName) return &c;
    return nullptr;
}

AssetCaching& OneSceneAssetBundles::makeCache(const std::string& bundleName) {
    if (AssetCaching* c = cache(bundleName)) return *c;
    return assetCacheDict.emplace_back(bundleName, AssetCaching()).second;
}

void OneSceneAssetBundles::LoadAssetBundle(const std::string& bundleName, LoadProgress lp, LoadError le,
                                           LoadAssetBundleCallback labcb) {
    std::shared_ptr<AssetBundleRelation> known = shared(bundleName);
    // Covers a running load, a finished one and one registered but not yet started; only a failed
    // relation at rest goes on.
    if (known && (known->loading || !known->failed)) {
        Debug::LogWarning("the bundle is already loaded: " + bundleName);
        return;
    }
    if (!manifestLoaded()) {
        const std::string message = noManifestText(bundleName);
        Debug::LogError(message);
        le(bundleName, message);
        return;
    }
    // A load that failed is made anew: released first, unless other bundles still hold it.
    if (known && known->GetAllReferences().empty()) {
        Dispose(bundleName);
        // Dispose has taken the relation out of the list; without this reset the code below would
        // renew an object that no lookup finds any more.
        known.reset();
    }
    std::shared_ptr<AssetBundleLoadData> data = GenerateAssetBundleLoadData(bundleName);
    // A relation that others still refer to is renewed in place, so it keeps its entry and its
    // position in abRelationDict.
    if (known)
        known->Renew(std::move(lp), std::move(le), std::move(data));
    else
        abRelationDict.push_back(
            std::make_shared<AssetBundleRelation>(bundleName, std::move(lp), std::move(le), std::move(data)));
    // Comes last because loadBundle ends at once for a name that is not registered.
    labcb(sceneName, bundleName);
}

engine::Routine OneSceneAssetBundles::Load(std::string bundleName) {
    // The empty chain marks this bundle as the requested one, which makes loadBundle report a
    // failed dependency itself.
    return loadBundle(std::move(bundleName), {});
}

engine::Routine OneSceneAssetBundles::LoadDependence(std::string bundleName, std::string referenceBundleName,
                                                     LoadProgress lp, LoadError le,
                                                     std::shared_ptr<AssetBundleLoadData> loadData) {
    return loadDependence(std::move(bundleName), std::move(referenceBundleName), std::move(lp), std::move(le),
                          std::move(loadData), {});
}

engine::Routine OneSceneAssetBundles::loadBundle(std::string bundleName, std::vector<std::string> chain) {
    const std::weak_ptr<const void> alive = life_.token();
    // Owning the relation keeps its fields valid through the waits below, even if the group drops
    // it meanwhile.
    const std::shared_ptr<AssetBundleRelation> rel = shared(bundleName);
    if (!rel || rel->loading) co_return;
    const bool requested = chain.empty();
    if (!manifestLoaded()) {
        // Not left registered as loading: the caller hears of it and may ask again.
        rel->failed = true;
        const std::string message = noManifestText(bundleName);
        Debug::LogError(message);
        // Copied out and called only after Dispose, so a listener that asks again from inside the
        // call doesn't meet the old unreferenced entry.
        const LoadError le = rel->errorFunc;
        if (rel->GetAllReferences().empty()) Dispose(bundleName);
        le(bundleName, message);
        co_return;
    }
    rel->loading = true;
    rel->failed = false;
    // Numbers this run. If it holds 4 and a later run on the same relation makes it 5, gone()
    // turns true here and this run leaves the flags to the newer one.
    const int generation = ++rel->generation;
    // The relation may be released or renewed while a nested routine waits.
    auto gone = [&] { return alive.expired() || shared(bundleName) != rel || rel->generation != generation; };
    // The chain reveals cycles. If A needs B, B needs C and C needs A, C's load carries A, B, C;
    // it finds A loading and in the chain, so it doesn't wait and C is fetched first, then B, then
    // A. Waiting there would block all three for good.
    chain.push_back(bundleName);

    std::string failedDependency;
    for (const std::string& dep : HotUpdateManager::Instance()->GetDependencies(bundleName)) {
        if (dep.empty() || dep == bundleName) continue;
        // Recorded before the wait, so that a Dispose during the load finds the dependency and
        // drops the reference to it.
        rel->AddDependence(dep);
        co_await loadDependence(dep, bundleName, rel->progressFunc, rel->errorFunc, rel->loadData, chain);
        // Must precede any use of the group: after the wait, `this` may no longer exist.
        if (gone()) co_return;
        const AssetBundleRelation* d = relation(dep);
        // A dependency left out by a suspended load is skipped; any other that is missing failed.
        if (d ? d->failed : !(rel->loadData && rel->loadData->Suspend)) {
            failedDependency = dep;
            break;
        }
    }
    if (!failedDependency.empty()) {
        // Clearing loading is what wakes the loads waiting in loadEnded; they then read failed.
        rel->loading = false;
        rel->failed = true;
        // The record is shared by the loads below one request, and loadDependence registers no new
        // bundle for a record marked this way.
        if (rel->loadData) rel->loadData->IsFault = true;
        // A nested load stays silent here and only leaves failed set. Its caller sees that flag
        // and stops too, so the message comes once, from the outermost bundle.
        if (requested) {
            const std::string message =
                "dependency " + failedDependency + " of " + bundleName + " failed to load";
            Debug::LogError(message);
            const LoadError le = rel->errorFunc;
            le(bundleName, message);
        }
        co_return;
    }

    // Reached only when no dependency counted as failed, so the fetch starts after them.
    co_await rel->Load();
    if (gone()) co_return;
    rel->loading = false;
    if (!rel->finish) rel->failed = true;
}

engine::Routine OneSceneAssetBundles::loadDependence(std::string bundleName, std::string referenceBundleName,
                                                     LoadProgress lp, LoadError le,
                                                     std::shared_ptr<AssetBundleLoadData> loadData,
                                                     std::vector<std::string> chain) {
    const std::weak_ptr<const void> alive = life_.token();
    if (AssetBundleRelation* known = relation(bundleName)) {
        // Added in every state, even in a cycle, so Dispose won't unload the bundle while the
        // referrer holds it. A bundle that is already loaded needs nothing more.
        known->AddReference(referenceBundleName);
        if (known->loading) {
            // Fetched by another load: wait for its end, unless this load is what it waits on.
            if (std::find(chain.begin(), chain.end(), bundleName) != chain.end()) co_return;
            const std::weak_ptr<AssetBundleRelation> weak = shared(bundleName);
            // The outcome isn't examined here; the calling loadBundle looks the dependency up
            // again and reads its failed flag.
            co_await loadEnded(this, alive, weak);
        } else if (known->failed) {
            // A fetch that failed before is made anew, as part of this load.
            known->Renew(std::move(lp), std::move(le), std::move(loadData));
            co_await loadBundle(bundleName, std::move(chain));
        }
        co_return;
    }
    // Leaves the dependency unregistered; the caller tells the two cases apart by Suspend,
    // skipping on a suspended load and failing otherwise.
    if (loadData && (loadData->IsFault || loadData->Suspend)) co_return;
    auto made =
        std::make_shared<AssetBundleRelation>(bundleName, std::move(lp), std::move(le), std::move(loadData));
    // Set before the load starts, so that loadBundle's own Dispose on a missing manifest leaves
    // this entry in place.
    made->AddReference(referenceBundleName);
    abRelationDict.push_back(std::move(made));
    co_await loadBundle(bundleName, std::move(chain));
}

std::shared_ptr<AssetBundleLoadData> OneSceneAssetBundles::GenerateAssetBundleLoadData(
    const std::string& bundleName) {
    auto data = std::make_shared<AssetBundleLoadData>(bundleName);
    std::vector<VersionFileInfo> files;
    const std::string platform = PathUtil::GetPlatformName();
    // Without a manager the list stays empty and nothing is added to totalBytes.
    if (HotUpdateManager* hot = HotUpdateManager::Instance())
        hot->getAllVersionDependcies(platform, bundleName, files);
    for (const VersionFileInfo& f : files)
        data->totalBytes += static_cast<double>(f.fileSize);
    Debug::LogFormat("loading the bundle: {0}, platform: {1}, size: {2}", bundleName, platform,
                     data->totalBytes);
    return data;
}

// Tells whether the bundle is registered at all, so it is also true after the load has finished or
// failed; IsFinsh tells completion.
bool OneSceneAssetBundles::IsLoading(const std::string& bundleName) const {
    return relation(bundleName) != nullptr;
}

bool OneSceneAssetBundles::IsFinsh(const std::string& bundleName) const {
    const AssetBundleRelation* r = relation(bundleName);
    return r && r->finish;
}

std::shared_ptr<engine::Object> OneSceneAssetBundles::LoadAsset(const std::string& bundleName,
                                                                const std::string& assetName) {
    // A null result means the asset was never cached, an empty list means a remembered miss. The
    // cache answers even when the bundle itself has been released.
    if (AssetCaching* c = cache(bundleName))
        if (const auto* cached = c->GetAsset(assetName)) return cached->empty() ? nullptr : cached->front();
    AssetBundleRelation* r = relation(bundleName);
    if (!r) {
        Debug::Log("the bundle " + bundleName + " is not loaded, cannot get the asset");
        return nullptr;
    }
    std::shared_ptr<engine::Object> asset = r->LoadAsset(assetName);
    // A miss is remembered only once the bundle is open: during its fetch the asset may still come.
    if (asset)
        makeCache(bundleName).AddAsset(assetName, TempObject({asset}));
    else if (r->AB())
        makeCache(bundleName).AddAsset(assetName, TempObject());
    return asset;
}

std::vector<std::shared_ptr<engine::Object>> OneSceneAssetBundles::LoadAllAssets(
    const std::string& bundleName) {
    AssetBundleRelation* r = relation(bundleName);
    if (!r) {
        Debug::Log("the bundle " + bundleName + " is not loaded, cannot get the asset");
        return {};
    }
    return r->LoadAllAssets();
}

std::vector<std::shared_ptr<engine::Object>> OneSceneAssetBundles::LoadAssetWithSubAssets(
    const std::string& bundleName, const std::string& assetName) {
    if (AssetCaching* c = cache(bundleName))
        if (const auto* cached = c->GetAsset(assetName)) return *cached;
    AssetBundleRelation* r = relation(bundleName);
    if (!r) {
        Debug::Log("the bundle " + bundleName + " is not loaded, cannot get the asset");
        return {};
    }
    // The whole list is cached under the asset's name, in the same cache LoadAsset reads, which
    // returns its first object.
    std::vector<std::shared_ptr<engine::Object>> assets = r->LoadAssetWithSubAssets(assetName);
    // As with LoadAsset: a miss (an empty entry) is remembered once the bundle is open.
    if (!assets.empty() || r->AB()) makeCache(bundleName).AddAsset(assetName, TempObject(assets));
    return assets;
}

engine::AssetBundle* OneSceneAssetBundles::GetAB(const std::string& bundleName) const {
    const AssetBundleRelation* r = relation(bundleName);
    return r ? r->AB() : nullptr;
}

void OneSceneAssetBundles::UnLoadAsset(const std::string& bundleName, const std::string& assetName) {
    AssetCaching* c = cache(bundleName);
    if (!c) {
        Debug::Log("the bundle " + bundleName + " has no cached assets, cannot unload the asset");
        return;
    }
    c->UnLoadAsset(assetName);
    engine::Resources::UnloadUnusedAssets();
}

void OneSceneAssetBundles::UnLoadAllAsset(const std::string& bundleName) {
    auto it = std::find_if(assetCacheDict.begin(), assetCacheDict.end(),
                           [&](const auto& entry) { return entry.first == bundleName; });
    if (it == assetCacheDict.end()) {
        Debug::Log("the bundle " + bundleName + " has no cached assets, cannot unload the asset");
        return;
    }
    // Taken out of the list before unloading, so no lookup meets a half-emptied cache.
    AssetCaching gone = std::move(it->second);
    assetCacheDict.erase(it);
    gone.UnLoadAllAssets();
    engine::Resources::UnloadUnusedAssets();
}

void OneSceneAssetBundles::UnLoadAll() {
    // The names are copied because UnLoadAllAsset erases from the list being walked. Caches made
    // in the order a, b, c go as c, b, a.
    std::vector<std::string> names;
    for (const auto& entry : assetCacheDict)
        names.push_back(entry.first);
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        UnLoadAllAsset(*it);
    assetCacheDict.clear();
}

void OneSceneAssetBundles::Dispose(const std::string& bundleName) {
    const std::shared_ptr<AssetBundleRelation> r = shared(bundleName);
    // A bundle that others still hold keeps its own hold on its dependencies too.
    if (!r || !r->GetAllReferences().empty()) return;
    // Erased before the dependencies are visited, so a path leading back to this name finds
    // nothing and the recursion ends; `r` keeps the object alive until then.
    std::erase(abRelationDict, r);
    r->Dispose();
    for (const std::string& dep : r->GetAllDependences()) {
        // With A and B both needing C, disposing A only takes A off C's references; disposing B
        // then removes the last one and releases C.
        AssetBundleRelation* d = relation(dep);
        if (d && d->RemoveReference(bundleName)) Dispose(dep);
    }
}

void OneSceneAssetBundles::DisposeAll() {
    std::vector<std::string> names;
    for (const auto& r : abRelationDict)
        names.push_back(r->bundleName);
    // A requested bundle is registered before the dependencies it brings in. With A needing B, B
    // comes up first and is skipped because A holds it; then A goes and releases B.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        Dispose(*it);
    // Whatever is left (held in a cycle) is unloaded too, so a later load can open it again.
    auto rest = std::move(abRelationDict);
    abRelationDict.clear();
    for (const auto& r : rest)
        r->Dispose();
}

void OneSceneAssetBundles::DisposeAndUnLoadAll() {
    // Cached assets are let go before the bundles they were loaded from.
    UnLoadAll();
    DisposeAll();
}

void OneSceneAssetBundles::GetAllAssetNames(const std::string& bundleName) {
    if (AssetBundleRelation* r = relation(bundleName)) r->GetAllAssetNames();
}
