/*
 * Reduces a load record's byte counts to a clamped fraction and exposes its plain fields to
 * scripts; the www request is not among the bound fields.
 */
#include "assets/AssetBundleLoadData.h"

#include <algorithm>

#include "script/Binding.h"

SCRIPT_GLOBAL_CLASS(AssetBundleLoadData);

double AssetBundleLoadData::loadedFraction() const {
    // Written as a negated test so that a NaN total also counts as complete, and zero is never
    // divided by.
    if (!(totalBytes > 0)) return 1;
    const double f = loadBytes / totalBytes;
    // 150 of 100 bytes gives 1, and -5 of 100 gives 0; a NaN quotient fails the comparison and
    // gives 0 too.
    return f > 0 ? std::min(f, 1.0) : 0;
}

void AssetBundleLoadData::scriptBind(script::Binder<AssetBundleLoadData>& b) {
    b.name("AssetBundleLoadData")
        .field("prevLoadBytes", &AssetBundleLoadData::prevLoadBytes)
        .field("loadBytes", &AssetBundleLoadData::loadBytes)
        .field("totalBytes", &AssetBundleLoadData::totalBytes)
        .field("nowLoadFile", &AssetBundleLoadData::nowLoadFile)
        .field("bundleName", &AssetBundleLoadData::bundleName)
        .field("nowFileSize", &AssetBundleLoadData::nowFileSize)
        .field("IsDownLoaderMode", &AssetBundleLoadData::IsDownLoaderMode)
        .field("IsFault", &AssetBundleLoadData::IsFault)
        .field("Suspend", &AssetBundleLoadData::Suspend)
        .field("UnZipViedo", &AssetBundleLoadData::UnZipViedo)
        .field("IsUpdateWriteLocalDB", &AssetBundleLoadData::IsUpdateWriteLocalDB)
        .field("IsUpdateWriteLuaScript", &AssetBundleLoadData::IsUpdateWriteLuaScript);
}
