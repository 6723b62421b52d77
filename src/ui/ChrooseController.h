#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/ChrooseItemBase.h"
#include "uikit/EventListener.h"

// Keeps a group of choosers to a single choice: a click makes the clicked item the chosen one.
class ChrooseController {
public:
    using ClickHandler = std::function<void(uikit::EventContext&)>;

    ChrooseController() = default;
    ~ChrooseController();
    ChrooseController(const ChrooseController&) = delete;
    ChrooseController& operator=(const ChrooseController&) = delete;

    ClickHandler OnClickHandler;

    // Builds the group from the choosers found at the paths under parent (found objects that are
    // not choosers are refused with an error). A new binding replaces the earlier one, listeners
    // included.
    void BindTag(uikit::Object* parent, const std::vector<std::string>& paths, ClickHandler handler);
    // Builds the group from the given choosers (empty entries skipped); parent is not read.
    void BindTag(uikit::Object* parent, const std::vector<ChrooseItemBase*>& items, ClickHandler handler);
    // Makes item the chosen one without a click and calls the click handler with it as sender. The
    // flag of an item chosen before is left as it is.
    void SetDefaultChroose(ChrooseItemBase* item);

    ChrooseItemBase* currentChrooseItem() const { return curChroose.get(); }
    std::vector<ChrooseItemBase*> ItemRenderers() const;

private:
    void unbind();
    void add(ChrooseItemBase* item);
    void itemClicked(uikit::EventContext& context);

    std::vector<uikit::Ref<ChrooseItemBase>> itemRenderers;
    uikit::Ref<ChrooseItemBase> curChroose;
};
