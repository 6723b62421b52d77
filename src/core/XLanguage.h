#pragma once

#include <string>

#include "core/Singleton.h"
#include "script/Ref.h"

// The text table: texts shown to the player, looked up by key in the table
// "LANGUAGE" of the script "Language". A missing text reads as the empty text and
// is logged in every build.
class XLanguage : public Singleton<XLanguage> {
public:
    ENGINE_TYPE_NAME("XLanguage")

    script::Ref LanguageTable;

    void Awake() override;
    std::string getString(const std::string& key) const;
    static std::string GetLanguage(const std::string& key);
    static void scriptBind(script::Binder<XLanguage>& b);
};
