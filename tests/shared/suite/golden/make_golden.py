#!/usr/bin/env python3
"""Writes the NetworkMonitor.net files the flag-file tests compare against.

Made from the file's layout alone, not from the program's code: version text
(64 bytes), ten station slots of 512 bytes from offset 64, six columns of ten
32-byte flags from offset 5184 (column c, slot s at 5184 + 320c + 32s); texts
end with a NUL byte and nothing behind the terminator is touched.
"""
import os

SIZE = 7104
A = "0A:1B:2C:3D:4E:5F"
B = "00:11:22:33:44:55"
TEN = ["10:00:00:00:00:%02X" % s for s in range(10)]
ELEVENTH = "EE:EE:EE:EE:EE:EE"


def put(buf, offset, width, text):
    data = text.encode("latin-1")
    assert len(data) < width
    buf[offset:offset + len(data) + 1] = data + b"\0"


def record(version, stations, flags):
    """flags: {(column, slot): text}"""
    buf = bytearray(SIZE)
    put(buf, 0, 64, version)
    for s, station in enumerate(stations):
        put(buf, 64 + 512 * s, 512, station)
    for (c, s), text in flags.items():
        put(buf, 5184 + 320 * c + 32 * s, 32, text)
    return buf


def all_flags(text, overrides=None):
    flags = {(c, s): text for c in range(6) for s in range(10)}
    flags.update(overrides or {})
    return flags


def write(name, data):
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, name), "wb") as f:
        f.write(bytes(data))


# A new file, or one of another version, after workstation A's console start.
write("new.net", record("2007.1", [A], all_flags("0")))
# Another version's file with two stations and raised flags.
write("other-version-in.net", record("2006.9", [B, A], all_flags("0", {(0, 0): "1", (3, 1): "1"})))
# A file written by workstation A's start, with flags raised since.
write("one-station-in.net", record("2007.1", [A], all_flags("0", {(0, 0): "1", (2, 0): "1", (5, 3): "1"})))
# After workstation B's console start on that file.
write("second-station.net", record("2007.1", [A, B], all_flags("0")))
# Ten workstations registered, flags raised here and there.
write("ten-stations-in.net", record("2007.1", TEN, all_flags("0", {(c, s): "1" for c in range(6) for s in range(0, 10, 3)})))
# After an eleventh workstation's console start: flags cleared, nobody added.
write("ten-stations.net", record("2007.1", TEN, all_flags("0")))
# Workstation A's main program saved a patient (A in slot 0, B in slot 1).
write("raised-by-a.net", record("2007.1", [A, B], all_flags("0", {(1, 0): "1", (2, 0): "1",
                                                                   (0, 1): "1", (1, 1): "1", (2, 1): "1"})))
# Then B's main program reloaded and cleared its own flag.
write("cleared-by-b.net", record("2007.1", [A, B], all_flags("0", {(1, 0): "1", (2, 0): "1",
                                                                    (1, 1): "1", (2, 1): "1"})))
# The console's refresh button: the first registered slot reloads everything.
write("refresh.net", record("2007.1", [A, B], all_flags("0", {(0, 0): "1", (3, 0): "1", (4, 0): "1", (5, 0): "1"})))
