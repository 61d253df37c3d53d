#pragma once

#include <QString>

#include <optional>

namespace qm::store {

// Show modes, as the desktop's shell numbers them.
inline constexpr int kShowNormal = 1;     // show and activate
inline constexpr int kShowNoActivate = 4; // show without activating

// Result codes of openWithShell: above 32 is success; 32 or less says why nothing opened.
inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellPathNotFound = 3;
inline constexpr int kShellAccessDenied = 5;   // refused, or the program could not be started
inline constexpr int kShellNoAssociation = 31; // no opener for the target
inline constexpr int kShellSuccess = 42;

// Hands files, folders, programs and addresses to the desktop. Nothing waits for what it starts.
class ShellPort
{
public:
    virtual ~ShellPort() = default;
    // Opens or starts the target with its default action; returns a code above 32 on success.
    virtual int openWithShell(const QString &target, int showMode) = 0;
    // Opens the target with the program's folder as working folder, on behalf of a window
    // (its native id) or of none. The result is not reported.
    virtual void openDocument(std::optional<quintptr> ownerWindowId, const QString &target) = 0;
};

} // namespace qm::store
