/*
 * Starts a program on pipes, files or a pseudo-terminal, feeds its input and gathers what it
 * writes. The Child constructor opens the descriptors, forks and keeps the parent's ends; pump
 * then moves arriving bytes through append into two buffers, from which take hands out the part
 * not yet returned and finish the whole. A descriptor member of -1 means closed, and the reading
 * loops end on it. finish comes last: it reaps the child and clears pid_, which leaves the
 * destructor nothing to kill. The free functions wrap a Child for common runs, except
 * stderr_writes, which forks on its own to keep the bounds of each write.
 */
#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// Close-on-exec keeps the pipe's spare ends out of the program. Without it the child would hold
// the writing end of its own standard input and never see the end of it. The copies dup2 makes do
// not carry the flag, so descriptors 0 to 2 survive.
void make_pipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
}

// Takes the descriptor by reference and sets it to -1, so a second call does nothing and loops
// that test the member see it as closed.
void close_fd(int& fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

// The descriptors a constructor has opened: closed again when it throws
// before the child has them.
class Opened {
 public:
  Opened() = default;
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  Opened(Opened&&) = delete;
  Opened& operator=(Opened&&) = delete;
  ~Opened() {
    for (int& fd : fds_) {
      close_fd(fd);
    }
  }
  void keep(const int fd) { fds_.push_back(fd); }
  void keep(const int (&fds)[2]) {
    keep(fds[0]);
    keep(fds[1]);
  }
  // The child is started: the descriptors are the Child's to close.
  void release() { fds_.clear(); }

 private:
  std::vector<int> fds_;
};

}  // namespace

Child::Child(const std::string& path, const std::vector<std::string>& args,
             const std::string& stdout_path, const bool merge_stderr,
             const std::string& stdin_path, const long max_file_bytes,
             const unsigned terminal, const std::string& stderr_path,
             const int terminal_rows, const int terminal_columns) {
  // A child that exits before reading all its input must not kill the test.
  signal(SIGPIPE, SIG_IGN);
  const char* crlf = std::getenv("TEST_CRLF");
  crlf_ = crlf != nullptr && std::string(crlf) == "1";
  Opened opened;
  int in[2];
  int out[2] = {-1, -1};
  int err[2];
  // The input and error pipes are made even when a file takes their place. The error pipe then has
  // no writer once the program runs, so err_ reads as ended at once; the input pipe has no reader,
  // so send gets an error and returns.
  make_pipe(in);
  opened.keep(in);
  make_pipe(err);
  opened.keep(err);
  int in_file = -1;
  const bool closed_input = stdin_path == kClosedInput;
  if (!stdin_path.empty() && !closed_input) {
    in_file = open(stdin_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in_file < 0) {
      throw std::runtime_error("cannot open " + stdin_path);
    }
    opened.keep(in_file);
  }
  int err_file = -1;
  if (!stderr_path.empty()) {
    // Opened without O_CREAT or O_TRUNC: the file must exist already, and its old content is not
    // cut.
    err_file = open(stderr_path.c_str(), O_WRONLY | O_CLOEXEC);
    if (err_file < 0) {
      throw std::runtime_error("cannot open " + stderr_path);
    }
    opened.keep(err_file);
  }
  int out_file = -1;
  // With a file, out stays at -1 and so does out_, unless the terminal takes the output: finish
  // then waits for standard error alone and RunResult::out is empty.
  if (stdout_path.empty()) {
    make_pipe(out);
    opened.keep(out);
  } else {
    out_file = open(stdout_path.c_str(), O_WRONLY | O_CLOEXEC);
    if (out_file < 0) {
      throw std::runtime_error("cannot open " + stdout_path);
    }
    opened.keep(out_file);
  }

  int pty_master = -1;
  int pty_slave = -1;
  if (terminal != 0) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(terminal_rows);
    size.ws_col = static_cast<unsigned short>(terminal_columns);
    if (openpty(&pty_master, &pty_slave, nullptr, nullptr,
                terminal_rows > 0 ? &size : nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    opened.keep(pty_master);
    opened.keep(pty_slave);
    // A console's line discipline without its echo, signals or line-end
    // translation: input arrives a line at a time, and Ctrl-D on a line of
    // its own is the end of input.
    termios t{};
    tcgetattr(pty_slave, &t);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ISIG | IEXTEN);
    t.c_lflag |= ICANON;
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(pty_slave, TCSANOW, &t);
    // openpty sets no close-on-exec flag, so both ends get it here; the program keeps only the
    // copies made by dup2.
    fcntl(pty_master, F_SETFD, FD_CLOEXEC);
    fcntl(pty_slave, F_SETFD, FD_CLOEXEC);
  }
  const bool tty_in = (terminal & kTerminalInput) != 0;
  const bool tty_out = (terminal & kTerminalOutput) != 0;

  std::vector<std::string> argv_s;
  argv_s.reserve(args.size() + 4);
  if (const char* wrapper = std::getenv("TEST_WRAPPER")) {
    std::istringstream words(wrapper);
    // The wrapper is split at white space only; quotes in it have no special meaning.
    for (std::string w; words >> w;) {
      argv_s.push_back(w);
    }
  }
  argv_s.push_back(path);
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  // argv points into the strings of argv_s, which must not change from here on. The extra slot
  // stays null and ends the list: wrapper "valgrind -q", path p and one argument a give valgrind,
  // -q, p, a, null.
  std::vector<char*> argv(argv_s.size() + 1, nullptr);
  std::transform(argv_s.begin(), argv_s.end(), argv.begin(),
                 [](std::string& a) { return a.data(); });

  pid_ = fork();
  if (pid_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid_ > 0) {
    opened.release();
  }
  if (pid_ == 0) {
    // A test killed by its timeout takes its program with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (max_file_bytes >= 0) {
      const rlimit limit{static_cast<rlim_t>(max_file_bytes),
                         static_cast<rlim_t>(max_file_bytes)};
      setrlimit(RLIMIT_FSIZE, &limit);
      // An ignored signal stays ignored across execvp, so a write beyond the limit returns an
      // error instead of killing the program.
      signal(SIGXFSZ, SIG_IGN);
    }
    // The terminal goes before a file, and a file before the pipe. For input, being closed goes
    // before all of these.
    const int out_fd = tty_out ? pty_slave : out_file >= 0 ? out_file : out[1];
    if (closed_input) {
      close(0);
    } else if (tty_in) {
      dup2(pty_slave, 0);
    } else {
      dup2(in_file >= 0 ? in_file : in[0], 0);
    }
    dup2(out_fd, 1);
    // Merged, descriptors 1 and 2 share one open pipe, file or terminal, which keeps the order of
    // the writes. Merging also goes before stderr_path.
    dup2(merge_stderr ? out_fd : err_file >= 0 ? err_file : err[1], 2);
    execvp(argv[0], argv.data());
    // Reached only when execvp failed. _exit skips the exit handlers and buffered output copied
    // from the test process; the test sees status 127.
    _exit(127);
  }
  // The parent drops the child's ends. While it held a writing end itself, reading that pipe would
  // never reach the end of file.
  close(in[0]);
  if (in_file >= 0) {
    close(in_file);
  }
  if (err_file >= 0) {
    close(err_file);
  }
  close(err[1]);
  if (out_file >= 0) {
    close(out_file);
  } else {
    close(out[1]);
    out_ = out[0];
  }
  in_ = in[1];
  err_ = err[0];
  if (terminal != 0) {
    // The parent keeps the terminal's other end open: a terminal whose last
    // user closes it is hung up, and Linux may then drop output the master
    // has not read yet. The end of output is the child's exit instead.
    pty_slave_ = pty_slave;
    tty_out_ = tty_out;
    pty_ = pty_master;
    if (tty_out) {
      close_fd(out_);
      // A duplicate of the master, so that out_ and in_ can each be closed on their own while pty_
      // stays open for resize.
      out_ = fcntl(pty_master, F_DUPFD_CLOEXEC, 0);
    }
    if (tty_in) {
      close_fd(in_);
      in_ = fcntl(pty_master, F_DUPFD_CLOEXEC, 0);
      tty_in_ = true;
    }
  }
}

Child::~Child() {
  close_fd(in_);
  close_fd(out_);
  close_fd(err_);
  close_fd(pty_);
  close_fd(pty_slave_);
  // Still positive only when finish has not run, as when a failed assertion leaves the test early.
  // Waiting after the kill leaves no zombie.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void Child::resize(const int rows, const int columns) const {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (pty_ < 0 || ioctl(pty_, TIOCSWINSZ, &size) != 0) {
    throw std::runtime_error("cannot resize the terminal");
  }
}

void Child::send(const std::string& text) const {
  std::size_t done = 0;
  while (done < text.size() && in_ >= 0) {
    // write may take fewer bytes than offered, so done marks where the next attempt goes on.
    const ssize_t w = write(in_, text.data() + done, text.size() - done);
    if (w < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;  // the child stopped reading
    }
    done += static_cast<std::size_t>(w);
  }
}

void Child::close_input() {
  if (tty_in_ && in_ >= 0) {
    // Closing the terminal would hang it up and drop what is still unread.
    send("\x04");
  }
  close_fd(in_);
}

void Child::close_output() { close_fd(out_); }

// Reads whatever both outputs have within timeout_ms; returns after the
// first batch of data or the timeout.
void Child::pump(int timeout_ms) {
  pollfd fds[2];
  int count = 0;
  if (out_ >= 0) {
    fds[count++] = {out_, POLLIN, 0};
  }
  if (err_ >= 0) {
    fds[count++] = {err_, POLLIN, 0};
  }
  if (count == 0) {
    return;
  }
  // A timeout and an interrupted poll both just return: the callers loop against deadlines of
  // their own.
  if (poll(fds, static_cast<nfds_t>(count), timeout_ms) <= 0) {
    return;
  }
  for (int i = 0; i < count; i++) {
    // A hang-up can come without POLLIN, when the writer is gone and the pipe is empty. It must
    // still be read, since the read of 0 bytes is what closes the descriptor; otherwise poll would
    // return at once on every later call.
    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      continue;
    }
    char buf[4096];
    const ssize_t r = read(fds[i].fd, buf, sizeof buf);
    const bool is_out = fds[i].fd == out_;
    if (r > 0) {
      append(is_out, buf, static_cast<std::size_t>(r));
    } else if (r == 0 || errno != EINTR) {
      close_fd(is_out ? out_ : err_);
    }
  }
}

// Adds what arrived to its buffer; with crlf_, a CR followed by LF becomes
// LF, also when the two arrive in different pieces.
void Child::append(const bool is_out, const char* data,
                   const std::size_t size) {
  std::string& buf = is_out ? out_buf_ : err_buf_;
  if (!crlf_) {
    buf.append(data, size);
    return;
  }
  // cr remembers a CR held back until the next byte decides about it. "a\r" then "\nb" stores "a",
  // drops the CR and gives "a\nb"; "\r\r\n" gives "\r\n", as only the last CR belongs to the LF. A
  // CR at the very end stays pending, and finish adds it.
  bool& cr = is_out ? out_cr_ : err_cr_;
  for (std::size_t i = 0; i < size; i++) {
    if (cr && data[i] != '\n') {
      buf += '\r';
    }
    cr = (data[i] == '\r');
    if (!cr) {
      buf += data[i];
    }
  }
}

void Child::drain_terminal() {
  for (;;) {
    pollfd p{out_, POLLIN, 0};
    // The parent's own pty_slave_ keeps the terminal from reporting an end, so 50 ms without data
    // counts as the end.
    if (poll(&p, 1, 50) <= 0) {
      break;
    }
    char buf[4096];
    const ssize_t r = read(out_, buf, sizeof buf);
    if (r <= 0) {
      break;
    }
    append(true, buf, static_cast<std::size_t>(r));
  }
  close_fd(out_);
}

std::string Child::take(const bool is_out, const std::size_t count,
                        const int timeout_ms) {
  // References to the members, not copies: pump changes the buffer and may close the descriptor
  // while the loop below is watching them.
  const std::string& buf = is_out ? out_buf_ : err_buf_;
  std::size_t& taken = is_out ? out_taken_ : err_taken_;
  const int& fd = is_out ? out_ : err_;
  // Polling in short slices keeps the total wait close to timeout_ms.
  constexpr int kSlice = 20;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // With 10 bytes buffered, 4 of them taken and count 8, this waits for 12 in the buffer. pump
  // stores both outputs, so nothing from the other stream is lost meanwhile.
  while (buf.size() - taken < count && fd >= 0 &&
         std::chrono::steady_clock::now() < deadline) {
    pump(kSlice);
  }
  // Returns everything not yet taken, which may be more than count, or less after a timeout or the
  // end of output. The buffer itself is not shortened, so finish still returns the full text.
  std::string got = buf.substr(taken);
  taken = buf.size();
  return got;
}

std::string Child::read_out(std::size_t count, int timeout_ms) {
  return take(true, count, timeout_ms);
}

std::string Child::read_err(std::size_t count, int timeout_ms) {
  return take(false, count, timeout_ms);
}

bool Child::out_quiet(int timeout_ms) {
  // Text that arrived earlier but was not taken also counts as noise. What is found is taken, so
  // the next read_out does not return it.
  return read_out(1, timeout_ms).empty();
}

RunResult Child::finish() {
  close_input();
  // A child that is still writing after four times the patience is taken
  // to hang; it is killed, which shows as a signal in the status. The
  // patience is a time: a child at a terminal writes a line at a time.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(4 * patience_ms());
  int st = 0;
  bool reaped = false;
  while ((out_ >= 0 || err_ >= 0) &&
         std::chrono::steady_clock::now() < deadline) {
    pump(100);
    // Only a child writing to the terminal is polled for its exit here; pipes end by themselves.
    // drain_terminal sets out_ to -1, which keeps this from waiting for the same child twice.
    if (tty_out_ && out_ >= 0 && waitpid(pid_, &st, WNOHANG) == pid_) {
      reaped = true;
      drain_terminal();
    }
  }
  if (out_ >= 0 || err_ >= 0) {
    kill(pid_, SIGKILL);
    close_fd(out_);
    close_fd(err_);
  }
  RunResult r;
  r.out = out_buf_ + (out_cr_ ? "\r" : "");
  r.err = err_buf_ + (err_cr_ ? "\r" : "");
  if (!reaped) {
    waitpid(pid_, &st, 0);
  }
  // The process is reaped and its number may be reused, so the destructor must not signal it.
  pid_ = -1;
  close_fd(pty_);
  close_fd(pty_slave_);
  // An exit with 3 gives 3; a child killed by SIGKILL, signal 9, gives 128 + 9 = 137.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

int quiet_ms() {
  const char* text = std::getenv("TEST_QUIET_MS");
  // strtol gives 0 for text without a leading number, so such text, zero, negative values and
  // values above a minute all fall back to 300.
  const long ms = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return ms > 0 && ms <= 60000 ? static_cast<int>(ms) : 300;
}

int patience_ms() {
  const char* text = std::getenv("TEST_PATIENCE_MS");
  const long ms = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  // The limit of an hour also keeps the fourfold patience in finish, at most 14400000, within an
  // int.
  return ms > 0 && ms <= 3600000 ? static_cast<int>(ms) : 15000;
}

std::string program_path(const char* env_name, const char* built) {
  const char* p = std::getenv(env_name);
  // A variable that is set but empty counts as not set.
  return (p != nullptr && *p != '\0') ? p : built;
}

RunResult run_program(const std::string& path,
                      const std::vector<std::string>& args,
                      const std::string& input, const std::string& stdout_path,
                      const std::string& stderr_path) {
  // The -1 and 0 stand for no file size limit and no terminal; they are spelled out only to reach
  // stderr_path.
  Child c(path, args, stdout_path, false, "", -1, 0, stderr_path);
  c.send(input);
  return c.finish();
}

RunResult run_redirected(const std::string& path, const std::string& stdin_path,
                         const std::string& stdout_path) {
  Child c(path, {}, stdout_path, false, stdin_path);
  return c.finish();
}

RunResult run_merged(const std::string& path, const std::string& input,
                     const std::vector<std::string>& args) {
  Child c(path, args, "", true);
  c.send(input);
  return c.finish();
}

std::vector<std::string> stderr_writes(const std::string& path,
                                       const std::vector<std::string>& args,
                                       const std::string& stdin_path) {
  int sockets[2];
  // SOCK_SEQPACKET keeps records apart, so each recv returns the bytes of one write; a pipe would
  // run neighbouring writes together.
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
    throw std::runtime_error("socketpair failed");
  }
  std::vector<std::string> argv_s = {path};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv(argv_s.size() + 1, nullptr);
  std::transform(argv_s.begin(), argv_s.end(), argv.begin(),
                 [](std::string& a) { return a.data(); });
  const pid_t pid = fork();
  if (pid < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int in = open(stdin_path.c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(null, 1);
    dup2(sockets[1], 2);
    // Unlike execvp in Child, execv does not search PATH: path must lead to the program itself.
    execv(argv[0], argv.data());
    _exit(127);
  }
  // With the parent's copy closed, recv returns 0 once the child's last copy is gone, which ends
  // the loop.
  close(sockets[1]);
  std::vector<std::string> writes;
  // A record longer than the buffer would be cut, hence 1 << 20 = 1048576 bytes.
  std::vector<char> buf(1 << 20);
  for (;;) {
    const ssize_t got = recv(sockets[0], buf.data(), buf.size(), 0);
    if (got <= 0) {
      break;
    }
    writes.emplace_back(buf.data(), static_cast<std::size_t>(got));
  }
  close(sockets[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return writes;
}
