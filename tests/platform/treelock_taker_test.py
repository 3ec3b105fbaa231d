"""The trees' lock's taker (platform/treelock_taker.py) as a Python module: how
it shows another process's command line, which files' text it takes for a
lock's mark, which locks it leaves out as its own, and which held files it
counts as an earlier lock. Run as:
python3 -B treelock_taker_test.py TAKER."""
import fcntl
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

TAKER_PATH = sys.argv.pop(1) if len(sys.argv) > 1 else None


def load_taker():
    spec = importlib.util.spec_from_file_location('taker', TAKER_PATH)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


taker = load_taker()


class Shown(unittest.TestCase):
    def test_a_command_line_is_shown_apart(self):
        cases = [
            ('plain text and UTF-8', 'mktexlsr /tmp/é'.encode(), b'mktexlsr /tmp/\xc3\xa9'),
            ('a line feed makes no line of its own', b'sleep\n12 /usr/bin/mktexlsr',
             b'sleep\\x0a12 /usr/bin/mktexlsr'),
            ('a terminal escape and a tab', b'a\x1b[2J\tb\x7f', b'a\\x1b[2J\\x09b\\x7f'),
            ('a backslash reads as no escape', b'a\\x0a', b'a\\\\x0a'),
            ('a C1 control', b'a\xc2\x9bb', b'a\\xc2\\x9bb'),
            ('a format character that reverses what follows', 'a\u202eb'.encode(),
             b'a\\xe2\\x80\\xaeb'),
            ('bytes of no UTF-8', b'a\xff\xe2\x82b', b'a\\xff\\xe2\\x82b'),
        ]
        for name, command, expected in cases:
            with self.subTest(name):
                self.assertEqual(taker.shown(command), expected)


class LockMark(unittest.TestCase):
    """Only a file that a take made as a lock gives a mark."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.lock = os.path.join(self.folder.name, 'var', '.kernwick-lock')
        self.kernel = taker.kernel_devices()

    def tearDown(self):
        self.folder.cleanup()

    def made(self, path, text_of):
        # A file at path with mode 0600 whose text text_of gives from its
        # descriptor.
        fd = taker.opened(path)
        try:
            os.pwrite(fd, text_of(fd), 0)
        finally:
            os.close(fd)
        return path

    def mark_of(self, path):
        return taker.lock_mark(path, os.stat(path), self.kernel, taker.where(self.lock))

    def test_only_a_lock_that_records_itself_gives_its_mark(self):
        def mark(fd):
            return taker.marked(self.lock, b'job', b'1:2', fd)
        lock = self.made(self.lock, mark)
        with open(lock, 'rb') as f:
            copied = f.read()
        found = self.mark_of(lock)
        self.assertIsNotNone(found)
        self.assertEqual(found.token, b'job')
        self.assertEqual(found.anchors, [b'1:2'])
        self.assertIn(os.fsencode(self.lock), found.paths)

        # Its text in another file records that one's device and inode.
        copy = self.made(os.path.join(self.folder.name, 'copy', '.kernwick-lock'),
                         lambda fd: copied)
        self.assertIsNone(self.mark_of(copy))
        # A file others may write to, whatever it records.
        writable = self.made(os.path.join(self.folder.name, 'other'), mark)
        os.chmod(writable, 0o666)
        self.assertIsNone(self.mark_of(writable))

    def test_the_kernels_files_are_never_a_lock(self):
        self.assertIn(os.stat('/proc/self/cmdline').st_dev, self.kernel)
        self.assertIn(os.stat('/sys/kernel').st_dev, self.kernel)
        self.assertNotIn(os.stat(self.folder.name).st_dev, self.kernel)


class Anchor(unittest.TestCase):
    """A take is for the process it is given (the job's anchor), never for
    its own parent, and takes nothing once that process has ended."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.lock = os.path.join(self.folder.name, 'var', '.kernwick-lock')
        taker.main('prepare', self.lock)
        self.fd = os.open(self.lock, os.O_RDWR)
        self.addCleanup(os.close, self.fd)

    def free(self):
        # Whether nobody holds the lock (this process locks it for a moment).
        fd = os.open(self.lock, os.O_RDONLY)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False
        finally:
            os.close(fd)

    def test_the_take_is_for_the_process_named(self):
        self.assertEqual(taker.main('take', self.lock, 'job', str(self.fd), str(os.getpid())),
                         taker.TAKEN)
        found = taker.mark(self.fd)
        self.assertEqual(found.token, b'job')
        self.assertEqual(found.anchors, [taker.anchor_of(os.getpid())])

    def test_nothing_is_taken_for_a_process_that_has_ended(self):
        ended = subprocess.Popen(['true'])
        ended.wait()
        self.assertEqual(taker.anchor_of(ended.pid), b'')
        cases = [
            ('take', [str(self.fd), str(ended.pid)]),
            ('hold', [str(ended.pid)]),
        ]
        for mode, rest in cases:
            with self.subTest(mode):
                self.assertEqual(taker.main(mode, self.lock, 'job', *rest), taker.ENDED)
                self.assertEqual(os.pread(self.fd, 100, 0), b'')
                self.assertTrue(self.free())


# python3 -c HOLDER FILE [CHILD]: locks FILE shared and holds it until its
# input ends; with CHILD, a child holds it and the process that locked it
# ends. Prints the holder's process id.
HOLDER = """import fcntl, os, sys
fd = os.open(sys.argv[1], os.O_RDONLY)
fcntl.flock(fd, fcntl.LOCK_SH)
if len(sys.argv) > 2 and os.fork():
    os._exit(0)
print(os.getpid(), flush=True)
sys.stdin.read()
"""


class OwnLock(unittest.TestCase):
    """A take leaves out of its look only its own entry of /proc/locks, as
    the kernel tells it for its descriptor: a btrfs snapshot's copy of its
    file has the same device and inode there."""

    def test_only_the_takes_own_entry_is_left_out(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        fd = taker.opened(os.path.join(folder.name, 'var', '.kernwick-lock'))
        self.addCleanup(os.close, fd)
        fcntl.flock(fd, fcntl.LOCK_EX)
        own = taker.flocks_through('/proc/self/fdinfo/%d' % fd)
        self.assertEqual([(pid, inode) for pid, _, inode in own],
                         [(os.getpid(), os.fstat(fd).st_ino)])
        pid, device, inode = own[0]
        flocks = taker.flocks
        self.addCleanup(setattr, taker, 'flocks', flocks)
        cases = [
            ('another process\'s lock on a file of the same device and inode',
             (pid + 1, device, inode)),
            ('a lock of this process on a file of the same inode on another device',
             (pid, b'ff:ff', inode)),
            ('another lock of this process on a file of the same device and inode',
             (pid, device, inode)),
        ]
        for name, entry in cases:
            for order in ([own[0], entry], [entry, own[0]]):
                with self.subTest(name, first=order[0]):
                    taker.flocks = lambda: list(order)
                    self.assertEqual(taker.flocks_but_own(fd),
                                     {(entry[1], entry[2]): {entry[0]}})
        taker.flocks = lambda: list(own)
        self.assertEqual(taker.flocks_but_own(fd), {})


def another_file_system(folder):
    # A folder to write in on another file system than folder's: the shared
    # memory's; '' where there is none.
    shm = '/dev/shm'
    if os.path.isdir(shm) and os.access(shm, os.W_OK) and \
            os.stat(shm).st_dev != os.stat(folder).st_dev:
        return shm
    return ''


class EarlierLocks(unittest.TestCase):
    """Which held files a take of a lock that is not its job's counts as an
    earlier lock of its path (one moved away or deleted while its job ran),
    and when it looks through every process to find their holders."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.holders, self.inodes, self.lockers, self.scans = [], set(), set(), 0
        flocks, processes = taker.flocks, taker.processes

        def own_flocks():
            # The locks on this test's files alone, taken by this test's
            # processes: the machine's others (tests that run beside it, whose
            # files may have the inode numbers of this test's, on another file
            # system or once this test's were deleted) would make what the take
            # looks through the machine's choice.
            return [found for found in flocks()
                    if found[0] in self.lockers and found[2] in self.inodes]

        def counted_processes():
            self.scans += 1
            return processes()
        taker.flocks, taker.processes = own_flocks, counted_processes
        self.addCleanup(setattr, taker, 'flocks', flocks)
        self.addCleanup(setattr, taker, 'processes', processes)
        self.addCleanup(self.let_go)

    def row(self, name):
        # A lock of its own for the row, and no holders but the row's.
        self.let_go()
        self.scans = 0
        self.inodes, self.lockers = set(), {os.getpid()}
        folder = os.path.join(self.folder.name, name)
        os.makedirs(folder)
        self.lock = os.path.join(folder, 'var', '.kernwick-lock')
        return folder

    def let_go(self):
        for holder in self.holders:
            holder.stdin.close()
            holder.stdout.close()
            holder.wait()
        self.holders = []

    def made(self, path, job, lock=None):
        # A file at path as a take made it as the lock at lock (path itself
        # when not given), marked for job.
        fd = taker.opened(path)
        try:
            os.pwrite(fd, taker.marked(lock or path, job, b'1:2', fd), 0)
        finally:
            os.close(fd)

    def held(self, path, by_a_child, pass_fds=()):
        # The process that holds path, which it or its parent locked (on a
        # descriptor above pass_fds, which it is given).
        holder = subprocess.Popen([sys.executable, '-c', HOLDER, path] +
                                  (['child'] if by_a_child else []),
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  pass_fds=pass_fds)
        self.holders.append(holder)
        self.lockers.add(holder.pid)
        pid = int(holder.stdout.readline())
        self.inodes.add(os.stat(path).st_ino)
        return pid

    def looked(self):
        # What a take of the lock for the job "new" finds, holding it alone.
        fd = taker.opened(self.lock)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX)
            self.inodes.add(os.fstat(fd).st_ino)
            return taker.earlier_locks_held(self.lock, fd, b'new')
        finally:
            os.close(fd)

    def test_a_held_earlier_lock_is_found_whoever_holds_it(self):
        # Moved to another file system: what a take finds where its variable
        # tree was put there while the earlier lock's job ran (through a
        # link or a mount).
        other_file_system = another_file_system(self.folder.name)
        cases = [
            ('moved away, held by the process that locked it', False, False, None),
            ('moved away, held by a child of the process that locked it, which ended',
             True, False, None),
            ('deleted, held by a child of the process that locked it, which ended', True, True,
             None),
            ('on another file system, held by the process that locked it', False, False,
             other_file_system),
            ('on another file system, held by a child of the process that locked it, which '
             'ended', True, False, other_file_system),
        ]
        for name, by_a_child, deleted, elsewhere in cases:
            with self.subTest(name):
                if elsewhere == '':
                    self.skipTest('no other file system to write to here')
                folder = self.row(name)
                if elsewhere:
                    shared = tempfile.TemporaryDirectory(dir=elsewhere)
                    self.addCleanup(shared.cleanup)
                    folder = shared.name
                moved = os.path.join(folder, 'moved')
                self.made(moved, b'other', self.lock)
                pid = self.held(moved, by_a_child)
                if deleted:
                    os.unlink(moved)
                others, holders = self.looked()
                self.assertEqual([found.token for found in others], [b'other'])
                self.assertEqual([line.split()[0] for line in holders], [b'%d' % pid])

    def test_each_locker_is_looked_through_whichever_descriptor_holds_its_lock(self):
        # The look tries first the descriptor the last lock was found on: a
        # locker whose lock is on another (and whose descriptor of that
        # number is another file, or none) is looked through all the same,
        # not left to the look through every process.
        others = [os.open(os.devnull, os.O_RDONLY) for _ in range(5)]
        for fd in others:
            self.addCleanup(os.close, fd)
        for first in ('low', 'high'):
            with self.subTest(first=first):
                folder = self.row(first + ' first')
                pids = {}
                for name in (first, 'high' if first == 'low' else 'low'):
                    moved = os.path.join(folder, name)
                    self.made(moved, name.encode(), self.lock)
                    pids[name] = self.held(moved, False, others if name == 'high' else ())
                found, holders = self.looked()
                self.assertEqual(sorted(mark.token for mark in found), [b'high', b'low'])
                self.assertEqual(sorted(int(line.split()[0]) for line in holders),
                                 sorted(pids.values()))
                # Each found through the process that locked it: every
                # process is looked through only to name the holders.
                self.assertEqual(self.scans, 1)

    def test_other_held_files_are_no_earlier_lock(self):
        # Every process is looked through only for a lock that no process
        # that took it holds.
        cases = [
            ('a file that is no lock', 'plain', False, 0),
            ('the lock of another path', 'other path', False, 0),
            ('an earlier lock of the job that takes, held by a child of its locker', 'own',
             True, 1),
        ]
        for name, kind, by_a_child, scans in cases:
            with self.subTest(name):
                path = os.path.join(self.row(name), 'held')
                if kind == 'plain':
                    with open(path, 'w') as f:
                        f.write('text\n')
                elif kind == 'own':
                    self.made(path, b'new', self.lock)
                else:
                    self.made(path, b'other')
                self.held(path, by_a_child)
                self.assertEqual(self.looked(), ([], []))
                self.assertEqual(self.scans, scans)


if __name__ == '__main__':
    unittest.main()
