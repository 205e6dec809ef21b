#pragma once

#include <QString>

namespace GlobalModule {

// The computer's public IP address as the web service that the product
// configuration's IPURL names answers it (plain text), trimmed. sngTimeOut is in
// seconds (45 when not above 0). "" on any failure: no IPURL, no answer, an HTTP
// error status or an empty answer. Shows no message.
QString GetClientIPAddress(float sngTimeOut);

// The program's client IP address: empty until a run fetched it.
QString ClientIPAddress();
void SetClientIPAddress(const QString& address);

} // namespace GlobalModule
