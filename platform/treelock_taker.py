"""The taker of the trees' lock (see treelock.h), run by the program as
"python3 -I -S -c TAKER MODE LOCKFILE ..." with this file's text.

Every process of a job holds a shared lock on a descriptor of the file; the
file holds the job's token, a line "at HEX" for each path it was taken by (as
given and as it resolved then), then a line for each anchor ("pid:start", the
start time telling a process apart from a later one of the same id; blanked
once the anchor let go). A take for another job is refused while anyone holds
the lock, and while an anchor of the job that marked it lives (its holder may
be gone between two of its steps): as held while an anchor of that job lives,
else as left behind, naming the processes that hold it. The file is known by
what it is: a file that was this lock and was deleted or moved away while its
job ran still holds the trees, so a take looks for processes that hold a file
whose mark records one of this path's, and is refused while there are any.
It looks whenever the mark is not plainly the file's own (another job's, or
none: a file made again, or put back from a copy or a backup, also onto
another file system), at the holders of flock locks on every file system.

Each take is given its anchor, the process that holds the lock for the job
(never its own parent, which is pid 1 once the caller was killed): a take or
hold whose anchor has ended takes nothing (ENDED), so a caller killed while
its taker starts leaves no mark that keeps later jobs out.
  prepare FILE                    make and check the folder and file
  take FILE JOB FD ANCHORPID      take the file open on FD, which ANCHORPID
                                  (the caller) shares
  hold FILE JOB ANCHORPID         take it, kept until ANCHORPID has ended
  join FILE JOB ANCHORPID -- CMD  take it, then run CMD holding it on 8 (also
                                  once ANCHORPID has ended: CMD is a step
                                  that its chain began)
  release FILE JOB FD ANCHORPID   ANCHORPID, which holds it on FD for JOB, is
                                  its anchor no longer
"""
import bisect, fcntl, grp, os, pwd, select, signal, stat, struct, sys, time, unicodedata

TAKEN, UNMADE, HELD, LEFTOVER, UNSAFE, MOVED, ENDED = 0, 1, 75, 76, 77, 78, 79
me = os.geteuid()


class Refused(Exception):
    pass


def owners_group(gid, name, members, owner_name, owner, owner_gid, users):
    # The program's rule (isOwnersGroup): a group that lists no member but the
    # owner, that the owner is in and that is no other user's primary group.
    # users are every user's (uid, primary gid), None when they cannot be
    # listed; a listing without the owner is incomplete. Without one, only a
    # group of the owner's name that is their primary group is theirs.
    if any(member != owner_name for member in members):
        return False
    if users is None or all(uid != owner for uid, _ in users):
        return name == owner_name and gid == owner_gid
    if gid != owner_gid and not members:
        return False
    return all(user_gid != gid or uid == owner for uid, user_gid in users)


def private_group(gid, owner):
    try:
        group = grp.getgrgid(gid)
        user = pwd.getpwuid(owner)
    except KeyError:
        return False
    try:
        users = [(other.pw_uid, other.pw_gid) for other in pwd.getpwall()]
    except OSError:
        users = None
    return owners_group(gid, group.gr_name, group.gr_mem, user.pw_name, owner, user.pw_gid, users)


def others_may_write(fd):
    st = os.fstat(fd)
    if st.st_uid not in (me, 0) or st.st_mode & 0o002:
        return True
    if st.st_mode & 0o020 and not private_group(st.st_gid, st.st_uid):
        return True
    try:
        acl = os.getxattr(fd, 'system.posix_acl_access')
    except OSError:
        return False
    # Entries after the version: tag, permissions, id. Named users (2) other
    # than the owner and others (32) may write; the owning group (4) and
    # named groups (8) unless they are the owner's own.
    for at in range(4, len(acl) - 7, 8):
        tag, perm, who = struct.unpack_from('<HHI', acl, at)
        if not perm & 2:
            continue
        if tag == 32 or (tag == 2 and who != st.st_uid):
            return True
        if tag in (4, 8) and not private_group(st.st_gid if tag == 4 else who, st.st_uid):
            return True
    return False


def safe_folder(path):
    dfd = os.open(os.path.dirname(path), os.O_RDONLY | os.O_DIRECTORY)
    try:
        return not others_may_write(dfd)
    finally:
        os.close(dfd)


def checked(fd):
    st = os.fstat(fd)
    if not stat.S_ISREG(st.st_mode) or st.st_uid != me or st.st_nlink != 1:
        raise Refused(UNMADE)


def opened(path):
    # The folder is made 0755 and the file 0600 whatever the caller's umask,
    # which is left as it was: a command that join runs makes its files
    # under the umask of its chain.
    folder, name = os.path.split(path)
    caller = os.umask(0o022)
    try:
        os.makedirs(folder, 0o755, exist_ok=True)
    finally:
        os.umask(caller)
    if not safe_folder(path):
        raise Refused(UNSAFE)
    fd = os.open(path, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_NOCTTY |
                 os.O_CLOEXEC, 0o600)
    checked(fd)
    if os.fstat(fd).st_mode & 0o7777 != 0o600:
        os.fchmod(fd, 0o600)
    return fd


def names(path, fd):
    # Whether path still names the file open on fd.
    try:
        st = os.stat(path, follow_symlinks=False)
    except OSError:
        return False
    own = os.fstat(fd)
    return (st.st_dev, st.st_ino) == (own.st_dev, own.st_ino)


def anchor_of(pid):
    # b'' once the process has ended, also while it waits to be reaped.
    try:
        with open('/proc/%d/stat' % pid, 'rb') as f:
            fields = f.read().rpartition(b')')[2].split()
        return b'' if fields[0] in (b'Z', b'X') else b'%d:%s' % (pid, fields[19])
    except (OSError, IndexError):
        return b''


def alive(anchor):
    try:
        return anchor_of(int(anchor.partition(b':')[0])) == anchor
    except ValueError:
        return False


def where(path):
    # The paths a take records in the mark: as given and as it resolves.
    folder, name = os.path.split(os.fsencode(path))
    return {os.fsencode(path), os.path.join(os.path.realpath(folder), name)}


class Mark:
    # What a lock file says: the token of the job that marked it, the paths
    # it was taken by, the file's own device and inode ("is DEV:INO"), and
    # the anchors.
    def __init__(self, text):
        lines = text.split(b'\n')
        self.token = lines[0]
        self.paths, self.anchors = set(), []
        self.identity = None
        for line in lines[1:]:
            try:
                if line.startswith(b'at '):
                    self.paths.add(bytes.fromhex(line[3:].decode()))
                elif line.startswith(b'is '):
                    dev, ino = line[3:].split(b':')
                    self.identity = (int(dev), int(ino))
                elif line.strip():
                    self.anchors.append(line)
            except ValueError:
                pass

    def lives(self, own=None):
        # Whether an anchor lives, other than own.
        return any(a != own and alive(a) for a in self.anchors)


def marked(path, job, anchor, fd):
    st = os.fstat(fd)
    return job + b'\n' + b''.join(b'at %s\n' % p.hex().encode() for p in sorted(where(path))) + \
        b'is %d:%d\n' % (st.st_dev, st.st_ino) + anchor + b'\n'


def mark(fd):
    return Mark(os.pread(fd, 65536, 0))


def shown(command):
    # The bytes as the program shows another process's text (bytesShownApart
    # in platform/textbytes.cpp): UTF-8 as itself, but each byte of a control
    # or format character and each byte of no valid UTF-8 as \xNN, and a
    # backslash as \\. A command line then never breaks a line of the text it
    # goes into, nor moves or hides what a terminal shows.
    out = []
    for char in command.decode('utf-8', 'surrogateescape'):
        code = ord(char)
        if 0xdc80 <= code <= 0xdcff:
            out.append('\\x%02x' % (code - 0xdc00))
        elif char == '\\':
            out.append('\\\\')
        elif unicodedata.category(char) in ('Cc', 'Cf'):
            out.extend('\\x%02x' % byte for byte in char.encode())
        else:
            out.append(char)
    return ''.join(out).encode()


def processes():
    # The processes but this one and its caller.
    own = (os.getpid(), os.getppid())
    return [int(pid) for pid in os.listdir('/proc') if pid.isdigit() and int(pid) not in own]


def descriptors(pid):
    # The links of the descriptors pid has open; none once it has ended.
    folder = '/proc/%d/fd/' % pid
    try:
        return [folder + n for n in os.listdir(folder)]
    except OSError:
        return []


def holding(match):
    # The processes but this one and its caller with a descriptor that match
    # takes, as "pid command" lines, the command shown apart.
    found = []
    for pid in processes():
        if not any(match(link) for link in descriptors(pid)):
            continue
        try:
            with open('/proc/%d/cmdline' % pid, 'rb') as f:
                command = f.read().replace(b'\0', b' ').strip()[:200]
        except OSError:
            continue
        found.append(b'%d ' % pid + shown(command))
    return found


def tell(lines):
    sys.stdout.buffer.write(b''.join(line + b'\n' for line in lines))
    sys.stdout.flush()


def same_file(st):
    def match(path):
        try:
            other = os.stat(path)
        except OSError:
            return False
        return (other.st_dev, other.st_ino) == (st.st_dev, st.st_ino)
    return match


def joined(fd, anchor, anchors):
    # Adds anchor to the mark of its job's file.
    if anchor and anchor not in anchors:
        os.pwrite(fd, anchor + b'\n', os.fstat(fd).st_size)


def flock_lines(path, prefix=b''):
    # The flock locks the lines of path that begin with prefix tell, in one
    # pass: each as the process that took it, its file's device as the line
    # names it (its file system's, which is not always the device stat
    # gives: btrfs names the file system, not the subvolume), and its inode.
    # Lines of another kind of lock or of a wait ("->") are left out.
    # "1: FLOCK  ADVISORY  READ 1234 fe:00:5678 0 EOF"
    try:
        with open(path, 'rb') as f:
            text = f.read()
    except OSError:
        return []
    found = []
    skip = len(prefix)
    for line in text.split(b'\n'):
        if not line.startswith(prefix):
            continue
        words = line[skip:].split(None, 6)
        if len(words) > 5 and words[1] == b'FLOCK':
            device, _, inode = words[5].rpartition(b':')
            try:
                found.append((int(words[4]), device, int(inode)))
            except ValueError:
                pass
    return found


def flocks():
    # The flock locks held now.
    return flock_lines('/proc/locks')


def flocks_through(info):
    # The flock locks taken through the open file whose fdinfo is info, as
    # /proc/locks tells them.
    return flock_lines(info, b'lock:')


def flocks_but_own(fd):
    # The flock locks held now on any file system, but the one this process
    # took on the file open on fd, by device and inode as /proc/locks names
    # them, each with the processes that took them. Only that one entry is
    # dropped, as the kernel tells it for fd: another file with the same
    # device and inode there (a btrfs snapshot's copy of it) keeps its own.
    found = flocks()
    for own in flocks_through('/proc/self/fdinfo/%d' % fd):
        if own in found:
            found.remove(own)
    locked = {}
    for pid, device, inode in found:
        locked.setdefault((device, inode), set()).add(pid)
    return locked


def locks_device(dev):
    # The device stat gives as /proc/locks would name it (which names
    # another for some file systems' files).
    return b'%02x:%02x' % (os.major(dev), os.minor(dev))


# File systems whose files the kernel writes (/proc, /sys and their kind): a
# file there is never a lock, whatever its text and owner.
KERNEL_FILE_SYSTEMS = {b'proc', b'sysfs', b'debugfs', b'tracefs', b'securityfs', b'cgroup',
                       b'cgroup2', b'configfs', b'pstore', b'bpf', b'efivarfs'}


def kernel_devices():
    # The devices of the mounted file systems of those kinds.
    devices = set()
    for folder in ('/proc', '/sys'):
        try:
            devices.add(os.stat(folder).st_dev)
        except OSError:
            pass
    try:
        with open('/proc/self/mountinfo', 'rb') as f:
            lines = f.read().split(b'\n')
    except OSError:
        return devices
    for line in lines:
        # "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw"
        words, _, described = line.partition(b' - ')
        words, described = words.split(), described.split()
        if len(words) > 2 and described and described[0] in KERNEL_FILE_SYSTEMS:
            try:
                major, minor = words[2].split(b':')
                devices.add(os.makedev(int(major), int(minor)))
            except ValueError:
                pass
    return devices


def lock_mark(link, st, kernel, here):
    # The mark of the file open on link (whose status is st), when a take
    # made that file as a lock of one of the paths here: a regular file on a
    # real file system (none of the devices kernel), this user's, that
    # nobody else may write to, whose mark records its own device and inode
    # and one of here. Any other file's text is no mark, whoever chose it: a
    # process's command line in /proc, say, is root's file, and any user may
    # hold a lock on it. What the status and the text tell is checked first:
    # a file too short to record one of here ("at HEX") is not opened, and
    # one whose text is no such mark costs one read.
    if not stat.S_ISREG(st.st_mode) or st.st_uid != me or st.st_dev in kernel or \
            st.st_size < 3 + 2 * min(map(len, here)):
        return None
    try:
        fd = os.open(link, os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY | os.O_CLOEXEC)
    except OSError:
        return None
    try:
        found = mark(fd)
        if found.identity != (st.st_dev, st.st_ino) or not found.paths & here or \
                others_may_write(fd):
            return None
    except OSError:
        return None
    finally:
        os.close(fd)
    return found


def earlier_locks_held(path, fd, job):
    # The files that were this lock and that processes hold: deleted, moved
    # away (with its folder, or a folder on the way) or replaced by another
    # file (made again, put back from a copy, or its variable tree put on
    # another file system: through a link, a mount or a snapshot) while their
    # job ran. The marks of other jobs' files, and the lines of their holders.
    # A job's own earlier file is its own.
    #
    # Such a file may lie on any file system, and its holders have a flock
    # lock on it: only the files locked are looked at, through the processes
    # that took their locks first. A lock whose taker has ended is held by
    # others (a chain holds the descriptor its taker locked): only for such a
    # lock are all processes looked through.
    own = os.fstat(fd)
    own = (own.st_dev, own.st_ino)
    locked = flocks_but_own(fd)
    if not locked:
        return [], []
    kernel = kernel_devices()
    here = where(path)
    marks, seen = {}, set()

    def looked(link, inodes):
        # The device and inode of the file open on link when it is one of
        # inodes, its mark read (None for a file that is no lock).
        try:
            st = os.stat(link)
        except OSError:
            return None
        if st.st_ino not in inodes:
            return None
        key = (st.st_dev, st.st_ino)
        if key == own:
            return None
        if key not in marks:
            marks[key] = lock_mark(link, st, kernel, here)
        return key

    names = {}

    def see(link, inodes, missing):
        # Whether the file open on link is one of the locks looked for (by
        # its inode); it and the locks it stands for are seen then.
        key = looked(link, inodes)
        if key is None:
            return False
        device = names.get(key[0])
        if device is None:
            device = names[key[0]] = locks_device(key[0])
        entry = (device, key[1])
        if entry in locked:
            seen.add(entry)
            missing.discard(entry)
        else:
            # A file system that /proc/locks names apart from its files
            # (btrfs, overlay): the descriptor's own locks.
            found = [(device, inode) for _, device, inode in
                     flocks_through(link.replace('/fd/', '/fdinfo/'))]
            seen.update(found)
            missing.difference_update(found)
        return True

    def look_through(pids, wanted):
        # Looks through the descriptors of pids (each with the locks it is
        # known to have taken, or all of wanted) until each of wanted, the
        # locks by device and inode, has been seen. Lockers are often alike
        # (one program takes its lock on the same descriptor each time run):
        # the descriptor a lock was last found on is looked at first, as a
        # listing of a process's descriptors costs more than a look at one.
        # The rest are looked at from the last: a process's own lock is
        # seldom on its first descriptors (its input and output).
        inodes = {inode for _, inode in wanted}
        missing = wanted - seen
        last = None
        for pid, own_locks in pids:
            if not missing:
                return
            if own_locks.isdisjoint(missing):
                continue
            folder = '/proc/%d/fd/' % pid
            if last is not None and see(folder + last, inodes, missing) and \
                    own_locks.isdisjoint(missing):
                continue
            try:
                numbers = os.listdir(folder)
            except OSError:
                continue
            for number in reversed(numbers):
                if number != last and see(folder + number, inodes, missing):
                    last = number
                    if own_locks.isdisjoint(missing):
                        break

    lockers, apart = {}, {os.getpid(), os.getppid()}
    for entry, pids in locked.items():
        for pid in pids - apart:
            lockers.setdefault(pid, set()).add(entry)
    look_through(lockers.items(), set(locked))
    unseen = set(locked) - seen
    if unseen:
        # The holders of a lock whose taker has ended are mostly its
        # relatives: its parent, whose id is a little lower, and its children.
        takers = sorted(set().union(*(locked[entry] for entry in unseen)))

        def distance(pid):
            at = bisect.bisect(takers, pid)
            if at == 0:
                return takers[0] - pid
            if at == len(takers):
                return pid - takers[-1]
            return min(pid - takers[at - 1], takers[at] - pid)
        look_through(((pid, unseen) for pid in sorted(processes(), key=distance)), unseen)
    earlier = {key: found for key, found in marks.items()
               if found is not None and found.token != job}
    if not earlier:
        return [], []
    inodes = {ino for dev, ino in earlier}
    return list(earlier.values()), holding(lambda link: looked(link, inodes) in earlier)


def claimed(path, fd, job, anchor):
    # Marks the file open on fd for job, holding it alone meanwhile; then
    # holds it shared.
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        if mark(fd).lives():
            return HELD
        tell(holding(same_file(os.fstat(fd))))
        return LEFTOVER
    found = mark(fd)
    if found.token != job:
        # A job whose holder was killed between two of its steps holds
        # nothing for a moment, but its anchors live. Not the caller, though:
        # a process takes for one job at a time, so its own anchor in another
        # job's mark, which nobody holds, was left by a release that was
        # killed.
        if found.token and found.lives(anchor):
            return HELD
        # The mark is another job's, or none: this file may have been made
        # again, or put back from a copy or a backup (whatever its mark
        # says), while a job holds the file that was the lock before.
        others, holders = earlier_locks_held(path, fd, job)
        if others:
            tell(holders)
            return HELD if any(m.lives() for m in others) else LEFTOVER
        os.ftruncate(fd, 0)
        os.pwrite(fd, marked(path, job, anchor, fd), 0)
    else:
        joined(fd, anchor, found.anchors)
    fcntl.flock(fd, fcntl.LOCK_SH)
    if mark(fd).token != job:
        return HELD
    return TAKEN


def take(path, fd, job, anchor):
    if not safe_folder(path):
        return UNSAFE
    checked(fd)
    if not names(path, fd):
        return MOVED
    start = time.monotonic()
    while True:
        try:
            fcntl.flock(fd, fcntl.LOCK_SH | fcntl.LOCK_NB)
            break
        except BlockingIOError:
            # Another take holds it alone for a moment.
            if time.monotonic() - start > 2:
                return HELD
            time.sleep(0.01)
    if not names(path, fd):
        fcntl.flock(fd, fcntl.LOCK_UN)
        return MOVED
    found = mark(fd)
    if found.token == job:
        joined(fd, anchor, found.anchors)
        return TAKEN
    status = claimed(path, fd, job, anchor)
    if status != TAKEN:
        fcntl.flock(fd, fcntl.LOCK_UN)
    return status


def release(fd, job, anchor):
    # Blanks anchor's lines in place: the job's other processes may add
    # theirs at the end meanwhile.
    text = os.pread(fd, 65536, 0)
    if anchor and text.partition(b'\n')[0] == job:
        line = b'\n' + anchor + b'\n'
        at = text.find(line)
        while at >= 0:
            os.pwrite(fd, b' ' * len(anchor), at + 1)
            at = text.find(line, at + 1)
    return TAKEN


def taken(path, job, anchor):
    # Opens path and takes it; the descriptor, or the refusal's status.
    for attempt in range(10):
        fd = opened(path)
        status = take(path, fd, job, anchor)
        if status == TAKEN:
            return fd, status
        os.close(fd)
        if status != MOVED:
            break
    return None, status


def ended(pid, anchor):
    # Returns once the process anchor names has ended.
    try:
        watch = select.poll()
        watch.register(os.pidfd_open(pid), select.POLLIN)
        if anchor_of(pid) == anchor:
            watch.poll()
        return
    except (AttributeError, OSError):
        pass
    while anchor_of(pid) == anchor:
        time.sleep(0.2)


def hold(path, job, pid):
    anchor = anchor_of(pid)
    if not anchor:
        return ENDED
    fd, status = taken(path, job, anchor)
    if status != TAKEN or os.fork():
        return status
    os.setsid()
    for sig in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM, signal.SIGPIPE):
        signal.signal(sig, signal.SIG_IGN)
    null = os.open(os.devnull, os.O_RDWR)
    for n in (0, 1, 2):
        os.dup2(null, n)
    os.closerange(3, fd)
    os.closerange(fd + 1, 65536)
    ended(pid, anchor)
    os._exit(0)


def join(path, job, pid, command):
    fd, status = taken(path, job, anchor_of(pid))
    if status != TAKEN:
        sys.stderr.write('Another job writes these trees now, or their lock could not be '
                         'taken: the command was not run.\n')
        return 127
    os.dup2(fd, 8)
    os.set_inheritable(8, True)
    os.execvp(command[0], command)


def main(mode, path, *rest):
    try:
        if mode == 'prepare':
            os.close(opened(path))
            return TAKEN
        job = os.fsencode(rest[0])
        if mode == 'take':
            anchor = anchor_of(int(rest[2]))
            return take(path, int(rest[1]), job, anchor) if anchor else ENDED
        if mode == 'release':
            return release(int(rest[1]), job, anchor_of(int(rest[2])))
        if mode == 'hold':
            return hold(path, job, int(rest[1]))
        if mode == 'join' and rest[2] == '--':
            return join(path, job, int(rest[1]), rest[3:])
    except Refused as refused:
        return refused.args[0]
    except (OSError, ValueError, IndexError):
        pass
    return 127 if mode == 'join' else UNMADE


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
