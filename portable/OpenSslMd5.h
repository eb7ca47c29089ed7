// The MD5 hasher of native builds (tests, fuzzer, benchmark): OpenSSL's libcrypto. The
// Windows programs use the system's CryptoAPI instead.
#pragma once
#include <string_view>

bool OpenSslMd5(std::string_view bytes, unsigned char (&digest)[16]);
