#!/usr/bin/env python3
"""Reads a mail-merge names file the way a word processor's mail merge sees
its data source: tab-separated records in the offices' 8-bit code page, no
quoting, the first record naming the columns. Prints the records as JSON."""
import csv
import json
import sys

with open(sys.argv[1], encoding="cp1252", newline="") as names:
    rows = list(csv.reader(names, dialect="excel-tab", quoting=csv.QUOTE_NONE))
print(json.dumps(rows))
