#pragma once

// Permission tests must see the file system as an ordinary user does: root ignores permissions.

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

namespace tessellux::test {

struct UserIds {
    uid_t user;
    gid_t group;
};

// The unprivileged user and group that own nothing of the test's.
inline UserIds nobody()
{
    const passwd* user = getpwnam("nobody");
    const group* group = getgrnam("nogroup");
    return {user ? user->pw_uid : uid_t(65534), group ? group->gr_gid : gid_t(65534)};
}

// While it lives, a test run as root acts as nobody: only the effective IDs change, so root
// comes back at the end. Run as any other user, it changes nothing: that user is already bound
// by permissions.
class ActingAsNobody {
public:
    ActingAsNobody() : wasRoot_(geteuid() == 0), group_(getegid())
    {
        if (!wasRoot_) return;
        groups_.resize(std::size_t(getgroups(0, nullptr)));
        getgroups(int(groups_.size()), groups_.data());
        if (setgroups(0, nullptr) == 0 && setegid(nobody().group) == 0) seteuid(nobody().user);
    }
    ~ActingAsNobody()
    {
        if (!wasRoot_) return;
        if (seteuid(0) == 0 && setegid(group_) == 0) setgroups(groups_.size(), groups_.data());
    }
    ActingAsNobody(const ActingAsNobody&) = delete;
    ActingAsNobody& operator=(const ActingAsNobody&) = delete;

    // False only where root could not give up its rights.
    bool bound() const { return geteuid() != 0; }

private:
    bool wasRoot_;
    gid_t group_;
    std::vector<gid_t> groups_;
};

}  // namespace tessellux::test
