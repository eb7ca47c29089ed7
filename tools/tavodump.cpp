// tavodump: prints the tree the organizer reads from a Navigator bookmark file, one node per
// line, and optionally writes the tree back as the organizer would.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "MemTree.h"
#include "NavigatorReader.h"
#include "NavigatorWriter.h"

namespace {

constexpr char kUsage[] =
    "usage: tavodump FILE\n"
    "       tavodump --write OUT FILE\n"
    "Prints the tree read from the Navigator bookmark file FILE, one node per line:\n"
    "depth, kind (0 folder, 2 bookmark, 4 address, 8 store root) and text, tab-separated.\n"
    "Texts are the characters the organizer holds, in UTF-8 (bytes above 0x7F as \\xhh);\n"
    "the encoding decided for FILE goes to stderr. A file that is not UTF-8 and names no\n"
    "charset is read as windows-1252.\n"
    "With --write the tree is also written to OUT as the organizer saves it, in FILE's\n"
    "encoding.\n";

// Reads the whole file into a buffer laid out for the reader: the bytes, then two spare
// bytes for the end mark and the final 0.
bool ReadWholeFile(const char* path, std::vector<char>& buffer, std::string& error) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info;
    std::size_t size = 0;
    if (fstat(fileno(f), &info) == 0 && info.st_size > 0) {
        size = static_cast<std::size_t>(info.st_size);
    }
    // Read in one go when the size is known, then take whatever a growing file has more.
    buffer.assign(size + 2, 0);
    std::size_t length = std::fread(buffer.data(), 1, size, f);
    if (length == size) {
        char more[64 * 1024];
        std::size_t n;
        while ((n = std::fread(more, 1, sizeof more, f)) > 0) {
            buffer.insert(buffer.begin() + static_cast<std::ptrdiff_t>(length), more, more + n);
            length += n;
        }
    }
    bool ok = !std::ferror(f);
    if (!ok) error = std::strerror(errno);
    std::fclose(f);
    buffer.resize(length + 2);
    buffer[length] = 0x1A;
    buffer[length + 1] = 0;
    return ok;
}

// Writes to a temporary file beside `path` and renames it over `path` only when everything
// was written, so a failure leaves the old file as it was.
bool WriteTreeTo(const char* path, const MemTree& tree, const NavigatorEncoding& encoding,
                 std::string& error) {
    std::string temporary = std::string(path) + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; give it the mode a new file would get.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);

    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        error = std::strerror(errno);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    auto out = [f](std::string_view bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    };
    bool ok = WriteNavigatorFile(tree, tree.FirstChild(kNoNode), encoding, out);
    if (!ok) error = std::strerror(errno);
    if (ok && (std::fflush(f) != 0 || fsync(fileno(f)) != 0)) {
        ok = false;
        error = std::strerror(errno);
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    if (ok && std::rename(temporary.c_str(), path) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    if (!ok) unlink(temporary.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const char* outPath = nullptr;
    const char* inPath = nullptr;
    if (argc == 2 && argv[1][0] != '-') {
        inPath = argv[1];
    } else if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        outPath = argv[2];
        inPath = argv[3];
    } else {
        std::fputs(kUsage, stderr);
        return 2;
    }

    std::vector<char> buffer;
    std::string error;
    if (!ReadWholeFile(inPath, buffer, error)) {
        std::fprintf(stderr, "tavodump: cannot read %s: %s\n", inPath, error.c_str());
        return 1;
    }
    MemTree tree;
    const NavigatorEncoding encoding = ReadNavigatorBuffer(buffer, tree);
    std::vector<char>().swap(buffer);
    std::fprintf(stderr, "tavodump: encoding %s\n", DescribeNavigatorEncoding(encoding).c_str());

    if (outPath && !WriteTreeTo(outPath, tree, encoding, error)) {
        std::fprintf(stderr, "tavodump: cannot write %s: %s\n", outPath, error.c_str());
        return 1;
    }

    std::string dump = tree.Dump();
    if (std::fwrite(dump.data(), 1, dump.size(), stdout) != dump.size() ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tavodump: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
