/*
 * Keeps the table of player texts that the script defines and answers lookups by key from it.
 * GetLanguage goes through the singleton instance to getString, and both give the empty text for a
 * miss. A lookup finds texts only after Awake has taken the table from the script.
 */
#include "core/XLanguage.h"

#include <optional>

#include "core/ScriptHost.h"
#include "engine/Debug.h"

void XLanguage::Awake() {
    luaPatch = "Language";
    ScriptBehaviour::Awake();
    LanguageTable = luaUse && luaUse->scriptEnv
                        ? luaUse->scriptEnv.get<script::Ref>("LANGUAGE").value_or(script::Ref())
                        : script::Ref();
    // A LANGUAGE that is not a table is dropped here, so getString can treat it like one never
    // defined.
    if (!LanguageTable.isTable()) LanguageTable.release();
}

std::string XLanguage::getString(const std::string& key) const {
    // Callers skip what an empty text would show; the miss itself is missing content, so it is
    // written in every build.
    if (!LanguageTable) {
        engine::Debug::LogFault("XLanguage: no text '" + key +
                                "': the script Language defined no table LANGUAGE");
        return "";
    }
    std::optional<std::string> text = LanguageTable.get<std::string>(key);
    if (!text) {
        engine::Debug::LogFault("XLanguage: no text '" + key + "' in the text table LANGUAGE");
        return "";
    }
    return *text;
}

// Without an instance the answer is empty too, but no miss is logged.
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
