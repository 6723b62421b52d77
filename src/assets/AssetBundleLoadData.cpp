#include "assets/AssetBundleLoadData.h"

#include "script/Binding.h"

SCRIPT_GLOBAL_CLASS(AssetBundleLoadData);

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
