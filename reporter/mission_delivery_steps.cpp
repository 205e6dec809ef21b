#include "reporter/mission_delivery_steps.h"

MissionDeliverySteps::MissionDeliverySteps(IMissionWindow& window, IMissionDelivery& delivery, bool& sendingEmail)
    : m_window(window), m_delivery(delivery), m_bSendingEmail(sendingEmail)
{
}

bool MissionDeliverySteps::Archive() { return false; }

void MissionDeliverySteps::EmailReports() {}

void MissionDeliverySteps::ViewResults() {}

void MissionDeliverySteps::WriteEmptyArchiveList() {}
