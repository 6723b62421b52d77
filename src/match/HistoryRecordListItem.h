#pragma once

#include "uikit/Component.h"

namespace SlotMatch {

// A row of the result history, built from the common package's item "historyListItem".
class HistoryRecordListItem : public uikit::Component {
public:
    HistoryRecordListItem() = default;
};

}  // namespace SlotMatch
