#pragma once
#include <string>

// libcurl is opened by the first transfer, on the network thread, not when the program starts: its
// libraries (TLS, Kerberos, LDAP, compression...) then load beside the app's launch instead of before it.
// The libcurl functions the transport uses are defined in CurlLibrary.cpp and call into the opened library.
class CurlLibrary {
public:
    static constexpr const char* kFileName = "libcurl.so.4";

    // Opens the library (once; later calls wait for the first and return its result). False, with the
    // reason, when it cannot be opened. Any thread may call it.
    static bool load(std::string* error = nullptr);
};
