/*
 * Lets permission tests mean something under root by running the check in a forked child that has
 * dropped its rights. The check's text comes back through a pipe, marked with a leading byte that
 * separates an empty result from a child that died. Without root, and on Windows, the check runs
 * in this process and the ownership helpers change nothing.
 */
#include "tests/support/OrdinaryUser.h"

#include <exception>
#include <stdexcept>

#ifndef _WIN32
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace dyeloom::test {

#ifdef _WIN32

bool RunningAsAdministrator() { return false; }
void HandToOrdinaryUser(const std::filesystem::path&) {}
void HandToAdministrator(const std::filesystem::path&) {}

std::string RunAsOrdinaryUser(const std::function<std::string()>& check) {
  try {
    return check();
  } catch (const std::exception& e) {
    return std::string("unexpected exception: ") + e.what();
  }
}

#else

namespace {

// lchown changes a symbolic link itself, so nothing outside the folder changes owner through one.
void Chown(const std::filesystem::path& path, uid_t uid, gid_t gid) {
  if (::lchown(path.c_str(), uid, gid) != 0) {
    throw std::runtime_error("cannot change the owner of " + path.string());
  }
}

std::string RunChecked(const std::function<std::string()>& check) {
  try {
    return check();
  } catch (const std::exception& e) {
    return std::string("unexpected exception: ") + e.what();
  } catch (...) {
    return "unexpected exception";
  }
}

}  // namespace

bool RunningAsAdministrator() { return ::geteuid() == 0; }

void HandToOrdinaryUser(const std::filesystem::path& folder) {
  if (!RunningAsAdministrator()) return;
  // The iterator yields only the contents, so the folder needs its own call.
  Chown(folder, kUnprivilegedId, kUnprivilegedId);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    Chown(entry.path(), kUnprivilegedId, kUnprivilegedId);
  }
}

void HandToAdministrator(const std::filesystem::path& file) {
  if (RunningAsAdministrator()) Chown(file, 0, 0);
}

std::string RunAsOrdinaryUser(const std::function<std::string()>& check) {
  if (!RunningAsAdministrator()) return RunChecked(check);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return "fork failed";
  }
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string result;
    // Order matters: once the user id is dropped, the process may no longer change its groups.
    // Setting real, effective and saved ids together leaves no way back to root.
    if (::setgroups(0, nullptr) != 0 ||
        ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
        ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 || ::geteuid() == 0) {
      result = "could not give up the administrator's rights";
    } else {
      result = RunChecked(check);
    }
    // One byte more than the text, so an empty text still proves the check ran.
    result.insert(result.begin(), 'R');
    // A pipe may take only part of a long text per write, so continue from what was accepted.
    for (std::size_t done = 0; done < result.size();) {
      const ssize_t n = ::write(pipeFds[1], result.data() + done, result.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string reply;
  char buffer[512];
  // Read to the end before waiting: a child blocked on a full pipe would never exit. The end
  // arrives only because the parent has closed its own write end.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.empty() || reply[0] != 'R') {
    return "the unprivileged check did not finish";
  }
  // "R" becomes an empty text, a pass; "Rdenied" becomes "denied".
  return reply.substr(1);
}

#endif

}  // namespace dyeloom::test
