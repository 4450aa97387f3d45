#!/usr/bin/env python3
"""Writes known_patient.zta, the profile file of the patient that
tst_profilefile stores in a test database, byte by byte from the file's
layout and independently of the C++ writer."""
import os

RECORD, HEAD, SLOT = 26112, 512, 256

patient = [  # slots 0 to 27
    "SA000042", "Smith", "J", "Ann", "12 Oak Street", "Springfield", "IL", "62704", "1234",
    "", "(217) 555-0134", "07/04/1965", "123-45-6789", "S12345678", "ann.smith@example.com",
    "Female", "Married", "60", "Teacher", "Springfield School District", "1 School Road",
    "(217) 555-0199", "12", "John Smith", "Newspaper", "Dr. Ren\u00e9e Dupont", "",
    "(217) 555-0177",
]
primary = {  # FinancialCompanies column number (1 = Type) -> value
    1: "Primary Insurance", 2: "Blue Shield", 3: "PO Box 100, Chicago IL", 4: "(800) 555-0100",
    9: "Mary Rep \u2013 East", 10: "Ann Smith", 17: "123-45-6789", 18: "07/04/1965",
    19: "Female", 20: "Self", 21: "POL-778", 22: "GRP-12",
}
secondary = {
    1: "Secondary Insurance", 2: "Aetna", 3: "151 Farmington Ave", 10: "John Smith",
    20: "Spouse", 21: "AET-5521", 29: "(217) 555-0111",
}

record = bytearray(RECORD)
record[0:16] = b"Zenta Profile   "
def put(slot, text):
    data = text.encode("cp1252")
    assert len(data) <= 255
    at = HEAD + SLOT * slot
    record[at:at + len(data)] = data
for s, v in enumerate(patient):
    put(s, v)
for c, v in primary.items():
    put(27 + c, v)
for c, v in secondary.items():
    put(56 + c, v)

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "known_patient.zta"), "wb") as f:
    f.write(record)
