#!/usr/bin/python3
"""An FTP server on 127.0.0.1 for the tests (Debian's python3-pyftpdlib).

Prints the port it listens on, then serves one user whose home is --root.
With --certfile the server speaks explicit FTPS and requires it. With --log
it writes the command word of every line a client sends (never more of it)
to that file. It stops when its standard input closes (the test ended) or
after --lifetime seconds.
"""
import argparse
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--certfile")
    parser.add_argument("--keyfile")
    parser.add_argument("--log")
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()

    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    if args.certfile:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class DataChannel(TLS_DTPHandler):
            # A client may put the data connection under TLS as soon as it
            # is made, before its transfer command (libcurl does): the
            # connection stays open for the handshake meanwhile.
            def readable(self):
                return self._ssl_accepting or super().readable()

        handler = TLS_FTPHandler
        handler.dtp_handler = DataChannel
        handler.certfile = args.certfile
        handler.keyfile = args.keyfile
        handler.tls_control_required = True
        handler.tls_data_required = True
    else:
        handler = FTPHandler
    handler.authorizer = authorizer
    if args.log:
        log = open(args.log, "a")

        class Logged(handler):
            def found_terminator(self):
                line = b"".join(self._in_buffer).decode("utf-8", "replace")
                log.write(line.split(" ")[0].strip().upper() + "\n")
                log.flush()
                super().found_terminator()

        handler = Logged
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
