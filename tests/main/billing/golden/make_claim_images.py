#!/usr/bin/env python3
"""Writes the electronic claim images the claim tests compare with.

The layout is worked out here on its own, from the image's description
(100-blank lines, fields inserted at their columns in order, trailing blanks
removed, a TAB, then the line's CR LF pairs), so that the golden files do
not come from the code they check. Run it in this folder after a change of
the claims below (tst_electronicimage.cpp builds the same claims).
"""

CRLF = b"\r\n"


class Line:
    def __init__(self):
        self.b = bytearray(b" " * 100)

    def put(self, col, text):
        data = text.encode("cp1252") if isinstance(text, str) else text
        self.b[col:col] = data
        return self

    def mark(self, marked, cols):
        if marked is not None:
            self.put(cols[marked], "x")
        return self

    def right(self, end, text):
        return self.put(end - len(text), text)

    def done(self, ends):
        return bytes(self.b).rstrip(b" \t\r\n\v\f") + b"\t" + CRLF * ends


def amount(shown):
    """The displayed money text less its first comma and currency sign."""
    t = shown
    i = t.find(",")
    if i > 0:
        t = t[:i] + t[i + 1:]
    if t.startswith("-$"):
        return "-" + t[2:]
    return t[1:]


def short_date(d):
    i = max(len(d) - 4, 0)
    return d[:i] + d[i + 2:]


def lines_of(text):
    if not text:
        return []
    parts = text.split("\r\n")
    if text.endswith("\r\n"):
        parts = parts[:-1]
    return parts


def line_of(text, i):
    parts = lines_of(text)
    return parts[i] if i < len(parts) else ""


def image(c, written):
    t = lambda k: c.get(k, "")
    m = lambda k: c.get("marks", {}).get(k)
    out = b" " * 42 + t("company").encode("cp1252") + b"\t" + CRLF
    address = lines_of(t("carrier"))
    for a in address:
        out += b" " * 42 + a.encode("cp1252") + b"\t" + CRLF
    out += CRLF * max(6 - len(address), 1)

    out += Line().mark(m("coverage"), [3, 10, 17, 26, 33, 41, 47]).put(52, t("1a")).done(2)
    name = t("last") + ", " + t("first") + " " + t("mi")
    out += Line().put(4, name).put(32, t("3")).mark(m("sex"), [44, 49]).put(52, t("4")).done(2)
    out += Line().put(4, t("5street")).mark(m("relation"), [34, 40, 44, 49]).put(52, t("7street")).done(2)
    out += (Line().put(4, t("5city")).put(28, t("5state")).mark(m("marital"), [36, 42, 49])
            .put(52, t("7city")).put(76, t("7state")).done(2))
    out += (Line().put(4, t("5zip")).put(16, t("5phone")).mark(m("employment"), [37, 43, 49])
            .put(52, t("7zip")).put(66, t("7phone")).done(2))
    out += Line().put(4, t("9")).put(52, t("11")).done(2)
    out += (Line().put(4, t("9a")).mark(m("10a"), [37, 43]).put(55, t("11a"))
            .mark(m("11asex"), [69, 77]).done(2))
    out += (Line().put(3, t("9b")).mark(m("9bsex"), [20, 26]).mark(m("10b"), [37, 43])
            .put(47, t("10bplace")).put(52, t("11b")).done(2))
    out += Line().put(4, t("9c")).mark(m("10c"), [37, 43]).put(52, t("11c")).done(2)
    out += Line().put(4, t("9d")).put(32, t("10d")).mark(m("11d"), [54, 59]).done(3)
    out += Line().put(10, t("12")).put(40, written).put(57, t("13")).done(3)
    out += Line().put(4, t("14")).put(39, t("15")).put(56, t("16from")).put(69, t("16to")).done(2)
    out += Line().put(4, t("17")).put(30, t("17a")).put(56, t("18from")).put(70, t("18to")).done(2)
    out += Line().put(4, t("19")).mark(m("20"), [45, 59]).put(68, t("20charges")).done(2)
    dx = c.get("diagnoses", ["", "", "", ""])
    out += Line().put(5, dx[0]).put(33, dx[2]).put(52, t("22code")).put(64, t("22ref")).done(2)
    out += Line().put(5, dx[1]).put(33, dx[3]).put(52, t("23")).done(4)
    rows = c.get("rows", [])
    for r in range(6):
        cells, charges = rows[r] if r < len(rows) else ([""] * 7, [""] * 6)
        line = Line()
        for col, at in enumerate([3, 12, 21, 24, 28, 35, 45]):
            line.put(at, short_date(cells[col]) if col < 2 else cells[col])
        charge = amount(charges[0])
        if charge != "0.00":
            line.right(60, charge)
        for col, at in zip(range(1, 6), [61, 64, 67, 70, 73]):
            line.put(at, charges[col])
        out += line.done(2)
    out += (Line().put(4, t("25")).mark(m("25kind"), [19, 21]).put(26, t("26")).mark(m("27"), [40, 45])
            .right(62, amount(t("28"))).right(72, amount(t("29"))).right(81, amount(t("30"))).done(1))
    for i in range(4):
        out += Line().put(4, line_of(t("31"), i)).put(25, line_of(t("32"), i)).put(52, line_of(t("33"), i)).done(1)
    out += Line().put(55, t("pin")).put(69, t("grp")).done(0)
    return out


# A claim as the screen leaves it for a patient it cannot find: the money
# fields show $0.00, nothing else is filled.
BLANK = {"20charges": "$0.00", "28": "$0.00", "29": "$0.00", "30": "$0.00"}

# A Medicare claim for John Q Doe as an office fills it.
MEDICARE = {
    "company": "MEDICARE PART B", "carrier": "PO BOX 3000\r\nSPRINGFIELD IL 62708",
    "1a": "123456789A", "last": "Doe", "first": "John", "mi": "Q", "3": "07/04/1941",
    "4": "Doe, John Q", "5street": "12 Elm Street", "7street": "12 Elm Street",
    "5city": "Springfield", "5state": "IL", "7city": "Springfield", "7state": "IL",
    "5zip": "62701", "5phone": "(217) 555-0101", "7zip": "62701", "7phone": "(217) 555-0101",
    "11": "NONE", "11a": "07/04/1941", "11b": "RETIRED", "11c": "MEDICARE PART B",
    "12": "SIGNATURE ON FILE", "13": "SIGNATURE ON FILE", "14": "01/02/2007",
    "17": "ANN ADAMS MD", "17a": "A12345", "20charges": "$0.00", "23": "PA-778",
    "diagnoses": ["715.16", "719.46", "", ""],
    "rows": [
        (["01/15/2007", "01/15/2007", "11", "", "99213", "25", "1"], ["$1,234.50", "1", "", "", "", ""]),
        (["01/15/2007", "01/15/2007", "11", "", "20610", "", "1"], ["$95.00", "1", "", "", "", ""]),
    ],
    "25": "36-1234567", "26": "DJ000042", "28": "$1,329.50", "29": "$0.00", "30": "$1,329.50",
    "31": "ANN ADAMS MD", "32": "LAKESIDE SURGICAL CENTER\r\n400 LAKE SHORE DRIVE\r\nCHICAGO IL 60611",
    "33": "LAKESIDE CLINIC\r\n400 LAKE SHORE DRIVE\r\nCHICAGO IL 60611\r\n(312) 555-0100",
    "pin": "P-778", "grp": "G-44",
    "marks": {"coverage": 0, "sex": 0, "relation": 0, "marital": 1, "10a": 1, "10b": 1, "10c": 1,
              "11asex": 0, "11d": 1, "20": 1, "25kind": 1, "27": 0},
}

if __name__ == "__main__":
    for name, claim in (("blank_claim.txt", BLANK), ("medicare_claim.txt", MEDICARE)):
        with open(name, "wb") as f:
            f.write(image(claim, "01/15/07"))
