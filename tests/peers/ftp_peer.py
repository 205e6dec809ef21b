#!/usr/bin/python3
"""An FTP server for the tests: Debian's pyftpdlib on loopback.

Users are given as NAME:PASSWORD:PERM (pyftpdlib's permission letters; "elr"
reads only), each with the same home folder. --tls makes it FTPS (explicit:
AUTH TLS; implicit: TLS from the first byte). --quota BYTES makes the file
system refuse writes past that many bytes with ENOSPC, as a full disk does.
--silent accepts connections and never answers. --trickle BPS sends every
data connection's bytes two at a time, BPS bytes a second at most. Every command read is logged
to --log, one line each, so a test can see what crossed the wire.
"""

import argparse
import errno
import os
import socket
import ssl
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class QuotaFile:
    """A file that runs out of room once the server's quota is spent."""

    def __init__(self, inner, fs):
        self._inner = inner
        self._fs = fs

    def write(self, data):
        left = self._fs.quota_left()
        if left is not None and len(data) > left:
            if left > 0:
                self._inner.write(data[:left])
                self._fs.spend(left)
            raise OSError(errno.ENOSPC, os.strerror(errno.ENOSPC))
        self._fs.spend(len(data))
        return self._inner.write(data)

    def __getattr__(self, name):
        return getattr(self._inner, name)


class QuotaFS(AbstractedFS):
    quota = None
    spent = 0

    def quota_left(self):
        if QuotaFS.quota is None:
            return None
        return max(0, QuotaFS.quota - QuotaFS.spent)

    def spend(self, n):
        QuotaFS.spent += n

    def open(self, filename, mode):
        f = super().open(filename, mode)
        if "w" in mode or "a" in mode:
            return QuotaFile(f, self)
        return f


def serve_silent(port):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(16)
    held = []
    while True:
        conn, _ = listener.accept()
        held.append(conn)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", action="append", default=[])
    parser.add_argument("--tls", choices=["none", "explicit", "implicit"], default="none")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--quota", type=int)
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--trickle", type=int)
    parser.add_argument("--log")
    args = parser.parse_args()

    if args.silent:
        serve_silent(args.port)
        return

    authorizer = DummyAuthorizer()
    for entry in args.user:
        name, password, perm = entry.split(":", 2)
        authorizer.add_user(name, password, args.root, perm=perm)

    log = open(args.log, "a", buffering=1) if args.log else None

    base = TLS_FTPHandler if args.tls != "none" else FTPHandler

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            if log:
                log.write(line + "\n")
            return super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    Handler.abstracted_fs = QuotaFS
    Handler.permit_foreign_addresses = False
    Handler.passive_ports = None
    QuotaFS.quota = args.quota
    if args.trickle and args.tls == "none":
        class Trickle(ThrottledDTPHandler):
            ac_out_buffer_size = 2
            write_limit = args.trickle
        Handler.dtp_handler = Trickle
    if args.tls != "none":
        class DataHandler(TLS_DTPHandler):
            # A passive data connection that arrives before its command would
            # be closed as idle in the middle of its TLS handshake.
            def readable(self):
                if getattr(self, "_ssl_accepting", False) or self._ssl_want_read:
                    return True
                return super().readable()

        Handler.dtp_handler = DataHandler
        Handler.certfile = args.cert
        Handler.keyfile = args.key
        Handler.tls_control_required = True
        Handler.tls_data_required = True

    if args.tls == "implicit":
        # Wrap the control connection from its first byte.
        class Implicit(Handler):
            def __init__(self, conn, server, ioloop=None):
                super().__init__(conn, server, ioloop)
                self.secure_connection(self.ssl_context)

            def handle(self):
                # No greeting before the handshake has finished.
                pass

            def handle_ssl_established(self):
                super().handle_ssl_established()
                FTPHandler.handle(self)

        server = FTPServer(("127.0.0.1", args.port), Implicit)
    else:
        server = FTPServer(("127.0.0.1", args.port), Handler)
    sys.stdout.write("ready\n")
    sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    main()
