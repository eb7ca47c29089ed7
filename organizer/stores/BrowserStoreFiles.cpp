// File work for the browsers' stores: whole-file reads, the profile lock probe, the
// replace-on-success write, the places snapshot and CryptoAPI's MD5.
#include "BrowserStoreFiles.h"

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <vector>

#include "ErrorNumbers.h"
#include "FileReplace.h"
#include "FirefoxPlaces.h"
#include "Unique.h"

namespace {

// Maps a failed system call to the program's error number; ERROR_SUCCESS, meaning no error was
// recorded, is taken as ERROR_GEN_FAILURE, so a failure built here always maps a real error rather
// than success.
StoreFileResult Failed(BrowserStoreError storeError, DWORD systemError) {
    return {storeError, ErrorNumberOf(systemError == ERROR_SUCCESS ? ERROR_GEN_FAILURE : systemError)};
}

// Traits for Unique: 0 means no handle, and Close releases it, so each early return in
// CryptoApiMd5 frees the provider and hash acquired so far.
struct CryptProvTraits {
    static HCRYPTPROV Invalid() { return 0; }
    static void Close(HCRYPTPROV p) { CryptReleaseContext(p, 0); }
};
struct CryptHashTraits {
    static HCRYPTHASH Invalid() { return 0; }
    static void Close(HCRYPTHASH h) { CryptDestroyHash(h); }
};

// Copies `from` to `to` with reads that share everything: CopyFile's own open of the source
// does not share writing, and a running browser has its database open for writing.
bool CopySharedFile(const std::string& from, const std::string& to, DWORD& error) {
    UniqueFile in(CreateFileA(from.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in) {
        error = GetLastError();
        return false;
    }
    UniqueFile out(CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!out) {
        error = GetLastError();
        return false;
    }
    // The copy goes through a 256 KiB buffer; a read of zero bytes is the end of the source and
    // ends the copy with success.
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            error = GetLastError();
            return false;
        }
        if (got == 0) return true;
        DWORD put = 0;
        // A write that puts fewer bytes than were read counts as a failure, so the copy is never
        // left short without saying so.
        if (!WriteFile(out.get(), buffer.data(), got, &put, nullptr) || put != got) {
            error = GetLastError();
            return false;
        }
    }
}

// A new, empty folder in the temporary folder.
bool MakeSnapshotFolder(std::string& folder, DWORD& error) {
    char base[MAX_PATH] = "";
    if (!GetTempPathA(MAX_PATH, base)) {
        error = GetLastError();
        return false;
    }
    // Each name joins the process id and the tick count plus the attempt number, so a name already
    // taken is passed over by trying the next; any error other than "already exists" stops at
    // once, and after 1000 taken names the call fails with that error.
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        folder = std::string(base) + "tavo-places-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(GetTickCount() + attempt);
        if (CreateDirectoryA(folder.c_str(), nullptr)) return true;
        error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

}  // namespace

StoreFileResult ReadFileBytes(const std::string& path, std::string& bytes) {
    // Cleared first so that every failing return leaves `bytes` empty.
    bytes.clear();
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return Failed(BrowserStoreError::kCannotOpen, GetLastError());
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) return Failed(BrowserStoreError::kCannotOpen, GetLastError());
    // The size is compared as unsigned, so it must not exceed kMaxChromiumFileSize to be read.
    if (static_cast<unsigned long long>(size.QuadPart) > kMaxChromiumFileSize) {
        return {BrowserStoreError::kTooLarge, 0};
    }
    try {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        return {BrowserStoreError::kOutOfMemory, 0};
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        // Each ReadFile asks for at most 1 << 24 bytes, which fits a DWORD: a 20,000,000-byte file
        // is read as 16,777,216 then 3,222,784.
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 24));
        if (!ReadFile(file.get(), &bytes[done], want, &got, nullptr)) {
            bytes.clear();
            return Failed(BrowserStoreError::kReadFailed, GetLastError());
        }
        if (got == 0) break;  // the file shrank while it was read
        done += got;
    }
    // Drops the unread tail when the file shrank during the read, so `bytes` holds only what was
    // read.
    bytes.resize(done);
    return {};
}

bool CryptoApiMd5(std::string_view bytes, unsigned char (&digest)[16]) {
    Unique<HCRYPTPROV, CryptProvTraits> provider;
    if (!CryptAcquireContextA(provider.receive(), nullptr, nullptr, PROV_RSA_FULL,
                              CRYPT_VERIFYCONTEXT)) {
        return false;
    }
    Unique<HCRYPTHASH, CryptHashTraits> hash;
    if (!CryptCreateHash(provider.get(), CALG_MD5, 0, 0, hash.receive())) return false;
    // Hashed in the same capped pieces; empty input hashes nothing, and the digest is that of no
    // bytes.
    while (!bytes.empty()) {
        DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 24));
        if (!CryptHashData(hash.get(), reinterpret_cast<const BYTE*>(bytes.data()), part, 0)) {
            return false;
        }
        bytes.remove_prefix(part);
    }
    DWORD length = sizeof digest;
    // The digest counts only when CryptoAPI filled exactly 16 bytes.
    return CryptGetHashParam(hash.get(), HP_HASHVAL, digest, &length, 0) && length == 16;
}

StoreFileResult WriteStoreFile(const std::string& path,
                               const std::function<BrowserStoreError(const ByteOut&)>& produce) {
    // ReplaceFileContent learns only true or false from the callback, so `produce`'s own error is
    // kept here to report afterwards.
    BrowserStoreError produced = BrowserStoreError::kNone;
    const FileReplaced replaced =
        ReplaceFileContent(path, INVALID_FILE_ATTRIBUTES, [&](const ByteOut& out) {
            produced = produce(out);
            return produced == BrowserStoreError::kNone;
        });
    if (replaced.ok) return {};
    // A step of the write itself failed, or `produce` gave up with or without a system error.
    if (produced == BrowserStoreError::kNone) produced = BrowserStoreError::kWriteFailed;
    // `produce` failed without a system error: the result carries error number 0, and
    // ErrorNumberOfStore then picks the number from the store error.
    if (replaced.error == ERROR_SUCCESS) return {produced, 0};
    return Failed(produced, replaced.error);
}

bool IsLockHeld(const std::string& lockPath) {
    // Asking for write access conflicts with Chromium's lock, which shares reading only;
    // any open at all conflicts with Firefox's, which shares nothing. Opening an existing
    // file changes nothing in it.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Write access is probed first; if it is refused as access denied, as for a read-only lock
    // file, the read probe decides whether the holder shares reading.
    for (DWORD access : {static_cast<DWORD>(GENERIC_WRITE), static_cast<DWORD>(GENERIC_READ)}) {
        UniqueFile probe(CreateFileA(lockPath.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (probe) return false;
        DWORD error = GetLastError();
        // A sharing or lock violation means a process has the lock file open in a way that
        // conflicts with this open.
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
        if (error != ERROR_ACCESS_DENIED) return false;  // no lock file: not running
        // A lock file we may not write (read-only): see whether reading is shared.
    }
    // Both probes were refused with access denied: the lock is taken as not held.
    return false;
}

StoreFileResult SaveChromiumBookmarks(const std::string& storePath, const std::string& lockPath,
                                      const ChromiumBookmarks& file, const NodeSource& tree,
                                      NodeRef storeRoot, const OriginOf& originOf,
                                      const OriginOut& newOrigin) {
    // Checked before anything is written, so a running browser's file is never replaced and the
    // result is kLocked with error number 0.
    if (IsLockHeld(lockPath)) return {BrowserStoreError::kLocked, 0};
    ChromiumWriteEnv env;
    env.now = ChromiumTimeNow;
    env.md5 = CryptoApiMd5;
    // The 64 random bits are XORed with the performance counter; if no provider can be acquired,
    // `bits` stays 0 and the counter alone is returned.
    env.random = [] {
        // Guids need only be unique; CryptoAPI's generator gives 64 unpredictable bits.
        std::uint64_t bits = 0;
        HCRYPTPROV provider = 0;
        if (CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
            CryptGenRandom(provider, sizeof bits, reinterpret_cast<BYTE*>(&bits));
            CryptReleaseContext(provider, 0);
        }
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        return bits ^ static_cast<std::uint64_t>(counter.QuadPart);
    };
    // The tree learns its new origins only once the file is in place.
    std::vector<std::pair<NodeRef, ChromiumOrigin>> origins;
    // Write reports each node's origin while it produces bytes; they are buffered in `origins` and
    // passed to `newOrigin` only after the replace succeeded, so a failed write leaves the
    // caller's origins as they were.
    StoreFileResult result = WriteStoreFile(storePath, [&](const ByteOut& out) {
        return file.Write(tree, storeRoot, originOf, env, out,
                          [&](NodeRef n, ChromiumOrigin o) { origins.emplace_back(n, o); });
    });
    if (result.ok() && newOrigin) {
        for (const auto& [node, origin] : origins) newOrigin(node, origin);
    }
    return result;
}

StoreFileResult ReadFirefoxProfile(const std::string& placesPath, NodeRef parent,
                                   const FirefoxRootNames& names, NodeSink& sink) {
    std::string folder;
    DWORD error = ERROR_SUCCESS;
    // The snapshot folder is created first: if that fails, nothing is copied and nothing is left
    // to remove.
    if (!MakeSnapshotFolder(folder, error)) return Failed(BrowserStoreError::kCannotOpen, error);
    std::string copy = folder + "\\places.sqlite";
    StoreFileResult result;
    if (!CopySharedFile(placesPath, copy, error)) {
        result = Failed(BrowserStoreError::kCannotOpen, error);
    } else {
        DWORD walError = ERROR_SUCCESS;
        if (!CopySharedFile(placesPath + "-wal", copy + "-wal", walError) &&
            walError != ERROR_FILE_NOT_FOUND) {
            result = Failed(BrowserStoreError::kCannotOpen, walError);
        } else {
            // The database reader's error becomes the result; its error number stays 0.
            result.storeError = ReadFirefoxPlaces(copy, parent, names, sink);
        }
    }
    // Cleanup runs on every path, including a failed copy; deleting a name that does not exist
    // simply fails, and the suffixes cover the log and the files SQLite may add beside the copy.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        DeleteFileA((copy + suffix).c_str());
    }
    // The folder can be removed only once empty, that is, after the deletions above.
    RemoveDirectoryA(folder.c_str());
    return result;
}
