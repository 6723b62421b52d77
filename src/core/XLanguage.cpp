#include "core/XLanguage.h"

#include "core/ScriptHost.h"

void XLanguage::Awake() {
    luaPatch = "Language";
    ScriptBehaviour::Awake();
    LanguageTable = luaUse && luaUse->scriptEnv
                        ? luaUse->scriptEnv.get<script::Ref>("LANGUAGE").value_or(script::Ref())
                        : script::Ref();
    if (!LanguageTable.isTable()) LanguageTable.release();
}

std::string XLanguage::getString(const std::string& key) const {
    if (!LanguageTable) return "";
    return LanguageTable.get<std::string>(key).value_or("");
}

std::string XLanguage::GetLanguage(const std::string& key) {
    XLanguage* lang = Instance();
    return lang ? lang->getString(key) : "";
}

SCRIPT_GLOBAL_CLASS(XLanguage);

void XLanguage::scriptBind(script::Binder<XLanguage>& b) {
    b.base<ScriptBehaviour>()
        .field("LanguageTable", &XLanguage::LanguageTable)
        .method("getString", &XLanguage::getString)
        .function("GetLanguage", &XLanguage::GetLanguage);
}
