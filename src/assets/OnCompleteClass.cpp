/*
 * Gives scripts the completion hub; the quoted strings are the names script code calls, so
 * renaming a C++ method must leave them unchanged.
 */
#include "assets/OnCompleteClass.h"

#include "script/Binding.h"

SCRIPT_GLOBAL_CLASS(OnCompleteClass);

void OnCompleteClass::scriptBind(script::Binder<OnCompleteClass>& b) {
    b.name("OnCompleteClass")
        .method("Add", &OnCompleteClass::Add)
        .method("Remove", &OnCompleteClass::Remove)
        .method("Send", &OnCompleteClass::Send)
        .method("ClearEvent", &OnCompleteClass::ClearEvent)
        .method("Dispose", &OnCompleteClass::Dispose);
}
