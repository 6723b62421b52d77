/*
 * Binds a group of choosers to one click listener and moves the chosen flag from item to item.
 * Both forms of BindTag store the handler, drop the old group and add the new items; after that a
 * click or SetDefaultChroose updates the choice first and calls the handler last, so the handler
 * already sees the new current item.
 */
#include "ui/ChrooseController.h"

#include "engine/Debug.h"
#include "ui/GObjectUtils.h"

ChrooseController::~ChrooseController() {
    // The items can outlive the controller, and their listeners point at it.
    unbind();
}

void ChrooseController::unbind() {
    // The listener removed must be the same object and method pair that add registers. Empty
    // references are skipped.
    for (auto& ref : itemRenderers)
        if (ChrooseItemBase* item = ref.get()) item->onClick.remove({this, &ChrooseController::itemClicked});
    itemRenderers.clear();
}

void ChrooseController::add(ChrooseItemBase* item) {
    itemRenderers.emplace_back(item);
    item->onClick.add({this, &ChrooseController::itemClicked});
}

void ChrooseController::BindTag(uikit::Object* parent, const std::vector<std::string>& paths,
                                ClickHandler handler) {
    OnClickHandler = std::move(handler);
    unbind();
    for (const std::string& path : paths) {
        uikit::Object* found = GObjectUtils::GetChildByPath(parent, path);
        if (!found) continue;
        auto* item = dynamic_cast<ChrooseItemBase*>(found);
        if (!item) {
            engine::Debug::LogError("ChrooseController.BindTag: '" + path + "' is not a chooser");
            continue;
        }
        add(item);
    }
}

void ChrooseController::BindTag(uikit::Object*, const std::vector<ChrooseItemBase*>& items,
                                ClickHandler handler) {
    OnClickHandler = std::move(handler);
    unbind();
    for (ChrooseItemBase* item : items)
        if (item) add(item);
}

void ChrooseController::itemClicked(uikit::EventContext& context) {
    auto* sender = dynamic_cast<ChrooseItemBase*>(context.sender);
    if (sender) {
        // The old item is cleared before the new one is set. When the chosen item is clicked again
        // both are the same object, and this order leaves its flag true.
        if (ChrooseItemBase* current = curChroose.get()) {
            current->chrooseFlag = false;
            current->UpdateRenderer();
        }
        curChroose = uikit::Ref<ChrooseItemBase>(sender);
        sender->chrooseFlag = true;
        sender->UpdateRenderer();
    } else {
        curChroose.reset();
    }
    if (OnClickHandler) OnClickHandler(context);
}

void ChrooseController::SetDefaultChroose(ChrooseItemBase* item) {
    curChroose = uikit::Ref<ChrooseItemBase>(item);
    if (item) {
        item->chrooseFlag = true;
        item->UpdateRenderer();
    }
    if (OnClickHandler) {
        uikit::EventContext context;
        // With no item the choice is emptied and the handler still runs, so it must accept a null
        // sender. The context lives only for this call and must not be kept.
        context.sender = item;
        context.initiator = item;
        OnClickHandler(context);
    }
}

std::vector<ChrooseItemBase*> ChrooseController::ItemRenderers() const {
    std::vector<ChrooseItemBase*> out;
    // Empty references are left out, so the result can be shorter than the bound group.
    for (auto& ref : itemRenderers)
        if (ChrooseItemBase* item = ref.get()) out.push_back(item);
    return out;
}
