#include "uikit/ComboBox.h"

#include <algorithm>

#include "uikit/Button.h"
#include "uikit/List.h"
#include "uikit/Loader.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/ScriptValues.h"
#include "uikit/TextField.h"
#include "uikit/XmlUtil.h"

namespace uikit {

void ComboBox::dispose() {
    if (isDisposed()) return;
    if (dropdown_) dropdown_->dispose();
    Component::dispose();
}

void ComboBox::setItems(std::vector<std::string> items) {
    items_ = std::move(items);
    if (selected_ >= static_cast<int>(items_.size())) selected_ = items_.empty() ? -1 : 0;
    if (selected_ < 0 && !items_.empty()) selected_ = 0;
    showSelected();
}

void ComboBox::setSelectedIndex(int i) {
    if (i < -1 || i >= static_cast<int>(items_.size())) return;
    selected_ = i;
    showSelected();
}

std::string ComboBox::text() const {
    return selected_ >= 0 && selected_ < static_cast<int>(items_.size()) ? items_[selected_] : std::string();
}

std::string ComboBox::value() const {
    return selected_ >= 0 && selected_ < static_cast<int>(values_.size()) ? values_[selected_]
                                                                          : std::string();
}

void ComboBox::setValue(const std::string& v) {
    auto it = std::find(values_.begin(), values_.end(), v);
    setSelectedIndex(it == values_.end() ? -1 : static_cast<int>(it - values_.begin()));
}

bool ComboBox::isDropdownShown() const {
    return dropdown_ && dropdown_->parent();
}

void ComboBox::showSelected() {
    if (Object* t = titleObject_.get()) {
        if (auto* tf = dynamic_cast<TextField*>(t))
            tf->setText(text());
        else if (auto* lb = dynamic_cast<Label*>(t))
            lb->setTitle(text());
    }
    if (auto* ld = dynamic_cast<Loader*>(iconObject_.get()))
        ld->setURL(selected_ >= 0 && selected_ < static_cast<int>(icons_.size()) ? icons_[selected_]
                                                                                 : std::string());
}

void ComboBox::handleClick(EventContext&) {
    if (!isDropdownShown()) showDropdown();
}

void ComboBox::buildDropdown() {
    if (dropdown_) return;
    if (!dropdownUrl_.empty()) {
        if (auto* c = dynamic_cast<Component*>(Package::createObjectFromURL(dropdownUrl_))) {
            dropdown_ = Ref<Component>(c);
            list_ = Ref<List>(c->getChild<List>("list"));
        }
    }
    if (!list_) {
        if (dropdown_) dropdown_->dispose();
        auto* c = create<Component>();
        auto* l = create<List>();
        l->setName("list");
        l->setupScroll(ScrollType::Vertical);
        c->addChild(l);
        dropdown_ = Ref<Component>(c);
        list_ = Ref<List>(l);
    }
    list_->onClickItem.add({this, &ComboBox::itemClicked});
}

void ComboBox::fillList() {
    List* l = list_.get();
    const int n = static_cast<int>(items_.size());
    if (!l->defaultItem().empty()) {
        l->itemRenderer = [this](int i, Object* o) {
            if (auto* lb = dynamic_cast<Label*>(o)) {
                lb->setTitle(items_[i]);
                if (i < static_cast<int>(icons_.size())) lb->setIcon(icons_[i]);
            }
        };
        l->setNumItems(n);
    } else {
        l->removeChildren(0, -1, true);
        for (int i = 0; i < n; ++i) {
            auto* b = create<Button>();
            b->setSize(width(), itemHeight);
            b->setTitle(items_[i]);
            l->addChild(b);
        }
    }
    const int shown = std::min(n, std::max(1, visibleItemCount));
    const float rowH = l->numChildren() > 0 ? l->getChildAt(0)->height() + l->lineGap() : itemHeight;
    l->setSize(width(), shown * rowH - (shown > 0 ? l->lineGap() : 0));
    dropdown_->setSize(l->width(), l->height());
    l->clearSelection();
    if (selected_ >= 0) l->addSelection(selected_, true);
}

void ComboBox::showDropdown() {
    buildDropdown();
    fillList();
    Root* r = root();
    (r ? r : Root::inst())->showPopup(dropdown_.get(), this, PopupDirection::Down);
}

void ComboBox::itemClicked(EventContext& c) {
    auto* item = c.dataAs<Object*>();
    List* l = list_.get();
    if (!l || !item) return;
    const int index = l->childIndexToItemIndex(l->getChildIndex(item));
    Root* r = dropdown_->root();
    if (r) r->hidePopup(dropdown_.get());
    if (index != selected_ && index >= 0) {
        setSelectedIndex(index);
        onChanged.call();
    }
}

void ComboBox::constructExtension(const pugi::xml_node& item) {
    using namespace detail;
    titleObject_ = Ref<Object>(getChild("title"));
    iconObject_ = Ref<Object>(getChild("icon"));
    if (auto x = item.child("combobox")) {
        dropdownUrl_ = attrStr(x, "dropdown");
        visibleItemCount = attrInt(x, "visibleItemCount", visibleItemCount);
    }
}

void ComboBox::setupAfterAdd(const pugi::xml_node& e) {
    using namespace detail;
    Component::setupAfterAdd(e);
    auto x = e.child("combobox");
    if (!x) return;
    std::vector<std::string> items, values, icons;
    for (auto li : x.children("li")) {
        items.push_back(attrStr(li, "title"));
        values.push_back(attrStr(li, "value"));
        icons.push_back(attrStr(li, "icon"));
    }
    values_ = std::move(values);
    icons_ = std::move(icons);
    visibleItemCount = attrInt(x, "visibleItemCount", visibleItemCount);
    setItems(std::move(items));
    if (hasAttr(x, "selectedIndex")) setSelectedIndex(attrInt(x, "selectedIndex", 0));
}

// --- scripts ---

SCRIPT_GLOBAL_CLASS(uikit::ComboBox);

void ComboBox::scriptBind(script::Binder<ComboBox>& b) {
    b.name("uikit.ComboBox")
        .base<Component>()
        .function("create", [] { return create<ComboBox>(); })
        .property("items", &ComboBox::items, &ComboBox::setItems)
        .property("values", &ComboBox::values, &ComboBox::setValues)
        .property("icons", &ComboBox::icons, &ComboBox::setIcons)
        .property("selectedIndex", &ComboBox::selectedIndex, &ComboBox::setSelectedIndex)
        .property("text", &ComboBox::text)
        .property("value", &ComboBox::value, &ComboBox::setValue)
        .field("visibleItemCount", &ComboBox::visibleItemCount)
        .field("itemHeight", &ComboBox::itemHeight)
        .property("dropdown", &ComboBox::dropdown)
        .method("isDropdownShown", &ComboBox::isDropdownShown)
        .property("onChanged", [](ComboBox& c) { return &c.onChanged; });
}

}  // namespace uikit
