"""The trees' lock's taker (platform/treelock_taker.py) as a Python module: how
it shows another process's command line, and which files' text it takes for
a lock's mark. Run as: python3 -B treelock_taker_test.py TAKER."""
import importlib.util
import os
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
        return taker.lock_mark(path, os.stat(path), self.kernel)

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


if __name__ == '__main__':
    unittest.main()
