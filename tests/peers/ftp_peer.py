"""A real FTP server on 127.0.0.1 for the tests (pyftpdlib): serves a folder, read-only, to one
user on an ephemeral port, prints "PORT <n>" once it listens, and appends every command it
receives to a log file (the password as "PASS ***").

    ftp_peer.py ROOT USER PASSWORD CONFIG LOG

CONFIG is a JSON file, read on every command that uses it:
  cp949     names travel in code page 949 (commands, replies and LIST lines) instead of
            pyftpdlib's UTF-8; the served files keep their names on disk as they are
  dos       LIST lines in the DOS/IIS format ("01-15-24  03:21PM  <DIR>  name")
  refuse    FTP paths whose RETR is answered "550 Permission denied."
  drop      FTP paths whose RETR sends half of the file, then closes the connection
  inject    {FTP folder: [lines]}: lines added to that folder's listing as they stand
  size      {FTP path: n}: SIZE answers n whatever the file holds; a negative n answers that
            SIZE is not implemented
  send      {FTP path: n}: RETR sends n bytes (the file's bytes, then as many "x" as needed),
            then ends normally with "226"; a negative n sends without end
"""
import json
import logging
import os
import stat
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer


_cached = {}


def load_config(path):
    """The configuration as last written; read again only when the file changed."""
    try:
        st = os.stat(path)
    except FileNotFoundError:
        return {}
    stamp = (st.st_mtime_ns, st.st_size, st.st_ino)
    if _cached.get("stamp") != stamp:
        with open(path, encoding="utf-8") as config:
            _cached["config"] = json.load(config)
        _cached["stamp"] = stamp
    return _cached["config"]


class PeerFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        config = self.cmd_channel.config()
        encoding = self.cmd_channel.wire_encoding()
        if config.get("dos"):
            lines = self.dos_lines(basedir, listing)
        else:
            lines = (line.decode("utf8") for line in
                     super().format_list(basedir, listing, ignore_err))
        for line in lines:
            yield line.encode(encoding, "replace")
        folder = self.fs2ftp(basedir)
        if not folder.endswith("/"):
            folder += "/"
        for line in config.get("inject", {}).get(folder, []):
            yield (line + "\r\n").encode(encoding, "replace")

    def dos_lines(self, basedir, listing):
        for name in listing:
            try:
                st = self.lstat(os.path.join(basedir, name))
            except OSError:
                continue
            stamp = time.strftime("%m-%d-%y  %I:%M%p", time.localtime(st.st_mtime))
            column = "<DIR>         " if stat.S_ISDIR(st.st_mode) else "%14d" % st.st_size
            yield "%s       %s %s\r\n" % (stamp, column, name)


class HalfProducer:
    """Gives half of a file, then closes the whole connection (data and control) without a
    reply: the client sees the transfer end early."""

    def __init__(self, handler, path):
        with open(path, "rb") as source:
            self.data = source.read()
        self.handler = handler
        self.half = len(self.data) // 2
        self.sent = 0

    def more(self):
        if self.sent < self.half:
            chunk = self.data[self.sent:min(self.half, self.sent + 65536)]
            self.sent += len(chunk)
            return chunk
        self.handler.close()
        # Never sent: the channel is closed; an empty answer would end the transfer normally.
        return b"\0"


class SizedProducer:
    """Gives `count` bytes: the file's own, then filler; without end when `count` < 0."""

    def __init__(self, path, count):
        with open(path, "rb") as source:
            self.data = source.read()
        self.left = count

    def more(self):
        if self.left == 0:
            return b""
        chunk = self.data[:65536] if self.data else b""
        self.data = self.data[len(chunk):]
        chunk += b"x" * (65536 - len(chunk))
        if self.left > 0:
            chunk = chunk[:self.left]
            self.left -= len(chunk)
        return chunk


class TrickleProducer:
    """Gives the file one byte every half second."""

    def __init__(self, path):
        with open(path, "rb") as source:
            self.data = source.read()

    def more(self):
        if not self.data:
            return b""
        time.sleep(0.5)
        chunk, self.data = self.data[:1], self.data[1:]
        return chunk


class PeerHandler(FTPHandler):
    config_path = None
    log_path = None

    def config(self):
        return load_config(self.config_path)

    def wire_encoding(self):
        return "cp949" if self.config().get("cp949") else "utf8"

    def decode(self, data):
        return data.decode(self.wire_encoding(), self.unicode_errors)

    def push(self, s):
        # FTPHandler.push encodes in UTF-8 only; the channel class below it (asynchat's, or the
        # copy that pyftpdlib carries where Python no longer has asynchat) takes the bytes.
        super(FTPHandler, self).push(s.encode(self.wire_encoding(), "replace"))

    def pre_process_command(self, line, cmd, arg):
        with open(self.log_path, "a", encoding="utf-8") as log:
            log.write(("PASS ***" if cmd == "PASS" else line) + "\n")
        super().pre_process_command(line, cmd, arg)

    def ftp_SIZE(self, path):
        sizes = self.config().get("size", {})
        ftp_path = self.fs.fs2ftp(path)
        if ftp_path not in sizes:
            return super().ftp_SIZE(path)
        if sizes[ftp_path] < 0:
            self.respond("502 Command not implemented.")
        else:
            self.respond("213 %d" % sizes[ftp_path])
        return None

    def ftp_RETR(self, file):
        config = self.config()
        ftp_path = self.fs.fs2ftp(file)
        if ftp_path in config.get("send", {}):
            self._restart_position = 0
            producer = SizedProducer(file, config["send"][ftp_path])
            self.push_dtp_data(producer, isproducer=True, cmd="RETR")
            return file
        if ftp_path in config.get("trickle", []):
            self._restart_position = 0
            self.push_dtp_data(TrickleProducer(file), isproducer=True, cmd="RETR")
            return file
        if ftp_path in config.get("refuse", []):
            self.respond("550 Permission denied.")
            return None
        if ftp_path in config.get("drop", []):
            self._restart_position = 0
            self.push_dtp_data(HalfProducer(self, file), isproducer=True, cmd="RETR")
            return file
        return super().ftp_RETR(file)


def main():
    root, user, password, config_path, log_path = sys.argv[1:6]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elr")
    PeerHandler.authorizer = authorizer
    PeerHandler.abstracted_fs = PeerFS
    PeerHandler.config_path = config_path
    PeerHandler.log_path = log_path
    PeerHandler.banner = "test peer ready"
    PeerHandler.auth_failed_timeout = 0.1
    server = FTPServer(("127.0.0.1", 0), PeerHandler)
    server.max_cons = 64
    config_logging(level=logging.WARNING)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
