// nimbrell-bench-measure [--timeout SECONDS] [--max-output BYTES] OUTDIR -- CMD ARGS...
//
// Empties OUTDIR (creating it when missing), runs CMD with its standard
// input and output on /dev/null, waits for it and prints one line:
//
//   seconds=1.234567 cpu_seconds=1.200000 peak_kib=40960 status=0 files=12 output_bytes=123456
//
// seconds is wall-clock time from just before the fork to the end of the
// wait, cpu_seconds the command's user plus system time, peak_kib its peak
// resident set size (ru_maxrss), status
// its exit code, "signal-N", "timeout" or "output-limit", and files and
// output_bytes what it left in OUTDIR (counted after the clock stopped).
// Exits 0 when the command exited 0, else 1; 2 for a usage error.
//
// The command is killed after --timeout SECONDS, or as soon as the free space
// of OUTDIR's file system has shrunk by more than --max-output BYTES since the
// start: a converter gone quadratic must neither hang the benchmark nor fill
// a disk that others share. Both are checked four times a second.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

volatile sig_atomic_t ticked = 0;

void OnTick(int) { ticked = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: nimbrell-bench-measure [--timeout SECONDS] [--max-output BYTES] OUTDIR -- "
               "CMD ARGS...\n");
  return 2;
}

// Free bytes of the file system that holds `dir`, or 0 when unknown.
unsigned long long FreeBytes(const fs::path& dir) {
  struct statvfs st {};
  if (statvfs(dir.c_str(), &st) != 0) return 0;
  return static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
}

// Interrupts the wait four times a second (no SA_RESTART, so wait4 returns).
void StartTicking() {
  struct sigaction action {};
  action.sa_handler = OnTick;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGALRM, &action, nullptr);
  struct itimerval every {};
  every.it_interval.tv_usec = 250'000;
  every.it_value.tv_usec = 250'000;
  setitimer(ITIMER_REAL, &every, nullptr);
}

void StopTicking() {
  struct itimerval off {};
  setitimer(ITIMER_REAL, &off, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  double timeout = 0;                // seconds; 0: none
  unsigned long long maxOutput = 0;  // bytes; 0: none
  while (arg + 1 < argc && std::string_view(argv[arg]).starts_with("--") &&
         std::string_view(argv[arg]) != "--") {
    const std::string_view option = argv[arg];
    if (option == "--timeout") {
      timeout = std::strtod(argv[arg + 1], nullptr);
    } else if (option == "--max-output") {
      maxOutput = std::strtoull(argv[arg + 1], nullptr, 10);
    } else {
      return Usage();
    }
    arg += 2;
  }
  if (arg + 2 >= argc || std::string_view(argv[arg + 1]) != "--") return Usage();
  const fs::path outDir = argv[arg];
  char** command = argv + arg + 2;

  std::error_code error;
  fs::remove_all(outDir, error);
  if (error) {
    std::fprintf(stderr, "nimbrell-bench-measure: cannot remove %s: %s\n", outDir.c_str(),
                 error.message().c_str());
    return 1;
  }
  fs::create_directories(outDir, error);
  if (error) {
    std::fprintf(stderr, "nimbrell-bench-measure: cannot create %s: %s\n", outDir.c_str(),
                 error.message().c_str());
    return 1;
  }
  std::fflush(stdout);
  const unsigned long long freeAtStart = FreeBytes(outDir);

  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child < 0) {
    std::perror("nimbrell-bench-measure: fork");
    return 1;
  }
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(127);
    close(null);
    execvp(command[0], command);
    std::fprintf(stderr, "nimbrell-bench-measure: cannot run %s: %s\n", command[0],
                 std::strerror(errno));
    _exit(127);
  }
  if (timeout > 0 || maxOutput > 0) StartTicking();

  int status = 0;
  struct rusage usage {};
  const char* killedFor = nullptr;
  for (;;) {
    pid_t done = wait4(child, &status, 0, &usage);
    if (done == child) break;
    if (done < 0 && errno == EINTR) {
      if (ticked && !killedFor) {
        ticked = 0;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const unsigned long long freeNow = FreeBytes(outDir);
        if (timeout > 0 && elapsed >= timeout) {
          killedFor = "timeout";
        } else if (maxOutput > 0 && freeNow > 0 && freeAtStart > freeNow &&
                   freeAtStart - freeNow > maxOutput) {
          killedFor = "output-limit";
        }
        if (killedFor) kill(child, SIGKILL);
      }
      continue;
    }
    std::perror("nimbrell-bench-measure: wait4");
    return 1;
  }
  auto stop = std::chrono::steady_clock::now();
  StopTicking();

  std::string statusText;
  if (killedFor) {
    statusText = killedFor;
  } else if (WIFEXITED(status)) {
    statusText = std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    statusText = "signal-" + std::to_string(WTERMSIG(status));
  } else {
    statusText = "unknown";
  }

  unsigned long files = 0;
  unsigned long long bytes = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(outDir, error)) {
    if (entry.is_regular_file(error)) {
      ++files;
      bytes += entry.file_size(error);
    }
  }

  double seconds = std::chrono::duration<double>(stop - start).count();
  double cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::printf("seconds=%.6f cpu_seconds=%.6f peak_kib=%ld status=%s files=%lu output_bytes=%llu\n",
              seconds, cpuSeconds, usage.ru_maxrss, statusText.c_str(), files, bytes);
  return statusText == "0" ? 0 : 1;
}
