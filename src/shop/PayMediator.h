#pragma once

#include <any>
#include <string>

#include "core/AbsractMediator.h"

// The purchase mediator: registered once at start and never disposed at logout.
class PayMediator : public MVC::AbsractMediator {
public:
    // Sent without body after each points push.
    static inline const std::string ADVICE_OF_GOODS = "arrival_of_goods";

    explicit PayMediator(const std::string& mediatorName) : AbsractMediator(mediatorName) {}
    PayMediator(const std::string& mediatorName, const std::any& view)
        : AbsractMediator(mediatorName, view) {}
};
