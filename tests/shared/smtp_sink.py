#!/usr/bin/python3
"""An SMTP server on 127.0.0.1 that keeps what it receives (Debian's
python3-aiosmtpd). Prints its port; each message lands in --out as
mailN.json with the envelope and the data. With --silent it is a server
that does not answer: it takes connections and says nothing, printing
"open" when one comes and "closed" when its client goes. Stops when its
standard input closes or after --lifetime seconds."""
import argparse
import asyncio
import json
import os
import sys

from aiosmtpd.smtp import SMTP


class Keeper:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "mail%d.json" % self.count)
        with open(path + ".tmp", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "data": envelope.original_content.decode("utf-8", "replace")}, f)
        os.rename(path + ".tmp", path)
        return "250 Message accepted for delivery"


async def silent(reader, writer):
    print("open", flush=True)
    while await reader.read(4096):
        pass
    print("closed", flush=True)
    writer.close()


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--lifetime", type=float, default=300)
    parser.add_argument("--silent", action="store_true")
    args = parser.parse_args()
    loop = asyncio.get_running_loop()
    keeper = Keeper(args.out)
    if args.silent:
        server = await asyncio.start_server(silent, "127.0.0.1", 0)
    else:
        server = await loop.create_server(lambda: SMTP(keeper, hostname="localhost"), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    try:
        await asyncio.wait_for(loop.run_in_executor(None, sys.stdin.read), args.lifetime)
    except asyncio.TimeoutError:
        pass
    os._exit(0)


if __name__ == "__main__":
    asyncio.run(main())
