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
    // The text with every "{0}" replaced by the value; a table text may hold other braces, which stay.
    static std::string withValue(std::string text, const std::string& value) {
        for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
            text.replace(at, 3, value);
        return text;
    }
    static void scriptBind(script::Binder<XLanguage>& b);
};
