-- Dates in DATETIME columns are ISO-8601 text (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS); a time of day alone
-- is kept on 1899-12-30. CURRENCY is a whole number of ten-thousandths (1250.00 is 12500000). BOOLEAN is
-- -1 (yes) or 0 (no). PRAGMA user_version 1 marks a file whose values have these forms.
-- Photo database: one row per stored patient photo.

-- Patient photos; Photo (file path) identifies a row; all values text.
CREATE TABLE "Photos" (
    "ID" TEXT,
    "Date" TEXT,
    "Procedure" TEXT,
    "Photo" TEXT,
    "ThumbNail" TEXT,
    "Doctor" TEXT,
    "Note" TEXT
);

-- Indexes for the look-ups and sorts of the programs (made again by every
-- run of the set-up, so an older data folder gets them too). A plain index
-- serves an exact comparison ("ID" = ?) and date ranges. A look-up that
-- ignores letter case (full case folding) uses the NOCASE index, asking it
-- for each form of the value with its non-ASCII letters in each of their
-- cases, and the small partial index of the texts that hold one of the few
-- letters whose folding changes length or becomes ASCII ("ß" is "ss").
-- Only SQLite's own collations and functions are used, so the sqlite3 tool
-- reads and changes the files as the programs do.

CREATE INDEX IF NOT EXISTS "zx_Photos_ID" ON "Photos" ("ID");
CREATE INDEX IF NOT EXISTS "zx_Photos_ID_nocase" ON "Photos" ("ID" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_Photos_ID_special" ON "Photos" ("ID") WHERE "ID" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
CREATE INDEX IF NOT EXISTS "zx_Photos_Date" ON "Photos" ("Date");
CREATE INDEX IF NOT EXISTS "zx_Photos_Date_nocase" ON "Photos" ("Date" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_Photos_Date_special" ON "Photos" ("Date") WHERE "Date" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
CREATE INDEX IF NOT EXISTS "zx_Photos_Photo" ON "Photos" ("Photo");
CREATE INDEX IF NOT EXISTS "zx_Photos_Photo_nocase" ON "Photos" ("Photo" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_Photos_Photo_special" ON "Photos" ("Photo") WHERE "Photo" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
