/*
 * Gives scripts the bundle-error side of the failure hub; the scene-error methods are not bound
 * here, so only C++ code reaches them through this class.
 */
#include "assets/OnErrorClass.h"

#include "script/Binding.h"

SCRIPT_GLOBAL_CLASS(OnErrorClass);

void OnErrorClass::scriptBind(script::Binder<OnErrorClass>& b) {
    b.name("OnErrorClass")
        .method("BundleLoaderErrorAdd", &OnErrorClass::BundleLoaderErrorAdd)
        .method("BundleLoaderErrorRemove", &OnErrorClass::BundleLoaderErrorRemove)
        .method("SendBundleLoaderError", &OnErrorClass::SendBundleLoaderError)
        .method("ClearEvent", &OnErrorClass::ClearEvent)
        .method("Dispose", &OnErrorClass::Dispose);
}
