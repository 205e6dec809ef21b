#pragma once

namespace GlobalModule {

// Shows the Internet connection options: the connection-type dialog captioned "Internet
// Connection Options" (there is no dial-up entry dialog on this platform).
void ConnectionSettings();

} // namespace GlobalModule
