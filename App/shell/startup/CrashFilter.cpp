/*
 * Writes a small text report with a backtrace when the process receives one of the fatal signals,
 * then lets that signal end it. install() prepares everything the handler needs in static storage,
 * because a handler may not allocate or call most library functions. The handler builds its text
 * with the append helpers below and names the file through dumpName(), which uses integer
 * arithmetic only. If the report cannot be opened, the process still ends by the original signal.
 */
#include "CrashFilter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

constexpr int kFolderBytes = 4096;
char g_folder[kFolderBytes];
// Seconds east of UTC, read once in install() because time zone lookups do not belong in a signal
// handler.
long g_utcOffset = 0;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Small async-signal-safe text helpers: no stdio, no allocation.
size_t appendText(char* buf, size_t at, size_t cap, const char* text)
{
    // One byte is kept for the terminator, so text that does not fit is cut short. The caller must
    // pass at below cap.
    while (*text && at + 1 < cap)
        buf[at++] = *text++;
    buf[at] = '\0';
    return at;
}

size_t appendNumber(char* buf, size_t at, size_t cap, unsigned long long value, int base, int minDigits)
{
    // Digits come out lowest first and are copied in reverse. The value 7 with two digits asked
    // for is stored as '7', '0' and written as "07"; zero still yields one digit. In base 10 a
    // 64-bit value needs at most 20 places.
    char digits[32];
    int n = 0;
    do {
        const unsigned d = static_cast<unsigned>(value % base);
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        value /= base;
    } while (value && n < 32);
    while (n < minDigits && n < 32)
        digits[n++] = '0';
    while (n > 0 && at + 1 < cap)
        buf[at++] = digits[--n];
    buf[at] = '\0';
    return at;
}

void writeAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        // write() may take only part of the text, so the rest is offered again. An error or a zero
        // result ends the attempt.
        const ssize_t n = ::write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void unhandledExceptionFilter(int signo, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    // The extra 32 bytes hold the 18-character file name and the terminator even when the folder
    // fills its whole buffer.
    char path[kFolderBytes + 32];
    size_t at = appendText(path, 0, sizeof(path), g_folder);
    char name[24];
    CrashFilter::dumpName(static_cast<long long>(::time(nullptr)), g_utcOffset, name);
    at = appendText(path, at, sizeof(path), name);

    // O_NOFOLLOW refuses a symbolic link in the file's place, and mode 0600 keeps the report
    // readable by its owner alone. A second report within the same second would replace the first.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        char line[128];
        size_t n = appendText(line, 0, sizeof(line), "signal ");
        n = appendNumber(line, n, sizeof(line), static_cast<unsigned>(signo), 10, 1);
        n = appendText(line, n, sizeof(line), " address 0x");
        n = appendNumber(line, n, sizeof(line), reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr), 16, 1);
        n = appendText(line, n, sizeof(line), " pid ");
        n = appendNumber(line, n, sizeof(line), static_cast<unsigned>(::getpid()), 10, 1);
        n = appendText(line, n, sizeof(line), "\nbacktrace:\n");
        writeAll(fd, line, n);
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }

    // Let the signal end the process as it would have without us.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(signo, &dfl, nullptr);
    // The signal is blocked while its handler runs, so the one raised next stays pending and its
    // default action strikes when the handler returns.
    errno = savedErrno;
    ::raise(signo);
}

} // namespace

void CrashFilter::dumpName(long long utcSeconds, long utcOffsetSeconds, char* out)
{
    long long t = utcSeconds + utcOffsetSeconds;
    long long days = t / 86400;
    long long rest = t % 86400;
    // Division rounds towards zero, so times before 1970 need a borrowed day: -3600 becomes day -1
    // with 82800 seconds left, which is 23:00 on 31 December 1969.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    days += 719468;
    // Years are counted from 1 March in blocks of 400 years, or 146097 days, which puts the leap
    // day at the end of the year. Day 0 gives doe 135080, yoe 369, doy 306 and mp 10, hence 1
    // January; January and February belong to the next calendar year, so 1969 becomes 1970.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long year = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2)
        ++year;
    size_t at = 0;
    // Fourteen digits, four characters of suffix and the terminator; out must have room for all
    // 19.
    const size_t cap = 19;
    at = appendNumber(out, at, cap, static_cast<unsigned long long>(year), 10, 4);
    at = appendNumber(out, at, cap, static_cast<unsigned long long>(month), 10, 2);
    at = appendNumber(out, at, cap, static_cast<unsigned long long>(day), 10, 2);
    at = appendNumber(out, at, cap, static_cast<unsigned long long>(rest / 3600), 10, 2);
    at = appendNumber(out, at, cap, static_cast<unsigned long long>((rest % 3600) / 60), 10, 2);
    at = appendNumber(out, at, cap, static_cast<unsigned long long>(rest % 60), 10, 2);
    appendText(out, at, cap, ".dmp");
}

bool CrashFilter::install(const QString& dumpFolder)
{
    // An absolute path keeps reports going to the same folder if the working directory changes
    // later.
    QByteArray folder = QFile::encodeName(QDir(dumpFolder).absolutePath());
    if (!folder.endsWith('/'))
        folder.append('/');
    // The terminator needs a byte too, so 4095 is the longest folder accepted, slash included.
    // Nothing has been changed yet when this fails.
    if (folder.size() >= kFolderBytes)
        return false;
    std::memcpy(g_folder, folder.constData(), static_cast<size_t>(folder.size()) + 1);
    g_utcOffset = QDateTime::currentDateTime().offsetFromUtc();

    // Load the unwinder now; the first call may allocate, later ones do not.
    void* frames[2];
    (void)::backtrace(frames, 2);

    struct sigaction action {};
    action.sa_sigaction = unhandledExceptionFilter;
    // SA_ONSTACK moves the handler to the alternate signal stack if one is set, which a stack
    // overflow requires. SA_RESETHAND restores the default action on entry, so a second fault of
    // the same kind inside the handler ends the process instead of looping.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    ::sigemptyset(&action.sa_mask);
    bool ok = true;
    // A signal that cannot be hooked makes the result false, but the remaining ones are still
    // installed.
    for (int signo : kSignals)
        ok = ::sigaction(signo, &action, nullptr) == 0 && ok;
    return ok;
}
