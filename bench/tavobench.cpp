// tavobench: generates Navigator bookmark files of several sizes (UTF-8 ones and a
// windows-1252 one) and measures reading them into a MemTree and writing them back, each
// beside a baseline measured in the same run, and the peak memory of a reading. Exits with 1
// when a goal is missed, as the other benchmarks do.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "MemTree.h"
#include "NavigatorReader.h"
#include "NavigatorWriter.h"

namespace {

constexpr double kReadGoal = 0.33;
constexpr double kWriteGoal = 0.33;
constexpr double kPeakGoal = 2.5;
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kReadPiece = 1 << 20;  // the loader's piece size

constexpr char kUsage[] =
    "usage: tavobench [--sizes N,N,...] [--legacy-sizes N,...] [--reps N] [--dir DIR] [--keep]\n"
    "  --sizes  bookmark counts of the generated UTF-8 files (default 10000,100000,1000000)\n"
    "  --legacy-sizes  bookmark counts of the generated windows-1252 files (default 100000)\n"
    "  --reps   runs per measurement, the best one counts (default 5)\n"
    "  --dir    folder for the generated files (default: a new folder in the temp folder)\n"
    "  --keep   leave the generated files in place\n";

// A small deterministic generator, so every run measures the same files.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 2654435761u + 1) {}
    std::uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
    bool Chance(unsigned percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};

const char* const kWords[] = {
    "News",      "Weather",     "Recipes",  "Linux",       "Kernel",     "Tutorial",
    "Reference", "Caf\xC3\xA9", "M\xC3\xBCnchen", "K\xC3\xB6ln", "\xC3\x9C" "bersicht",
    "Stra\xC3\x9F" "e", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE2\x80\x93", "&amp;",
    "&quot;Best&quot;", "Guide",  "Home",     "Shop",        "Travel",     "Bahn",
    "Music",     "Video",       "Docs",     "API",         "Forum",      "Blog",
    "Wiki",      "Photos",      "Banking",  "C++",         "Rust",       "Python",
    "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "Z\xC3\xBCrich", "Tom &amp; Jerry",
};
const char* const kHosts[] = {"www.example.com", "news.example.org", "shop.example.de",
                              "docs.example.net", "m.example.co.uk",  "wiki.example.fr"};
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The same words as a windows-1252 export holds them: what 1252 lacks as references.
const char* const kWords1252[] = {
    "News",      "Weather",     "Recipes",  "Linux",       "Kernel",     "Tutorial",
    "Reference", "Caf\xE9",     "M\xFCnchen", "K\xF6ln",   "\xDC" "bersicht",
    "Stra\xDF" "e", "&#26085;&#26412;&#35486;", "\x96", "&amp;",
    "&quot;Best&quot;", "Guide",  "Home",     "Shop",        "Travel",     "Bahn",
    "Music",     "Video",       "Docs",     "API",         "Forum",      "Blog",
    "Wiki",      "Photos",      "Banking",  "C++",         "Rust",       "Python",
    "&#1052;&#1086;&#1089;&#1082;&#1074;&#1072;", "Z\xFCrich", "Tom &amp; Jerry",
};
static_assert(sizeof kWords1252 == sizeof kWords, "one word for each word");

void AppendWords(std::string& out, Random& random, std::size_t count, bool legacy) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ' ';
        const std::size_t word = random.Below(sizeof kWords / sizeof kWords[0]);
        out += legacy ? kWords1252[word] : kWords[word];
    }
}

void AppendAddress(std::string& out, Random& random) {
    out += random.Chance(80) ? "https://" : "http://";
    out += kHosts[random.Below(sizeof kHosts / sizeof kHosts[0])];
    std::size_t segments = 1 + random.Below(random.Chance(5) ? 60 : 6);  // some very long
    for (std::size_t s = 0; s < segments; ++s) {
        out += '/';
        std::size_t length = 3 + random.Below(14);
        for (std::size_t k = 0; k < length; ++k) out += static_cast<char>('a' + random.Below(26));
    }
    if (random.Chance(40)) {
        out += "?id=" + std::to_string(random.Below(1000000)) + "&amp;ref=bookmarks";
        if (random.Chance(20)) {
            out += "&amp;utm_source=x&amp;session=" + std::to_string(random.Next());
        }
    }
}

// Writes a file of `count` bookmarks: nested folders, long addresses, ADD_DATE, LAST_VISIT,
// LAST_MODIFIED and ICON attributes, with occasional descriptions and separators. A legacy
// file is in windows-1252 without a META line, as older browsers exported.
bool Generate(const std::string& path, std::size_t count, bool legacy) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    Random random(count);
    std::string out;
    out.reserve(2 * kChunk);
    out += "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<!-- This is an automatically generated file.\n"
           "It will be read and overwritten.\nDo Not Edit! -->\n";
    if (!legacy) out += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n";
    out += "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n\n<DL><p>\n";
    std::size_t depth = 1;
    unsigned long date = 1500000000;
    bool ok = true;
    auto indent = [&] { out.append(4 * depth, ' '); };
    for (std::size_t i = 0; i < count && ok; ++i) {
        if (depth < 6 && random.Chance(3)) {
            indent();
            out += "<DT><H3 ADD_DATE=\"" + std::to_string(date) + "\" LAST_MODIFIED=\"" +
                   std::to_string(date + 60) + "\">";
            AppendWords(out, random, 1 + random.Below(3), legacy);
            out += "</H3>\n";
            indent();
            out += "<DL><p>\n";
            ++depth;
        } else if (depth > 1 && random.Chance(3)) {
            --depth;
            indent();
            out += "</DL><p>\n";
        }
        date += 1 + random.Below(5000);
        indent();
        out += "<DT><A HREF=\"";
        AppendAddress(out, random);
        out += "\" ADD_DATE=\"" + std::to_string(date) + "\" LAST_VISIT=\"" +
               std::to_string(date + random.Below(100000)) + "\" LAST_MODIFIED=\"" +
               std::to_string(date + 10) + "\"";
        if (random.Chance(30)) {
            out += " ICON=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABAAAAAQ";
            std::size_t length = 200 + random.Below(1200);
            for (std::size_t k = 0; k < length; ++k) out += kBase64[random.Below(64)];
            out += "==\"";
        }
        out += '>';
        AppendWords(out, random, 1 + random.Below(8), legacy);
        out += "</A>\n";
        if (random.Chance(10)) {
            out += "<DD>";
            AppendWords(out, random, 3 + random.Below(12), legacy);
            out += '\n';
        }
        if (random.Chance(1)) {
            indent();
            out += "<HR>\n";
        }
        if (out.size() >= kChunk) {
            ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
            out.clear();
        }
    }
    while (depth > 0) {
        --depth;
        indent();
        out += "</DL><p>\n";
    }
    ok = ok && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

std::size_t FileSize(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

// Reads the whole file into `buffer` with `spare` bytes after it, the way the loader does.
bool ReadFile(const std::string& path, std::vector<char>& buffer, std::size_t spare) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::size_t size = FileSize(path);
    buffer.resize(size + spare);
    bool ok = std::fread(buffer.data(), 1, size, f) == size;
    std::fclose(f);
    return ok;
}

// The reading measured, as the loader does it: disk read into a buffer with the two end
// bytes, in pieces checked for UTF-8 as they arrive, then the reader into a MemTree.
bool ReadIntoTree(const std::string& path, MemTree& tree, NavigatorEncoding& encoding) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const std::size_t size = FileSize(path);
    std::vector<char> buffer(size + 2);
    Utf8Check check;
    bool ok = true;
    for (std::size_t done = 0; done < size && ok;) {
        const std::size_t piece = std::min(kReadPiece, size - done);
        ok = std::fread(buffer.data() + done, 1, piece, f) == piece;
        check.Add(std::string_view(buffer.data() + done, piece));
        done += piece;
    }
    std::fclose(f);
    if (!ok) return false;
    buffer[size] = 0x1A;
    buffer[size + 1] = 0;
    encoding = ReadNavigatorBuffer(buffer, tree, kDefaultLegacyCodePage, &check);
    return true;
}

// The baseline: the same disk read, then memchr for every '<'.
std::size_t ReadAndCountTags(const std::string& path) {
    std::vector<char> buffer;
    if (!ReadFile(path, buffer, 0)) return 0;
    std::size_t tags = 0;
    const char* p = buffer.data();
    const char* end = p + buffer.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p))))) {
        ++tags;
        ++p;
    }
    return tags;
}

bool WriteTree(const MemTree& tree, const NavigatorEncoding& encoding, const std::string& path,
               std::size_t& written) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    written = 0;
    bool ok = WriteNavigatorFile(tree, tree.FirstChild(kNoNode), encoding,
                                 [&](std::string_view chunk) {
                                     written += chunk.size();
                                     return std::fwrite(chunk.data(), 1, chunk.size(), f) ==
                                            chunk.size();
                                 });
    return std::fclose(f) == 0 && ok;
}

bool FwriteBytes(const std::string& path, std::size_t total, const std::vector<char>& chunk) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    for (std::size_t done = 0; done < total && ok;) {
        std::size_t n = std::min(chunk.size(), total - done);
        ok = std::fwrite(chunk.data(), 1, n, f) == n;
        done += n;
    }
    return std::fclose(f) == 0 && ok;
}

// The kB after `field` in /proc/self/status (VmRSS, VmHWM), or -1.
long StatusKb(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            kb = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// Child mode: reads one file as the organizer would and reports its resident memory
// before and at its peak, in kB. A fresh process, so nothing of the parent is counted.
int PeakChild(const char* path) {
    long before = StatusKb("VmRSS");
    MemTree tree;
    NavigatorEncoding encoding{};
    if (!ReadIntoTree(path, tree, encoding)) return 1;
    long peak = StatusKb("VmHWM");
    if (peak < 0) {
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        peak = usage.ru_maxrss;
    }
    std::printf("%ld %ld %zu\n", before, peak, tree.Size());
    return 0;
}

// Runs this program in PeakChild mode on `path`; the peak growth in bytes, or -1.
double MeasurePeak(const char* self, const std::string& path, std::size_t& nodes) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl(self, self, "--peak-child", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    char text[128] = {};
    std::size_t got = 0;
    ssize_t n;
    while (got + 1 < sizeof text && (n = read(pipeFds[0], text + got, sizeof text - 1 - got)) > 0) {
        got += static_cast<std::size_t>(n);
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    long before = 0, peak = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text, "%ld %ld %zu", &before, &peak, &nodes) != 3) {
        return -1;
    }
    return static_cast<double>(peak - before) * 1024.0;
}

struct Result {
    bool legacy = false;
    std::size_t bookmarks = 0, fileBytes = 0, writtenBytes = 0, nodes = 0;
    double read = 0, baseline = 0, write = 0, fwrite = 0;  // best seconds
    double peakBytes = -1;
};

std::vector<std::size_t> ParseSizes(const char* text) {
    std::vector<std::size_t> sizes;
    const char* p = text;
    while (*p) {
        char* end = nullptr;
        unsigned long long v = std::strtoull(p, &end, 10);
        if (end == p || v == 0) return {};
        sizes.push_back(static_cast<std::size_t>(v));
        p = end;
        if (*p == ',') ++p;
        else if (*p) return {};
    }
    return sizes;
}

double MBps(std::size_t bytes, double seconds) {
    return seconds > 0 ? static_cast<double>(bytes) / seconds / 1e6 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--peak-child") == 0) return PeakChild(argv[2]);

    std::vector<std::size_t> sizes = {10000, 100000, 1000000};
    std::vector<std::size_t> legacySizes = {100000};
    int reps = 5;
    std::string dir;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--sizes" && i + 1 < argc) {
            sizes = ParseSizes(argv[++i]);
        } else if (arg == "--legacy-sizes" && i + 1 < argc) {
            legacySizes = ParseSizes(argv[++i]);
        } else if (arg == "--reps" && i + 1 < argc) {
            reps = std::atoi(argv[++i]);
        } else if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (arg == "--keep") {
            keep = true;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (sizes.empty() || legacySizes.empty() || reps < 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    bool madeDir = false;
    if (dir.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavobench-XXXXXX").string();
        if (!mkdtemp(&pattern[0])) {
            std::perror("tavobench: cannot make a temporary folder");
            return 1;
        }
        dir = pattern;
        madeDir = true;
    }
    char self[4096];
    ssize_t selfLength = readlink("/proc/self/exe", self, sizeof self - 1);
    if (selfLength <= 0) {
        std::fputs("tavobench: cannot find its own program file\n", stderr);
        return 1;
    }
    self[selfLength] = 0;

    std::printf("tavobench: best of %d runs; files in %s\n", reps, dir.c_str());
    std::printf("read: disk read + ReadNavigatorBuffer into MemTree, "
                "against disk read + memchr '<'\n");
    std::printf("write: WriteNavigatorFile to a FILE*, against fwrite of as many bytes\n");
    std::printf("peak: resident memory a reading adds, over the file size (fresh process)\n\n");
    std::printf("%10s %5s %9s | %9s %9s %6s | %9s %9s %6s | %6s\n", "bookmarks", "file",
                "file MB", "read MB/s", "memchr", "ratio", "write MB/s", "fwrite", "ratio",
                "peak");

    std::vector<std::pair<std::size_t, bool>> files;
    for (std::size_t count : sizes) files.push_back({count, false});
    for (std::size_t count : legacySizes) files.push_back({count, true});
    std::vector<Result> results;
    std::vector<char> fill(kChunk, 'x');
    for (const auto& [count, legacy] : files) {
        Result r;
        r.bookmarks = count;
        r.legacy = legacy;
        const std::string name = std::to_string(count) + (legacy ? "-1252" : "");
        const std::string file = dir + "/bookmarks-" + name + ".htm";
        const std::string out = dir + "/written-" + name + ".htm";
        if (!Generate(file, count, legacy)) {
            std::fprintf(stderr, "tavobench: cannot write %s\n", file.c_str());
            return 1;
        }
        r.fileBytes = FileSize(file);

        r.read = r.baseline = r.write = r.fwrite = 1e30;
        std::size_t tags = 0;
        for (int rep = 0; rep < reps; ++rep) {
            auto start = Clock::now();
            tags += ReadAndCountTags(file);
            r.baseline = std::min(r.baseline, Seconds(start));

            MemTree tree;
            NavigatorEncoding encoding{};
            start = Clock::now();
            if (!ReadIntoTree(file, tree, encoding)) {
                std::fprintf(stderr, "tavobench: cannot read %s\n", file.c_str());
                return 1;
            }
            r.read = std::min(r.read, Seconds(start));
            r.nodes = tree.Size();
            if ((encoding.codePage == 1252) != legacy) {
                std::fprintf(stderr, "tavobench: %s read as %s\n", file.c_str(),
                             DescribeNavigatorEncoding(encoding).c_str());
                return 1;
            }

            start = Clock::now();
            if (!WriteTree(tree, encoding, out, r.writtenBytes)) {
                std::fprintf(stderr, "tavobench: cannot write %s\n", out.c_str());
                return 1;
            }
            r.write = std::min(r.write, Seconds(start));

            start = Clock::now();
            if (!FwriteBytes(out, r.writtenBytes, fill)) {
                std::fprintf(stderr, "tavobench: cannot write %s\n", out.c_str());
                return 1;
            }
            r.fwrite = std::min(r.fwrite, Seconds(start));
        }
        if (tags == 0) return 1;  // keeps the baseline's scan from being left out

        std::size_t childNodes = 0;
        r.peakBytes = MeasurePeak(self, file, childNodes);
        if (childNodes != r.nodes) r.peakBytes = -1;
        results.push_back(r);

        const double readRate = MBps(r.fileBytes, r.read), baseRate = MBps(r.fileBytes, r.baseline);
        const double writeRate = MBps(r.writtenBytes, r.write);
        const double fwriteRate = MBps(r.writtenBytes, r.fwrite);
        std::printf("%10zu %5s %9.1f | %9.0f %9.0f %6.2f | %10.0f %9.0f %6.2f | %5.2fx\n",
                    count, legacy ? "1252" : "UTF-8", static_cast<double>(r.fileBytes) / 1e6,
                    readRate, baseRate,
                    readRate / baseRate, writeRate, fwriteRate, writeRate / fwriteRate,
                    r.peakBytes / static_cast<double>(r.fileBytes));
        std::fflush(stdout);
        if (!keep) {
            std::remove(file.c_str());
            std::remove(out.c_str());
        }
    }
    if (madeDir && !keep) rmdir(dir.c_str());

    double worstRead = 1e30, worstWrite = 1e30, worstPeak = 0;
    bool peakKnown = true;
    for (const Result& r : results) {
        worstRead = std::min(worstRead, r.baseline / r.read);
        worstWrite = std::min(worstWrite, r.fwrite / r.write);
        if (r.peakBytes < 0) peakKnown = false;
        worstPeak = std::max(worstPeak, r.peakBytes / static_cast<double>(r.fileBytes));
    }
    const bool readMet = worstRead >= kReadGoal;
    const bool writeMet = worstWrite >= kWriteGoal;
    const bool peakMet = !peakKnown || worstPeak <= kPeakGoal;
    std::printf("\ngoals (worst file):\n");
    std::printf("  read  >= %.2fx memchr baseline: %.2fx  %s\n", kReadGoal, worstRead,
                readMet ? "met" : "NOT met");
    std::printf("  write >= %.2fx fwrite baseline: %.2fx  %s\n", kWriteGoal, worstWrite,
                writeMet ? "met" : "NOT met");
    if (peakKnown) {
        std::printf("  peak  <= %.2fx file size:       %.2fx  %s\n", kPeakGoal, worstPeak,
                    peakMet ? "met" : "NOT met");
    } else {
        std::printf("  peak  <= %.2fx file size:       not measured\n", kPeakGoal);
    }
    return readMet && writeMet && peakMet ? 0 : 1;
}
