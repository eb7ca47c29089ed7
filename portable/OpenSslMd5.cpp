// MD5 through OpenSSL's EVP interface (its MD5() call is deprecated in OpenSSL 3).
#include "OpenSslMd5.h"

#include <openssl/evp.h>

bool OpenSslMd5(std::string_view bytes, unsigned char (&digest)[16]) {
    unsigned int length = 0;
    return EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) == 1 &&
           length == 16;
}
