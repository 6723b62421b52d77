#include "hall/HallView.h"

HallView::HallView() = default;
HallView::~HallView() = default;

void HallView::Dispose() {}
