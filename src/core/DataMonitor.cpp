/*
 * Writes one fixed log line; neither the event nor its details are used.
 */
#include "core/DataMonitor.h"

#include "engine/Debug.h"

void DataMonitor::SendZkData(MonitorType /*monitorType*/, const Info& /*info*/) {
    engine::Debug::Log("SendZkData");
}
