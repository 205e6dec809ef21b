#pragma once

// libcurl's global set-up, done once for the whole program before the first
// easy or multi handle of any client (HTTP, FTP) is made.
void CurlGlobalInit();
