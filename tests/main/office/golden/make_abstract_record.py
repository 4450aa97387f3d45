#!/usr/bin/env python3
"""Writes abstract_record.txt, the MIRCal abstract line that tst_mircal makes
for its known patient, byte by byte from the state's record layout and
independently of the C++ writer."""
import os

record = bytearray(b" " * 384)
record[382:384] = b"\r\n"


def put(offset, width, text):
    data = text.encode("cp1252")[:width]
    record[offset:offset + width] = data.ljust(width, b" ")


put(0, 6, "F12345")            # A facility identifier
put(6, 12, "AR0000000042")     # B abstract record number
put(18, 9, "123456789")        # 6 SSN, digits only
put(27, 5, "62704")            # 5 zip code
put(32, 8, "20070105")         # 1 date of birth 01/05/2007
put(40, 1, "F")                # 2 sex
put(41, 2, "R5")               # 3 race
put(43, 2, "E2")               # 4 ethnicity
put(45, 8, "20240312")         # 7 service date 03/12/2024
put(53, 2, "01")               # 14 disposition
put(55, 2, "BL")               # 15 expected source of payment
diagnoses = {0: "123.4567", 1: "724.2", 3: "812.0"}
for row, code in diagnoses.items():
    put(57 if row == 0 else 64 + 7 * (row - 1), 7, code)
ecodes = {0: "E885.9", 2: "E917"}
for row, code in ecodes.items():
    put(232 if row == 0 else 239 + 7 * (row - 1), 7, code)
procedures = {0: "123456", 1: "15780", 20: "69990"}
for row, code in procedures.items():
    put(267 if row == 0 else 272 + 5 * (row - 1), 5, code)
put(372, 10, "1234567890")     # national provider identifier

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "abstract_record.txt"), "wb") as f:
    f.write(record)
