#pragma once
// Runs a check as an ordinary user meets it, also when the tests run as the
// administrator (as CI does), who would pass every permission test.
#include <filesystem>
#include <functional>
#include <string>

namespace dyeloom::test {

// The unprivileged user the checks run as under an administrator ("nobody").
inline constexpr unsigned kUnprivilegedId = 65534;

bool RunningAsAdministrator();

// Under an administrator, gives the folder and everything in it to the
// unprivileged user, as a user's own folder would be; nothing otherwise.
void HandToOrdinaryUser(const std::filesystem::path& folder);

// Under an administrator, makes the file belong to the administrator again
// (a file of someone else in the user's folder); nothing otherwise.
void HandToAdministrator(const std::filesystem::path& file);

// Runs check and gives its failure text, empty when it passed. Under an
// administrator, check runs in a child process that has given up every
// privilege and become the unprivileged user; otherwise it runs here.
std::string RunAsOrdinaryUser(const std::function<std::string()>& check);

}  // namespace dyeloom::test
